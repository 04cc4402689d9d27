// Offline: the service worker keeps the site once it has been seen, with the
// module this browser runs, once the worker is there.
import {state} from './state.js';

export function keepOffline(wasmFile) {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  navigator.serviceWorker.register('sw.js')
    .then(() => navigator.serviceWorker.ready)
    .then(() => caches.open('brickplay-v1'))
    .then((cache) => cache.add(wasmFile))
    .then(() => { state.offline = true; })
    .catch((e) => console.warn('BrickPlay: no offline copy (' + e.message + ')'));
}
