// The replay view: a recording played by the replay module
// (brickplay-replay.js, replay/page/main.cpp), which runs the
// game on the headless backend and waits after every frame until this page
// says what comes next. The page paces the frames, draws the latest one at
// each refresh, and turns keys, buttons, the scrubber and a gamepad into the
// module's requests. Recordings come from a file (the Open button or a drop)
// or from the address (share.js). The frames played at speed sound through
// the game page's player (audio.js), as the desktop viewer's do.
'use strict';
import {playSounds, stopSounds, toggleSound} from './audio.js';
import {createPicture} from './picture.js';
import {place} from './placement.js';
import {FRAGMENT, linkFor, recordingFromFragment} from './share.js';
import {game, state as shared} from './state.js';

(function () {
  const W = 240, H = 320;
  const NEXT = 0, SEEK = 1, NEXT_STAGE = 2, STOP = 3;  // replay::Request::Kind
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen'), stage = $('stage'), notice = $('notice'), scrub = $('scrub');
  const position = $('position'), endedMark = $('ended'), speedText = $('speed');
  const playButton = $('play'), fasterButton = $('faster'), share = $('share');
  // With no replay open the controls that act on one say so by being disabled.
  const enable = (on) => {
    for (const c of [scrub, playButton, $('step'), fasterButton, $('link')]) c.disabled = !on;
  };
  let picture = null;

  // What the tests (and a curious person in the console) can look at.
  // (audio.js keeps the sound's part of it: muted, sounds.)
  // text: the open recording's bytes.
  // readThrough: the frames played through so far before the first is shown.
  const state = Object.assign(shared, {ready: false, opened: 0, frame: 0, ended: false, paused: false, speed: 1,
                                       error: null, text: null, readThrough: 0});
  state.soundFrames = [];  // the frames played at speed, whose events sound
  let wake = null;       // the module's frame waiting for an answer
  let current = null;    // that frame
  let target = 0;        // the frame of the seek being answered
  let queued = null;     // a recording to hand over: bytes of "name\ntext"
  let takeWake = null;   // the module waiting for a recording
  let anchorAt = 0, anchorMs = 0, anchored = false;
  let dirty = false, drawnAt = 0;
  let startPaused = false;
  let atSpeed = false;   // the frame asked for is played on, neither stepped nor sought

  function showNotice(text) {
    notice.textContent = text;
    notice.classList.add('shown');
    state.error = text;
    console.warn('BrickPlay replay: ' + text);
  }
  function hideNotice() {
    notice.classList.remove('shown');
    state.error = null;
  }

  function clock(ms) {
    const m = Math.floor(ms / 60000), s = Math.floor(ms / 1000) % 60, t = Math.floor(ms / 100) % 10;
    return m + ':' + String(s).padStart(2, '0') + '.' + t;
  }

  function draw() {
    dirty = false;
    drawnAt = performance.now();
    if (!current) return;
    const at = Module._brickplay_replay_picture();
    picture.show(Module.HEAPU16.subarray(at >> 1, (at >> 1) + W * H));
    position.textContent = current.number + '/' + current.total + ' ' + clock(current.ms);
    endedMark.hidden = !current.ended;
    speedText.textContent = 'x' + state.speed + (state.paused && !current.ended ? ' paused' : '');
    playButton.textContent = state.paused ? 'Play' : 'Pause';
    fasterButton.textContent = 'x' + state.speed;
    fasterButton.setAttribute('aria-label', 'Speed x' + state.speed);
    if (document.activeElement !== scrub) scrub.value = String(current.number);
  }

  function due(f) { return anchorAt + (f.ms + f.gapMs - anchorMs) / state.speed; }

  // Answers the waiting frame: what the module does next.
  function answer(kind, frame = 0) {
    if (!wake) return false;
    const w = wake;
    wake = null;
    target = frame;
    atSpeed = kind === NEXT && !state.paused;
    // The pace is measured afresh after a jump; frames in a row keep it.
    if (kind !== NEXT || state.paused) anchored = false;
    w(kind);
    return true;
  }

  const replay = {
    nextRecording(w) {
      takeWake = w;
      deliver();
    },
    takeRecording() {
      const bytes = queued;
      queued = null;
      return bytes;
    },
    refused(message) {
      state.opened = 0;
      showNotice(message);
      position.textContent = 'No replay open';
      enable(false);
    },
    opened(frames) {
      hideNotice();
      state.opened = frames;
      state.paused = startPaused;
      state.ended = false;
      scrub.max = String(frames);
      enable(true);
    },
    notice(message) { showNotice(message); },
    // The play-through before the first frame, in steps: the page shows how
    // far it is and takes its events between them; a recording opened
    // meanwhile stops it.
    progress(done, total, w) {
      state.readThrough = done;
      position.textContent = 'Reading the replay: ' + Math.floor(100 * done / total) + '% (' + done + '/' + total + ')';
      if (queued) w(true);
      else setTimeout(() => w(false), 0);
    },
    frame(f, w) {
      current = f;
      wake = w;
      // The game's own count once the first pass has played it to its end.
      if (scrub.max !== String(f.total)) scrub.max = String(f.total);
      state.frame = f.number;
      state.ended = f.ended;
      dirty = true;
      // Only a frame played on at speed sounds; a seek silences what plays.
      if (f.landed) stopSounds();
      else if (atSpeed) sound(f);
      atSpeed = false;
      if (f.landed || !anchored) {
        anchorAt = performance.now();
        anchorMs = f.ms;
        anchored = true;
      }
      // Frames that are due run on at once; the latest is drawn at the
      // next refresh.
      if (!state.paused && !f.ended && performance.now() >= due(f) && performance.now() - drawnAt < 16) answer(NEXT);
    },
    target() { return target; },
    // ?trace: the simulator's trace line of every frame the page is given.
    tracing() { return new URLSearchParams(location.search).has('trace'); },
    trace(line) { state.trace.push(line); },
  };

  function sound(f) {
    state.soundFrames.push(f.number);
    if (!f.events) return;
    const list = [];
    for (let e = 0, n = Module._brickplay_sound_events(); e < n; ++e)
      if ((f.events >>> e) & 1) list.push(Module._brickplay_sound_of(e, f.colour));
    playSounds(list);
  }

  function tick() {
    pollGamepads();
    if (dirty) draw();
    if (wake && current && !state.paused && !current.ended && performance.now() >= due(current)) answer(NEXT);
    requestAnimationFrame(tick);
  }

  // ---- opening a recording

  // The recording's bytes go to the module as they are, checked there like
  // a file's by the desktop and the simulator; only their count is checked
  // here first, so a file too large is never copied in.
  function open(name, bytes) {
    const max = Module._brickplay_replay_max_bytes();
    if (bytes.length > max) {
      showNotice(name + ': the recording is ' + bytes.length + ' bytes, more than the ' + max + ' a replay takes');
      return;
    }
    const head = new TextEncoder().encode(name.replace(/\n/g, ' ') + '\n');
    const given = new Uint8Array(head.length + bytes.length);
    given.set(head);
    given.set(bytes, head.length);
    state.text = bytes;
    share.hidden = true;
    queued = given;
    // A replay that is playing ends first; the module then takes this one.
    if (!takeWake) answer(STOP);
    deliver();
  }

  function deliver() {
    if (!queued || !takeWake) return;
    const w = takeWake;
    takeWake = null;
    current = null;
    atSpeed = false;
    w(queued.length);
  }

  async function openFile(file) {
    if (!file) return;
    const max = Module._brickplay_replay_max_bytes();
    if (file.size > max) {
      showNotice(file.name + ': the recording is ' + file.size + ' bytes, more than the ' + max + ' a replay takes');
      return;
    }
    open(file.name, new Uint8Array(await file.arrayBuffer()));
  }

  async function openLink() {
    if (!location.hash.startsWith(FRAGMENT)) return;
    // As the desktop's --frame: a frame number from 1, within the recording
    // (which the module checks once it has read it); anything else is refused.
    const at = new URLSearchParams(location.search).get('frame');
    if (at !== null) {
      if (!/^[1-9][0-9]*$/.test(at)) {
        showNotice('?frame needs a frame number from 1, not \'' + at + '\'');
        position.textContent = 'No replay open';
        return;
      }
      Module._brickplay_replay_start_at(Math.min(Number(at), Number.MAX_SAFE_INTEGER));
      startPaused = true;
    }
    try {
      open('the link', await recordingFromFragment(location.hash, Module._brickplay_replay_max_bytes()));
    } catch (e) {
      showNotice('This replay link is damaged: ' + e.message + '. Open a recording instead.');
    }
  }

  $('open').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', (e) => {
    openFile(e.target.files[0]);
    e.target.value = '';
  });
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    openFile(e.dataTransfer.files[0]);
  });
  window.addEventListener('hashchange', openLink);

  $('link').addEventListener('click', async () => {
    if (!state.text) return;
    share.value = await linkFor(state.text, location.href);
    share.hidden = false;
    share.select();
    if (navigator.clipboard) navigator.clipboard.writeText(share.value).catch(() => {});
  });

  // ---- the controls: the same as the desktop viewer's

  function togglePause() {
    state.paused = !state.paused;
    anchored = false;
    dirty = true;
  }
  function setSpeed(s) {
    state.speed = Math.min(8, Math.max(1, s));
    anchored = false;
    dirty = true;
  }
  function seekBy(ms) {
    if (current) answer(SEEK, Module._brickplay_replay_frame_after(current.number, ms));
  }
  function leave() {
    location.href = './';
  }

  playButton.addEventListener('click', togglePause);
  $('step').addEventListener('click', () => { if (state.paused) answer(NEXT); });
  fasterButton.addEventListener('click', () => setSpeed(state.speed === 8 ? 1 : state.speed * 2));
  scrub.addEventListener('input', () => answer(SEEK, Number(scrub.value)));
  for (const b of document.querySelectorAll('button')) b.addEventListener('mousedown', (e) => e.preventDefault());
  // On the last frame a click on the picture or a key goes back to the game.
  stage.addEventListener('click', () => { if (current && current.ended) leave(); });

  // replay::Control's numbers, and what each does here.
  const CONTROL = {None: 0, TogglePause: 1, Step: 2, Speed1: 3, Speed2: 4, Speed4: 5, Speed8: 6, Back: 7, On: 8,
                   Start: 9, NextStage: 10, ToggleSound: 11, End: 12};
  const actions = {
    [CONTROL.TogglePause]: togglePause, [CONTROL.Step]: () => { if (state.paused) answer(NEXT); },
    [CONTROL.Speed1]: () => setSpeed(1), [CONTROL.Speed2]: () => setSpeed(2), [CONTROL.Speed4]: () => setSpeed(4),
    [CONTROL.Speed8]: () => setSpeed(8), [CONTROL.Back]: () => seekBy(-5000), [CONTROL.On]: () => seekBy(5000),
    [CONTROL.Start]: () => answer(SEEK, 1), [CONTROL.NextStage]: () => answer(NEXT_STAGE),
    [CONTROL.ToggleSound]: toggleSound, [CONTROL.End]: leave,
  };

  document.addEventListener('keydown', (e) => {
    if (e.target instanceof HTMLInputElement && e.target.type === 'text') return;
    // The key map is the replay engine's (replay/controls.h), the desktop viewer's.
    const control = Module._brickplay_replay_control ? Module._brickplay_replay_control(e.keyCode) : CONTROL.None;
    if (current && current.ended && !e.repeat && ![CONTROL.Back, CONTROL.Start].includes(control)) {
      e.preventDefault();
      leave();
      return;
    }
    const act = actions[control];
    if (!act) return;
    e.preventDefault();
    act();
  });

  // The gamepad: Start pauses, the shoulder buttons halve and double the speed.
  const held = {};
  function pollGamepads() {
    if (!navigator.getGamepads) return;
    for (const pad of navigator.getGamepads()) {
      if (!pad || pad.mapping !== 'standard') continue;
      for (const [button, act] of [[9, togglePause], [4, () => setSpeed(state.speed / 2)], [5, () => setSpeed(state.speed * 2)]]) {
        const down = pad.buttons[button] && pad.buttons[button].pressed, key = pad.index + ':' + button;
        if (down && !held[key]) act();
        held[key] = down;
      }
    }
  }

  // ---- the picture: the largest whole scale that fits above the panel
  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const r = stage.getBoundingClientRect();
    const p = place(Math.floor(r.width * dpr), Math.floor(r.height * dpr), W, H);
    const s = p.width / W, left = p.x, top = p.y;
    canvas.style.transform = 'translate(' + left / dpr + 'px,' + top / dpr + 'px) scale(' + s / dpr + ')';
  }
  window.addEventListener('resize', layout);
  layout();

  const simd = typeof WebAssembly === 'object' && WebAssembly.validate(new Uint8Array(
    [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]));
  window.Module = {
    replay: replay,
    locateFile: (file, prefix) => prefix + (file === 'brickplay-replay.wasm' && !simd ? 'brickplay-replay-nosimd.wasm' : file),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() {
      picture = createPicture(canvas, {rgba: () => {
        const at = Module._brickplay_replay_rgba();
        return Module.HEAPU8.subarray(at, at + W * H * 4);
      }});
      game.module = Module;
      state.ready = true;
      requestAnimationFrame(tick);
      openLink();
    },
    onAbort(what) { showNotice('The replay stopped: ' + what); },
  };
  if (typeof WebAssembly !== 'object') showNotice('BrickPlay needs a browser with WebAssembly.');
})();
