// The game in progress kept across a hidden, closed or discarded page: the
// module's saved game (hostcore/resume.h), one IndexedDB record (database
// brickplay, store saved-game, key game), written when the page is hidden,
// closed or frozen during a game and read before the module starts, so that
// the next load resumes it at that frame, paused. A saved game is resumed
// once; with ?no-resume the page neither reads nor writes it.
import {game, now, params, running} from './state.js';

const DB = 'brickplay', STORE = 'saved-game', KEY = 'game';
const off = params.has('no-resume') || typeof indexedDB === 'undefined';
let db = null;

function opened() {
  if (db) return Promise.resolve(db);
  return new Promise((resolve, reject) => {
    const r = indexedDB.open(DB, 1);
    r.onupgradeneeded = () => r.result.createObjectStore(STORE);
    r.onsuccess = () => resolve(db = r.result);
    r.onerror = () => reject(r.error);
  });
}

function request(mode, act) {
  return opened().then((d) => new Promise((resolve, reject) => {
    const r = act(d.transaction(STORE, mode).objectStore(STORE));
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  }));
}

function problem(what, e) { console.warn('BrickPlay: the saved game cannot be ' + what + ' (' + (e && e.message || e) + ')'); }

// Whatever the record holds, as bytes for the module to check: a value of
// another kind is refused there like any foreign file.
function bytesOf(v) {
  if (v === undefined) return null;
  if (v instanceof Uint8Array) return v;
  if (v instanceof ArrayBuffer) return new Uint8Array(v);
  return new TextEncoder().encode(String(v));
}

// The saved game's bytes before the module runs; null when there is none.
export function readSavedGame() {
  if (off) return Promise.resolve(null);
  return request('readonly', (s) => s.get(KEY)).then(bytesOf).catch((e) => {
    problem('read', e);
    return null;
  });
}

export function forgetSavedGame() {
  if (!off) request('readwrite', (s) => s.delete(KEY)).catch((e) => problem('removed', e));
}

// The page goes out of sight or away: a game in progress is saved, paused;
// at the title, the option screen or the ending the saved game goes.
function keepGame() {
  if (off || !running()) return;
  const m = game.module, n = m._brickplay_save_game(now());
  if (n === 0) forgetSavedGame();
  if (n <= 0) return;
  const at = m._brickplay_saved_game_bytes();
  const bytes = m.HEAPU8.slice(at, at + n);
  request('readwrite', (s) => s.put(bytes, KEY)).then(() => { window.brickplay.savedGames += 1; })
    .catch((e) => problem('written', e));
}
window.brickplay.savedGames = 0;  // records written, for the tests
document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') keepGame(); });
window.addEventListener('pagehide', keepGame);
document.addEventListener('freeze', keepGame);
