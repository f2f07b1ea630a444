// The page's service worker: the folder's files kept in a cache, so that an
// installed page reloads with no network.  Each file is fetched from the
// network while there is one (a new build is seen at once) and taken from
// the cache when there is none.  Registered only over http(s): a page
// opened from a file needs no network.
'use strict';

const kCache = 'korven-page';
const kFiles = ['./', 'index.html', 'page.js', 'page.css', 'programs.js', 'xterm.js', 'xterm.css', 'korven.js',
                'manifest.webmanifest', 'icon.svg'];

// Each file as it is now; one that cannot be had is fetched when asked for.
async function keep(cache, name) {
  try {
    const response = await fetch(name, {cache: 'no-cache'});
    if (response.ok) await cache.put(name, response);
  } catch (e) {
    // No network while installing: the file is kept when it is next fetched.
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => Promise.all(kFiles.map((f) => keep(cache, f))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

async function answer(request) {
  const cache = await caches.open(kCache);
  // The address's query (?program=...) does not change the file.
  const file = new URL(request.url);
  file.search = '';
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(file.href, response.clone());
    return response;
  } catch (e) {
    const kept = await cache.match(file.href);
    if (kept) return kept;
    throw e;
  }
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(answer(event.request));
});
