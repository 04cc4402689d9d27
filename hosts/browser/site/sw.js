// The offline copy of the site. Every file is kept at the first visit; later
// the network is asked first (so a new build is picked up at once) and the
// copy answers when there is no network.
'use strict';
// The page adds the one WebAssembly module it runs (app.js), so a visit
// keeps only what that browser needs.
const CACHE = 'brickplay-v1';
const FILES = ['./', 'index.html', 'app.js', 'state.js', 'canvas.js', 'placement.js', 'picture.js', 'input.js', 'gamepad.js', 'overlay.js', 'audio.js',
               'storage.js', 'resume.js', 'controls.js', 'offline.js', 'share.js', 'brickplay.js', 'manifest.webmanifest',
               'brickplay-32.png', 'brickplay-192.png', 'brickplay-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, {ignoreSearch: true}).then((hit) => hit || Response.error())));
});
