// What a first visit to the page costs on the wire: a fresh browser opens it, waits for the
// first frame and for the network to go quiet, and adds up every byte it received: the page's
// own requests and any of its service worker's, from the DevTools protocol's Network events,
// checked against the bytes the server wrote. Prints each file raw and as sent.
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
  let openResponses = 0;
  let lastResponseEnd = Date.now();
  server.on('connection', (socket) => sockets.add(socket));
  server.on('request', (request, response) => {
    ++openResponses;
    response.on('close', () => {
      --openResponses;
      lastResponseEnd = Date.now();
    });
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launchChromium();
  const requests = [];
  const watching = [];
  // A service worker's own fetches (caching the page for later visits) count too.
  chromium.browser.on('targetcreated', (target) => {
    if (target.type() !== 'service_worker') return;
    watching.push(target.createCDPSession().then((s) => recordRequests(s, requests)));
  });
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
    await Promise.all(watching);
    await page.close();

    let sent = 0;
    const rows = requests.map((r) => {
      sent += r.bytes;
      const name = decodeURIComponent(new URL(r.url).pathname).replace(/^\//, '') || 'index.html';
      const file = path.join(pageFolder, name);
      const raw = r.url.startsWith(url) && fs.existsSync(file) ? fs.statSync(file).size : null;
      return { name, status: r.status, raw, sent: r.bytes, encoding: r.encoding };
    });
    const written = [...sockets].reduce((sum, s) => sum + s.bytesWritten, 0);
    for (const row of rows) {
      console.log(`  ${row.name.padEnd(24)} ${String(row.status).padStart(3)} ` +
        `raw ${String(row.raw ?? '-').padStart(9)}  sent ${String(row.sent).padStart(9)}` +
        `  ${row.encoding || 'identity'}`);
    }
    console.log(`first visit: ${sent} bytes received in ${rows.length} requests ` +
      `(${written} written by the server), budget ${kFirstVisitBudget}`);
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
      assert(sent <= kFirstVisitBudget, `${sent} bytes received`);
      assert(written <= kFirstVisitBudget, `${written} bytes written by the server`);
    });
    check('every file with a brotli copy is sent as that copy', () => {
      for (const row of rows) {
        if (row.raw === null || !fs.existsSync(path.join(pageFolder, row.name + '.br'))) continue;
        if (row.status === 200) assert.strictEqual(row.encoding, 'br', row.name);
      }
      for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data'])
        assert(rows.some((r) => r.name === name && r.encoding === 'br'), `${name} was not sent as brotli`);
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
