// What a first visit to the page costs on the wire: a fresh browser opens it, waits for the
// first frame and for the network to go quiet, and adds up what it received, two ways: the
// DevTools protocol's Network events of the page (each file's bytes as received), and the
// bytes the server wrote on its sockets, which also counts what a service worker fetches for
// itself (DevTools reports those on the worker's own target, which starts before a test can
// listen to it). Prints each request: the file raw and as sent.
//
// Usage: node wire_test.js PAGE_FOLDER
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { kPhone, launchChromium } = require('./chromium.js');
const { serve } = require('./serve.js');

// The most a first visit may send, in bytes: a phone on a slow network gets the game in seconds.
const kFirstVisitBudget = 1.7e6;
const kQuietMs = 2000;  // no request open for this long: the visit has fetched what it needs
const kCeilingMs = 180 * 1000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The Network events of one DevTools session, as one record per finished request.
function recordRequests(session, into) {
  const open = new Map();
  session.on('Network.requestWillBeSent', (e) => open.set(e.requestId, { url: e.request.url }));
  session.on('Network.responseReceived', (e) => {
    const r = open.get(e.requestId);
    if (!r) return;
    const headers = Object.fromEntries(
      Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    Object.assign(r, { status: e.response.status, encoding: headers['content-encoding'] || null });
  });
  session.on('Network.loadingFinished', (e) => {
    const r = open.get(e.requestId);
    if (!r) return;
    open.delete(e.requestId);
    into.push({ ...r, bytes: e.encodedDataLength });
  });
  return session.send('Network.enable');
}

async function main() {
  const [pageFolder] = process.argv.slice(2);
  assert(pageFolder, 'usage: node wire_test.js PAGE_FOLDER');
  const server = await serve(pageFolder, 0, '127.0.0.1');
  const sockets = new Set();
  const served = [];
  let openResponses = 0;
  let lastResponseEnd = Date.now();
  server.on('connection', (socket) => sockets.add(socket));
  server.on('request', (request, response) => {
    ++openResponses;
    // A browser sends one request at a time on a connection: what the socket wrote meanwhile
    // is this answer, its headers and its body.
    const before = request.socket.bytesWritten;
    response.on('close', () => {
      --openResponses;
      lastResponseEnd = Date.now();
      served.push({
        name: decodeURIComponent(request.url.split('?')[0]).replace(/^\//, '') || 'index.html',
        status: response.statusCode,
        encoding: response.getHeader('content-encoding') || 'identity',
        bytes: request.socket.bytesWritten - before,
      });
    });
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launchChromium();
  const requests = [];
  let failed = false;
  try {
    const page = await chromium.browser.newPage();
    await page.setViewport({ ...kPhone, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await recordRequests(await page.createCDPSession(), requests);
    await page.goto(url, { waitUntil: 'load', timeout: kCeilingMs });
    await page.waitForFunction(() => window.motorcadeState && (window.motorcadeState() || {}).frames > 0,
      { timeout: kCeilingMs, polling: 100 });
    const end = Date.now() + kCeilingMs;
    while (openResponses > 0 || Date.now() - lastResponseEnd < kQuietMs) {
      assert(Date.now() < end, 'the page never stopped fetching');
      await sleep(100);
    }
    await page.close();

    const rawSize = (name) => {
      const file = path.join(pageFolder, name);
      return fs.existsSync(file) && fs.statSync(file).isFile() ? fs.statSync(file).size : null;
    };
    const rows = requests.map((r) => {
      const name = decodeURIComponent(new URL(r.url).pathname).replace(/^\//, '') || 'index.html';
      return { name, status: r.status, raw: rawSize(name), sent: r.bytes, encoding: r.encoding };
    });
    const received = rows.reduce((sum, r) => sum + r.sent, 0);
    const written = [...sockets].reduce((sum, s) => sum + s.bytesWritten, 0);
    for (const r of served) {
      console.log(`  ${r.name.padEnd(24)} ${String(r.status).padStart(3)} ` +
        `raw ${String(rawSize(r.name) ?? '-').padStart(9)}  sent ${String(r.bytes).padStart(9)}` +
        `  ${r.encoding}`);
    }
    console.log(`first visit: ${written} bytes written by the server in ${served.length} answers; ` +
      `the page received ${received} in ${rows.length} (DevTools); budget ${kFirstVisitBudget}`);
    const check = (name, body) => {
      try {
        body();
        console.log(`[  OK  ] ${name}`);
      } catch (e) {
        failed = true;
        console.log(`[FAILED] ${name}: ${e.message}`);
      }
    };
    check('a first visit fits the budget on the wire', () => {
      assert(rows.length > 0, 'no request was seen');
      assert(received <= written, `the page received ${received} bytes of the ${written} written`);
      assert(written <= kFirstVisitBudget, `${written} bytes written by the server`);
    });
    check('every file with a brotli copy is sent as that copy', () => {
      for (const r of served) {
        if (fs.existsSync(path.join(pageFolder, r.name + '.br')))
          assert.strictEqual(r.encoding, 'br', `${r.name} (${r.status})`);
      }
      for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data'])
        assert(served.some((r) => r.name === name && r.status === 200), `${name} was not sent`);
    });
  } finally {
    await chromium.close();
    server.close();
  }
  if (failed) process.exit(1);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
