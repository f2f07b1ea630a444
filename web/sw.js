// The page's service worker: the folder's files kept in a cache, so that an
// installed page reloads with no network, and loads without waiting for it.
// The build stamps this file with a digest of the folder's other files
// (web/stamp-sw.cmake): a new build is a new service worker, which the
// browser finds when the page is next opened; it keeps the new files and
// drops the old ones, and the load after that has them.  Registered only
// over http(s): a page opened from a file needs no network.
'use strict';

const kCache = 'korven-page-@KORVEN_PAGE_VERSION@';
const kFiles = ['./', 'index.html', 'page.js', 'page.css', 'programs.js', 'xterm.js', 'xterm.css', 'korven.js',
                'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('korven-page-') && n !== kCache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// A file of this build from the cache; anything else from the network.
async function answer(request) {
  // The address's query (?program=...) does not change the file.
  const file = new URL(request.url);
  file.search = '';
  const cache = await caches.open(kCache);
  const kept = await cache.match(file.href);
  return kept || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(answer(event.request));
});
