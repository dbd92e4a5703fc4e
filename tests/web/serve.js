// A static file server for the page's build folder, on loopback unless told otherwise.
// Usage: node serve.js FOLDER [PORT] [HOST]; as a module: serve(folder, port, host) -> server.
//
// It answers GET and HEAD with the folder's files only: a path that does not decode, holds a
// NUL, climbs out of the folder or reaches outside it through a link gets a 4xx, and the server
// goes on serving. A file with a precompressed copy beside it (FILE.br, FILE.gz, written by the
// build) is sent as that copy when the request's Accept-Encoding takes it, with
// Content-Encoding and Vary: Accept-Encoding; otherwise the plain file. Each answer carries an
// ETag, so a browser or the page's own cache asking again gets 304 Not Modified.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

// Precompressed copies, the preferred first.
const encodings = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];

// The codings an Accept-Encoding header takes: a name with a q-value above 0, or `*`.
function acceptedCodings(header) {
  const accepted = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    let q = 1;
    for (const param of params) {
      const [key, value] = param.trim().split('=');
      if (key === 'q') q = Number(value);
    }
    accepted.set(name, Number.isFinite(q) ? q : 0);
  }
  return (coding) => {
    if (accepted.has(coding)) return accepted.get(coding) > 0;
    return accepted.has('*') && accepted.get('*') > 0;
  };
}

// `file` lies inside `root` (both absolute and resolved): no climbing out by "..".
function inside(root, file) {
  const relative = path.relative(root, file);
  return !relative.startsWith('..' + path.sep) && relative !== '..' && !path.isAbsolute(relative);
}

// The file a request path names in the folder, or an HTTP status for one it may not have.
async function resolveFile(root, realRoot, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch (e) {
    return { status: 400 };
  }
  if (decoded.includes('\0') || !decoded.startsWith('/')) return { status: 400 };
  let file = path.resolve(root, '.' + decoded);
  if (!inside(root, file)) return { status: 403 };
  let real;
  try {
    real = await fs.promises.realpath(file);
    if ((await fs.promises.stat(real)).isDirectory()) {
      file = path.join(file, 'index.html');
      real = await fs.promises.realpath(file);
    }
  } catch (e) {
    return { status: 404 };
  }
  // A link inside the folder that leads out of it is not followed.
  if (!inside(realRoot, real)) return { status: 403 };
  return { file: real };
}

// The copy of `file` to send for `accepts`: a precompressed one inside the folder, or the file.
async function chooseCopy(realRoot, file, accepts) {
  for (const { name, suffix } of encodings) {
    if (!accepts(name)) continue;
    try {
      const real = await fs.promises.realpath(file + suffix);
      const stat = await fs.promises.stat(real);
      if (inside(realRoot, real) && stat.isFile()) return { file: real, stat, encoding: name };
    } catch (e) {
      // no such copy
    }
  }
  const stat = await fs.promises.stat(file);
  return stat.isFile() ? { file, stat, encoding: null } : null;
}

async function answer(root, realRoot, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  // The path alone; the query is the page's own business.
  const urlPath = String(request.url).split(/[?#]/)[0];
  const found = await resolveFile(root, realRoot, urlPath);
  const copy = found.file && (await chooseCopy(realRoot, found.file, acceptedCodings(
    request.headers['accept-encoding'])));
  if (!copy) {
    const status = found.status || 404;
    response.writeHead(status, { 'Content-Type': 'text/plain' }).end(http.STATUS_CODES[status]);
    return;
  }
  const hasCopies = await Promise.all(encodings.map(({ suffix }) =>
    fs.promises.access(found.file + suffix).then(() => true, () => false)));
  const headers = {
    'Content-Type': types[path.extname(found.file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    ETag: `"${copy.stat.size.toString(16)}-${Math.floor(copy.stat.mtimeMs).toString(16)}` +
      `${copy.encoding ? '-' + copy.encoding : ''}"`,
    'Last-Modified': copy.stat.mtime.toUTCString(),
  };
  if (hasCopies.some(Boolean)) headers.Vary = 'Accept-Encoding';
  if (copy.encoding) headers['Content-Encoding'] = copy.encoding;
  for (const [name, value] of Object.entries(headers)) response.setHeader(name, value);
  const known = String(request.headers['if-none-match'] || '').split(',').map((t) => t.trim());
  if (known.includes(headers.ETag) || known.includes('*')) {
    response.writeHead(304).end();
    return;
  }
  response.setHeader('Content-Length', copy.stat.size);
  response.writeHead(200);
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  const stream = fs.createReadStream(copy.file);
  stream.on('error', () => response.destroy());
  stream.pipe(response);
}

function serve(folder, port, host) {
  const root = path.resolve(folder);
  const realRoot = fs.realpathSync(root);
  const server = http.createServer((request, response) => {
    answer(root, realRoot, request, response).catch(() => {
      if (!response.headersSent) response.writeHead(500).end();
      else response.destroy();
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.js FOLDER [PORT] [HOST]');
    process.exit(2);
  }
  serve(folder, Number(port), host).then((server) => {
    const { port: bound } = server.address();
    console.log(`motorcade: open http://${host}:${bound}/ (Ctrl+C stops the server)`);
  }, (error) => {
    console.error(`motorcade: cannot serve on ${host}:${port}: ${error.message}`);
    process.exit(1);
  });
}
