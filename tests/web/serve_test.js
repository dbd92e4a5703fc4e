// The page's file server against what a network may send it: hostile paths get a 4xx and never
// a byte from outside the served folder, the server keeps serving after each, and a file with
// precompressed copies is sent in the coding the request accepts.
//
// Usage: node serve_test.js
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const test = require('node:test');
const zlib = require('zlib');
const { serve } = require('./serve.js');

const kSecret = 'a secret beside the served folder';
const kScript = 'console.log("the page");\n'.repeat(40);

// A served folder `web` with a sibling `websecret` whose name begins with the folder's name,
// links out of the folder, and a script with its precompressed copies.
function makeFolders() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'motorcade-serve-'));
  const web = path.join(top, 'web');
  const secret = path.join(top, 'websecret');
  fs.mkdirSync(path.join(web, 'sub'), { recursive: true });
  fs.mkdirSync(secret);
  fs.writeFileSync(path.join(secret, 's.txt'), kSecret);
  fs.writeFileSync(path.join(top, 'top.txt'), kSecret);
  fs.writeFileSync(path.join(web, 'index.html'), '<!doctype html><title>page</title>');
  fs.writeFileSync(path.join(web, 'sub', 'inner.txt'), 'inner');
  fs.writeFileSync(path.join(web, 'index.js'), kScript);
  fs.writeFileSync(path.join(web, 'index.js.br'), zlib.brotliCompressSync(kScript));
  fs.writeFileSync(path.join(web, 'index.js.gz'), zlib.gzipSync(kScript));
  fs.symlinkSync(path.join(secret, 's.txt'), path.join(web, 'link.txt'));
  fs.symlinkSync(secret, path.join(web, 'linkdir'));
  // A precompressed copy that is a link out of the folder is not sent either.
  fs.symlinkSync(path.join(secret, 's.txt'), path.join(web, 'sub', 'inner.txt.br'));
  return { top, web };
}

// One request with the path sent exactly as written (no normalising by a URL parser).
function get(port, rawPath, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: rawPath, method, headers },
      (response) => {
        const chunks = [];
        response.on('data', (c) => chunks.push(c));
        response.on('end', () => resolve({
          status: response.statusCode,
          headers: response.headers,
          body: Buffer.concat(chunks),
        }));
      });
    request.on('error', reject);
    request.end();
  });
}

test('the file server', async (t) => {
  const { top, web } = makeFolders();
  const server = await serve(web, 0, '127.0.0.1');
  const { port } = server.address();
  t.after(() => {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  });

  await t.test('answers every hostile path with a 4xx and keeps serving', async () => {
    const hostile = [
      '/%E0%A4%A',                    // a truncated UTF-8 sequence: decoding throws
      '/%',                           // a lone percent sign
      '/index.html%00',               // a NUL in the name: the file read throws
      '/%00',
      '/..%2fwebsecret%2fs.txt',      // a sibling folder whose name begins with the folder's
      '/..%2Fwebsecret/s.txt',
      '/../websecret/s.txt',          // dot segments sent as they are
      '/../top.txt',
      '/sub/../../top.txt',
      '/%2e%2e/top.txt',
      '/%2e%2e%2ftop.txt',
      '/..%5ctop.txt',
      '//etc/passwd',
      '/' + encodeURIComponent(path.join(top, 'top.txt')),  // an absolute path, encoded
      '/link.txt',                    // links that lead out of the folder
      '/linkdir/s.txt',
      '/nothing-here.txt',
    ];
    for (const rawPath of hostile) {
      const answer = await get(port, rawPath);
      assert(answer.status >= 400 && answer.status < 500, `${rawPath} answered ${answer.status}`);
      assert(!answer.body.toString().includes(kSecret), `${rawPath} sent the secret`);
      const page = await get(port, '/');
      assert.strictEqual(page.status, 200, `the server stopped serving after ${rawPath}`);
    }
    // A precompressed copy that leads out of the folder is passed over for the plain file.
    const inner = await get(port, '/sub/inner.txt', { 'Accept-Encoding': 'br' });
    assert.strictEqual(inner.status, 200);
    assert.strictEqual(inner.body.toString(), 'inner');
    assert.strictEqual(inner.headers['content-encoding'], undefined);
    assert.strictEqual((await get(port, '/index.html', {}, 'DELETE')).status, 405);
  });

  await t.test('serves the folder: its index, files below it, the query ignored', async () => {
    const cases = [
      ['/', '<!doctype html><title>page</title>'],
      ['/?autopilot&ticks=10', '<!doctype html><title>page</title>'],
      ['/index.html', '<!doctype html><title>page</title>'],
      ['/sub/inner.txt', 'inner'],
      ['/sub/../sub/inner.txt', 'inner'],
      ['/sub%2finner.txt', 'inner'],
    ];
    for (const [rawPath, body] of cases) {
      const answer = await get(port, rawPath);
      assert.strictEqual(answer.status, 200, rawPath);
      assert.strictEqual(answer.body.toString(), body, rawPath);
    }
  });

  await t.test('sends the precompressed copy the request accepts, else the plain file', async () => {
    const cases = [
      ['gzip, deflate, br', 'br'],
      ['br;q=0.5, gzip;q=0.9', 'br'],
      ['gzip', 'gzip'],
      ['br;q=0, gzip', 'gzip'],
      ['BR', 'br'],
      ['*', 'br'],
      ['*;q=0', null],
      ['identity', null],
      ['deflate', null],
      [undefined, null],
    ];
    const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
    for (const [accept, coding] of cases) {
      const answer = await get(port, '/index.js', accept === undefined ? {} : { 'Accept-Encoding': accept });
      assert.strictEqual(answer.status, 200, String(accept));
      assert.strictEqual(answer.headers['content-encoding'], coding || undefined, String(accept));
      assert.strictEqual(answer.headers.vary, 'Accept-Encoding', String(accept));
      assert.strictEqual(answer.headers['content-type'], 'text/javascript; charset=utf-8');
      assert.strictEqual(Number(answer.headers['content-length']), answer.body.length);
      const body = coding ? decode[coding](answer.body) : answer.body;
      assert.strictEqual(body.toString(), kScript, String(accept));
    }
    // A file without copies varies by nothing.
    assert.strictEqual((await get(port, '/index.html', { 'Accept-Encoding': 'br' })).headers.vary,
      undefined);
  });

  await t.test('answers a request for what it already has with 304, per coding', async () => {
    const br = await get(port, '/index.js', { 'Accept-Encoding': 'br' });
    const plain = await get(port, '/index.js');
    assert.notStrictEqual(br.headers.etag, plain.headers.etag);
    const again = await get(port, '/index.js', { 'Accept-Encoding': 'br', 'If-None-Match': br.headers.etag });
    assert.strictEqual(again.status, 304);
    assert.strictEqual(again.body.length, 0);
    const other = await get(port, '/index.js', { 'If-None-Match': br.headers.etag });
    assert.strictEqual(other.status, 200);
    assert.strictEqual(other.body.toString(), kScript);
  });
});
