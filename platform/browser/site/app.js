// The page around the game: the canvas and its scale, the input turned into
// the device's messages, the storage of the progress file, the controls, the
// offline cache. The game itself is brickplay.js / brickplay.wasm, which
// calls the functions of Module.page below (platform/browser/library.js).
'use strict';
import {leavesKeyToControl, showSound} from './controls.js';
import {createPicture} from './picture.js';
import {linkFor, offerLink} from './share.js';

(function () {
  const WM_ACTIVATE = 6, WM_SETFOCUS = 7, WM_KILLFOCUS = 8, WM_KEYDOWN = 256, WM_KEYUP = 257;
  const WM_MOUSEMOVE = 512, WM_LBUTTONDOWN = 513;
  const VK_BUTTON_A = 0xC1;  // the device's hardware button A
  const KEYS = {ArrowUp: 38, ArrowDown: 40, ArrowLeft: 37, ArrowRight: 39,
                Space: VK_BUTTON_A, Enter: VK_BUTTON_A, NumpadEnter: VK_BUTTON_A};
  const STORAGE_KEY = 'brickplay:dazED.dat';  // the progress file's bytes, as hex
  const W = 240, H = 320;
  const PADDLE_LINE = 257;  // the display row the keyboard slides the stylus along
  // Keyboard steering, as on the desktop: slow at first to aim, then faster.
  const STEER_START = 120, STEER_TOP = 420, STEER_RAMP = 600;  // pixels a second; per second held

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const controls = document.getElementById('controls');
  const launch = document.getElementById('launch');
  const fullscreen = document.getElementById('fullscreen');
  const record = document.getElementById('record');
  const pauseButton = document.getElementById('pause');
  const pausedBox = document.getElementById('paused');
  const notice = document.getElementById('notice');
  const loading = document.getElementById('loading');
  const start = performance.now();
  const params = new URLSearchParams(location.search);
  const picture = createPicture(canvas, {rgba: () => {
    const at = Module._brickplay_rgba();
    return Module.HEAPU8.subarray(at, at + W * H * 4);
  }});

  // What the tests (and a curious person in the console) can look at.
  const state = window.brickplay = {ready: false, ended: null, paused: false, trace: [], scale: 0, picture: picture.kind};
  // As the desktop's --no-autopause: ?noautopause keeps playing without the focus.
  const autopause = !params.has('noautopause');

  function now() { return Math.floor(performance.now() - start); }
  state.now = now;  // the page's millisecond clock, which the game's clock follows

  function showNotice(text, action, onAction) {
    notice.textContent = text;
    loading.hidden = true;
    notice.classList.add('shown');
    if (action) {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'control';
      b.textContent = action;
      b.addEventListener('click', onAction);
      notice.appendChild(b);
      b.focus();
    }
  }

  // ---- input: each event goes to the game with the time it came at

  function post(message, wParam) {
    if (state.ready && !state.ended) Module._brickplay_input(message, wParam, now());
  }

  function postPointer(message, event) {
    if (!state.ready || state.ended) return;
    // The stylus cannot leave the device's screen: a point beside the
    // picture lands on its nearest edge.
    const r = canvas.getBoundingClientRect();
    const x = Math.min(W - 1, Math.max(0, Math.floor((event.clientX - r.left) * W / r.width)));
    const y = Math.min(H - 1, Math.max(0, Math.floor((event.clientY - r.top) * H / r.height)));
    Module._brickplay_pointer(message, x, y, now());
  }

  stage.addEventListener('pointerdown', (e) => {
    if (!e.isPrimary) return;
    e.preventDefault();
    if (e.pointerType === 'touch') showLaunch();
    // A click or a touch resumes a paused game; like every tap it would stay
    // in force (taps are never consumed), so it is not passed on.
    if (state.paused) {
      if (e.pointerType !== 'mouse' || e.button === 0) resume();
      return;
    }
    stage.setPointerCapture(e.pointerId);
    if (e.pointerType === 'mouse') {
      if (e.button === 0) postPointer(WM_LBUTTONDOWN, e);
      return;
    }
    // A finger or a pen first moves the stylus there, then taps, so a touch
    // both steers the paddle and presses a button.
    postPointer(WM_MOUSEMOVE, e);
    postPointer(WM_LBUTTONDOWN, e);
  });
  stage.addEventListener('pointermove', (e) => {
    if (e.isPrimary && !state.paused) postPointer(WM_MOUSEMOVE, e);
  });
  stage.addEventListener('contextmenu', (e) => e.preventDefault());

  const held = new Map();  // key code -> how many keys or buttons hold it
  const steer = {left: false, right: false, direction: 0, x: 0, since: 0, last: 0};  // Left and Right
  function press(code) {
    held.set(code, (held.get(code) || 0) + 1);
    post(WM_KEYDOWN, code);
  }
  function release(code) {
    const n = held.get(code) || 0;
    if (n === 0) return;
    if (n === 1) held.delete(code); else held.set(code, n - 1);
    post(WM_KEYUP, code);
  }
  function releaseAll() {
    for (const code of held.keys()) post(WM_KEYUP, code);
    held.clear();
    steer.left = steer.right = false;
    steer.direction = 0;
  }

  function keyCode(e) { return KEYS[e.code] || KEYS[e.key === ' ' ? 'Space' : e.key]; }

  window.addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.metaKey || e.altKey || leavesKeyToControl(e)) return;
    if (e.code === 'KeyP' || e.code === 'Pause') {
      e.preventDefault();
      if (!e.repeat) togglePause();
      return;
    }
    if (e.code === 'KeyM') {  // the page's own key: sound off and on
      if (!e.repeat) toggleSound();
      return;
    }
    const code = keyCode(e);
    if (!code) return;
    e.preventDefault();
    if (state.paused) return;
    // Auto-repeat writes key-down again, as the device's keys do.
    if (e.repeat) post(WM_KEYDOWN, code); else press(code);
    if (!e.repeat && (code === 37 || code === 39)) steerKey(code === 37 ? -1 : 1, true);
  });
  window.addEventListener('keyup', (e) => {
    if (leavesKeyToControl(e)) return;
    const code = keyCode(e);
    if (!code) return;
    e.preventDefault();
    release(code);
    if (code === 37 || code === 39) steerKey(code === 37 ? -1 : 1, false);
  });

  // Left and Right slide the stylus along the paddle's line from where the
  // game last saw it: stylus moves, which a recording replays.
  function steerKey(direction, down) {
    if (direction < 0) steer.left = down; else steer.right = down;
    const d = steer.left === steer.right ? 0 : (steer.right ? 1 : -1);
    if (d === steer.direction) return;
    if (steer.direction === 0 && state.ready)
      steer.x = Math.min(W - 1, Math.max(0, Module._brickplay_stylus_x()));
    steer.direction = d;
    steer.since = steer.last = performance.now();
  }
  function steerStep() {
    if (steer.direction === 0 || state.paused || !state.ready) return;
    const t = performance.now(), seconds = (t - steer.last) / 1000;
    steer.last = t;
    const speed = Math.min(STEER_TOP, STEER_START + STEER_RAMP * (t - steer.since) / 1000);
    const before = Math.floor(steer.x);
    steer.x = Math.min(W - 1, Math.max(0, steer.x + steer.direction * speed * seconds));
    if (Math.floor(steer.x) !== before) Module._brickplay_pointer(WM_MOUSEMOVE, Math.floor(steer.x), PADDLE_LINE, now());
  }

  // ---- pause: no frame runs and no input reaches the game; the last
  // picture stays, dimmed. Keys the game holds are let go first: their
  // release during the pause would not reach it.
  function pause() {
    if (state.paused || state.ended) return;
    releaseAll();
    state.paused = true;
    if (state.ready) Module._brickplay_set_paused(1);
    pausedBox.hidden = false;
    pauseButton.textContent = 'Resume';
  }
  function resume() {
    if (!state.paused) return;
    state.paused = false;
    if (state.ready) Module._brickplay_set_paused(0);
    pausedBox.hidden = true;
    pauseButton.textContent = 'Pause';
  }
  function togglePause() { if (state.paused) resume(); else pause(); }

  // The page's focus and visibility are the window's focus; activation comes
  // before the focus, as on the device. Keys held when it goes are let go.
  let focused = true;
  function focusChanged() {
    const nowFocused = document.visibilityState === 'visible' && document.hasFocus();
    if (nowFocused === focused) return;
    focused = nowFocused;
    if (nowFocused) {
      post(WM_ACTIVATE, 1);
      post(WM_SETFOCUS, 0);
    } else {
      releaseAll();
      post(WM_ACTIVATE, 0);
      post(WM_KILLFOCUS, 0);
      // The device plays on; a player who looks away would come back to a
      // lost life. The pause lasts until the player ends it.
      if (autopause) pause();
    }
  }
  window.addEventListener('focus', focusChanged);
  window.addEventListener('blur', focusChanged);
  document.addEventListener('visibilitychange', focusChanged);

  // ---- sound: the game's effects through Web Audio. A page may make sound
  // only after a tap or a key, so the audio starts with the first of them;
  // the sounds are the bank's PCM, made by the game's own synthesiser
  // (sound/bank.cpp), taken once then. A limiter before the speakers keeps
  // many sounds at once from clipping. M, or the Sound button, switches
  // them off and on; ?mute starts without.

  let audio = null, output = null, buffers = [], names = [];
  state.muted = params.has('mute');
  state.sounds = [];  // the names of the sounds started, for the tests
  function startAudio() {
    if (audio || !state.ready) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      console.warn('BrickPlay: this browser has no Web Audio; the game plays without sound');
      audio = false;
      return;
    }
    const rate = Module._brickplay_sound_rate();
    try {
      audio = new Context({latencyHint: 'interactive', sampleRate: rate});
    } catch (e) {
      audio = new Context({latencyHint: 'interactive'});
    }
    const limiter = audio.createDynamicsCompressor();
    limiter.threshold.value = -6;
    limiter.knee.value = 0;
    limiter.ratio.value = 20;
    limiter.attack.value = 0.001;
    limiter.release.value = 0.05;
    limiter.connect(audio.destination);
    output = limiter;
    for (let i = 0, n = Module._brickplay_sound_count(); i < n; ++i) {
      const length = Module._brickplay_sound_length(i), at = Module._brickplay_sound_pcm(i) >> 2;
      const buffer = audio.createBuffer(1, Math.max(1, length), rate);
      buffer.copyToChannel(Module.HEAPF32.subarray(at, at + length), 0);
      buffers.push(buffer);
      names.push(Module.UTF8ToString(Module._brickplay_sound_name(i)));
    }
    audio.resume().catch(() => {});
  }
  state.audioState = () => (audio ? audio.state : 'none');
  function toggleSound() {
    state.muted = !state.muted;
    showSound(soundButton, state.muted);
  }
  function playSounds(list) {
    for (const i of list) {
      if (!audio || state.muted || !buffers[i]) continue;
      const source = audio.createBufferSource();
      source.buffer = buffers[i];
      source.connect(output);
      source.start();
      state.sounds.push(names[i]);
    }
  }
  for (const type of ['pointerdown', 'keydown'])
    window.addEventListener(type, startAudio, {capture: true});
  const soundButton = document.getElementById('sound');
  showSound(soundButton, state.muted);
  soundButton.addEventListener('click', toggleSound);

  // ---- controls

  function showLaunch() {
    if (!launch.hidden) return;
    launch.hidden = false;
    layout();
  }
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) launch.hidden = false;
  launch.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    if (state.paused) {  // like a click, A resumes a paused game without launching
      resume();
      return;
    }
    launch.setPointerCapture(e.pointerId);
    press(VK_BUTTON_A);
  });
  pauseButton.addEventListener('click', togglePause);
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
    launch.addEventListener(type, () => release(VK_BUTTON_A));

  // A click never gives a control the focus, so Space and Enter stay the game's;
  // Tab reaches them for the keyboard.
  for (const b of controls.querySelectorAll('button')) b.addEventListener('mousedown', (e) => e.preventDefault());

  if (!document.fullscreenEnabled) fullscreen.hidden = true;
  fullscreen.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    document.documentElement.requestFullscreen({navigationUI: 'hide'}).then(() => {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(() => {});
    }).catch((e) => console.warn('BrickPlay: no full screen (' + e.message + ')'));
  });

  record.addEventListener('click', () => {
    if (!state.ready) return;
    const text = Module.UTF8ToString(Module._brickplay_recording());
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    link.download = 'brickplay-session.sim';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    // The file, and the same replay as a link for the replay view.
    linkFor(text, location.href).then((url) => { state.replayLink = url; offerLink(notice, url, () => {}); })
      .catch((e) => console.warn('BrickPlay: no replay link (' + e.message + ')'));
  });

  // ---- the picture: scaled by the largest whole number of device pixels
  // that fits, placed on whole device pixels, so every game pixel is an
  // exact square of screen pixels.

  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    // The style sheet places the controls' band, below the picture or to its
    // right; the picture fits the rest of the window.
    const band = controls.getBoundingClientRect(), beside = band.top <= 0 && band.left > 0;
    const dw = Math.floor((beside ? band.left : vw) * dpr), dh = Math.floor((beside ? vh : band.top) * dpr);
    const s = Math.max(1, Math.min(Math.floor(dw / W), Math.floor(dh / H)));
    const left = Math.max(0, Math.floor((dw - W * s) / 2)), top = Math.max(0, Math.floor((dh - H * s) / 2));
    // A transform, not a CSS size and position: layout rounds those to
    // 1/64 of a CSS pixel, which at a ratio like 3 moves the picture off the
    // device pixels and makes some rows twice as high as others.
    canvas.style.transform = 'translate(' + left / dpr + 'px, ' + top / dpr + 'px) scale(' + s / dpr + ')';
    state.scale = s;
    Object.assign(pausedBox.style, {left: left / dpr + 'px', top: top / dpr + 'px',
                                    width: W * s / dpr + 'px', height: H * s / dpr + 'px'});
  }
  let dprQuery = null;
  function watchPixelRatio() {
    if (dprQuery) dprQuery.removeEventListener('change', onPixelRatio);
    dprQuery = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    dprQuery.addEventListener('change', onPixelRatio);
  }
  function onPixelRatio() {
    watchPixelRatio();
    layout();
  }
  window.addEventListener('resize', layout);
  watchPixelRatio();
  layout();

  // ---- storage of the progress file

  let storageWarned = false;
  function storageProblem(error) {
    if (storageWarned) return;
    storageWarned = true;
    console.warn('BrickPlay: this browser keeps no storage for the page (' + (error && error.message || error) +
                 '); the game runs, but progress will not be saved');
  }
  function toHex(bytes) {
    return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  }
  // Either case, as another tool may have written it; saves write lowercase.
  function fromHex(text) {
    if (!/^([0-9a-fA-F]{2})*$/.test(text)) return null;
    const bytes = new Uint8Array(text.length / 2);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(text.substr(2 * i, 2), 16);
    return bytes;
  }

  // ---- what the game calls (library.js)

  const page = {
    nextFrame(callback) {
      requestAnimationFrame(() => {
        steerStep();
        callback(now());
      });
    },
    show(frame) {
      picture.show(frame);
      loading.hidden = true;
    },
    // The bytes, null when none are stored, undefined when there is no storage.
    readProgress() {
      try {
        const text = window.localStorage.getItem(STORAGE_KEY);
        if (text === null) return null;
        const bytes = fromHex(text);
        if (!bytes) console.warn('BrickPlay: the stored progress is not hex; the game starts without it');
        return bytes;
      } catch (e) {
        storageProblem(e);
        return undefined;
      }
    },
    writeProgress(bytes) {
      try {
        window.localStorage.setItem(STORAGE_KEY, toHex(bytes));
        return true;
      } catch (e) {
        storageProblem(e);
        return false;
      }
    },
    flag(name) { return params.has(name); },
    trace(line) { state.trace.push(line); },
    sounds(list) { playSounds(list); },
    ended(code) {
      resume();
      state.ended = {code: code};
      releaseAll();
      showNotice('BrickPlay has ended.', 'Play again', () => location.reload());
    },
  };

  // WebAssembly's 128-bit vectors, where the browser has them (a module
  // that returns one); else the module built without them. ?nosimd picks that one.
  const simd = !params.has('nosimd') && typeof WebAssembly === 'object' && WebAssembly.validate(new Uint8Array(
    [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]));
  const wasmFile = simd ? 'brickplay.wasm' : 'brickplay-nosimd.wasm';
  state.module = wasmFile;

  window.Module = {
    page: page,
    locateFile: (file, prefix) => prefix + (file === 'brickplay.wasm' ? wasmFile : file),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() { state.ready = true; },
    onAbort(what) { showNotice('BrickPlay stopped: ' + what, 'Reload', () => location.reload()); },
  };
  if (typeof WebAssembly !== 'object') showNotice('BrickPlay needs a browser with WebAssembly.');

  // ---- offline: the service worker keeps the site once it has been seen
  // With the module this browser runs, once the worker is there.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js')
      .then(() => navigator.serviceWorker.ready)
      .then(() => caches.open('brickplay-v1'))
      .then((cache) => cache.add(wasmFile))
      .then(() => { state.offline = true; })
      .catch((e) => console.warn('BrickPlay: no offline copy (' + e.message + ')'));
  }
})();
