// The page's files kept for playing without a network. The build writes this file with its list
// of files and a cache name made from their hash (write_service_worker.js), so a new build is a
// new worker with a cache of its own: it fills that cache whole while the old version keeps
// serving, takes over once no page of the old version is open, and then deletes the old cache.
// A page is never served a mix of two builds.
'use strict';
const kCache = '@CACHE@';
// {url, key, integrity}: where to fetch a file, the key it is kept under and its SHA-256.
const kFiles = @FILES@;
const kPrefix = 'motorcade-';

// The first visit has just downloaded every file: take each from the browser's HTTP cache when
// it holds exactly this build's bytes (the integrity check says so), from the network otherwise.
async function keep(cache, file) {
  if (await cache.match(file.key)) return;
  let response = null;
  try {
    response = await fetch(file.url, { cache: 'force-cache', integrity: file.integrity });
  } catch (e) {
    response = null;  // not in the HTTP cache as this build, or not at all
  }
  if (!response || !response.ok) {
    response = await fetch(file.url, { cache: 'reload', integrity: file.integrity });
  }
  if (!response.ok) throw new Error(`${file.url}: ${response.status}`);
  await cache.put(file.key, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => Promise.all(kFiles.map((f) => keep(cache, f)))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith(kPrefix) && n !== kCache).map((n) => caches.delete(n)))));
});

// Cache first: the page, whatever its query ("?autopilot"), is the kept index.html; any other
// file of the build is its kept copy; anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const page = request.mode === 'navigate' &&
    (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const kept = await cache.match(page ? 'index.html' : request, { ignoreSearch: true });
    return kept || fetch(request);
  }));
});
