// The service worker: keeps every file of the page in a cache named by the
// build's version, so that after one visit the page loads and plays with
// the network gone. web.sh writes the version (a digest of all the files)
// and the list of files in place of the two marks below; a new build is a
// new worker, which fills its own cache, takes over and deletes the old
// caches. The game's folder (saved game, scores) lives in IndexedDB and is
// never touched here.
const version = '@VERSION@';
const files = [@FILES@];
const cacheName = 'zorvano-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    // Past the browser's HTTP cache: the files of this build, not older ones.
    await cache.addAll(['./', ...files].map((name) => new Request(name, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('zorvano-') && name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page's own files from the cache, everything else (and a file the
// cache lacks) from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const match = await cache.match(request, { ignoreSearch: true });
    return match || fetch(request);
  })());
});
