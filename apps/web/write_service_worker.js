// Writes the page's service worker (service-worker.js) from its template: the list of the page's
// files with their SHA-256 and a cache name made from all of them, so that any change to any file
// names a new cache. Runs at build time, after the page is linked.
// Usage: node write_service_worker.js TEMPLATE PAGE_FOLDER FILE...
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [template, folder, ...files] = process.argv.slice(2);
const build = crypto.createHash('sha256');
const list = files.map((name) => {
  const bytes = fs.readFileSync(path.join(folder, name));
  build.update(name).update('\0').update(bytes);
  const integrity = 'sha256-' + crypto.createHash('sha256').update(bytes).digest('base64');
  // The page is fetched as the folder itself (the start address), kept as index.html.
  return { url: name === 'index.html' ? './' : name, key: name, integrity };
});
const source = fs.readFileSync(template, 'utf8');
build.update(source);
const text = source
  .replace('@CACHE@', 'motorcade-' + build.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(list, null, 2));
fs.writeFileSync(path.join(folder, 'service-worker.js'), text);
