// The page around the game: its modules each do one job (canvas.js the
// picture's place and picture.js its drawing, input.js the events,
// audio.js the sound, storage.js the progress file, controls.js the
// buttons, offline.js the offline copy). The game itself is brickplay.js /
// brickplay.wasm, which runs after this module (index.html) and calls the
// functions of Module.page below (hosts/browser/library.js); gamepad.js
// reads the pads and overlay.js draws the host core's overlay.
import {playSounds, toggleSound} from './audio.js';
import {show} from './canvas.js';
import {hideNotice, showNotice, showPaused, toggleFullscreen} from './controls.js';
import {pollGamepads} from './gamepad.js';
import './input.js';
import {keepOffline} from './offline.js';
import {overlayChanged} from './overlay.js';
import {eventTime, game, params, state} from './state.js';
import {forgetSavedGame, readSavedGame} from './resume.js';
import {launchedGames, readProgress, storeLaunchedGames, writeProgress} from './storage.js';

const page = {
  nextFrame(callback) {
    requestAnimationFrame(() => {
      pollGamepads();
      callback(eventTime());
    });
  },
  now: eventTime,
  show,
  readProgress,
  writeProgress,
  launchedGames,
  storeLaunchedGames,
  savedGame: null,  // read before the module runs (preRun)
  // One line, and the game starts afresh; the record goes.
  savedGameRefused(why) {
    forgetSavedGame();
    showNotice('BrickPlay: ' + why + '.', 'Play', hideNotice);
  },
  savedGameResumed() {
    page.savedGame = null;
    forgetSavedGame();
  },
  flag(name) { return params.has(name); },
  value(name) { return params.get(name); },
  // The address asked for what cannot be: the game does not start, and the
  // page offers itself without the setting.
  refused(name, why) {
    state.ended = {code: 2, refused: why};
    const without = new URLSearchParams(params);
    without.delete(name);
    showNotice('BrickPlay: ' + why + '.', 'Play without ?' + name, () => {
      location.search = without.toString();
    });
  },
  trace(line) { state.trace.push(line); },
  sounds(list) { playSounds(list); },
  paused(paused) {
    showPaused(paused);
    overlayChanged();
  },
  overlay: overlayChanged,
  command(name) {
    if (name === 'mute') toggleSound();
    if (name === 'fullscreen') toggleFullscreen();
    if (name === 'leave-fullscreen' && document.fullscreenElement) document.exitFullscreen();
  },
  ended(code) {
    state.ended = {code: code};
    forgetSavedGame();  // a game saved while hidden earlier has ended here
    showPaused(false);
    showNotice('BrickPlay has ended.', 'Play again', () => location.reload());
  },
};

// WebAssembly's 128-bit vectors, where the browser has them (a module
// that returns one); else the module built without them. ?nosimd picks that one.
const simd = !params.has('nosimd') && typeof WebAssembly === 'object' && WebAssembly.validate(new Uint8Array(
  [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]));
const wasmFile = simd ? 'brickplay.wasm' : 'brickplay-nosimd.wasm';
state.module = wasmFile;

const Module = window.Module = {
  page: page,
  // The saved game is read from IndexedDB before the game starts.
  preRun: [() => {
    Module.addRunDependency('saved-game');
    readSavedGame().then((bytes) => { page.savedGame = bytes; }).finally(() => Module.removeRunDependency('saved-game'));
  }],
  locateFile: (file, prefix) => prefix + (file === 'brickplay.wasm' ? wasmFile : file),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  // The runtime's start and the game's are two tasks, each short enough for
  // a slow phone to stay responsive: main runs in a task of its own.
  noInitialRun: true,
  onRuntimeInitialized() {
    game.module = Module;
    game.constants = JSON.parse(Module.UTF8ToString(Module._brickplay_constants()));
    setTimeout(() => {
      state.ready = true;
      Module.callMain();
      // The offline copy is not needed for the first picture, and its worker
      // fetches and stores the whole site: it starts once the first frame is
      // on the canvas, rather than competing with the start for the processor.
      requestAnimationFrame(() => setTimeout(() => keepOffline(wasmFile)));
    });
  },
  onAbort(what) { showNotice('BrickPlay stopped: ' + what, 'Reload', () => location.reload()); },
};
if (typeof WebAssembly !== 'object') showNotice('BrickPlay needs a browser with WebAssembly.');
