// The game's effects through Web Audio, for the game page and the replay
// view alike (each gives game.module its module, with the bank's calls of
// hosts/browser/bank/bank.cpp). A page may make sound only after a tap or
// a key, so the audio starts with the first of them; the sounds are the
// bank's PCM, made by the game's own synthesiser (sound/bank.cpp), taken once
// then. A limiter before the speakers keeps many sounds at once from
// clipping. M, or the Sound button, switches them off and on; ?mute starts
// without.
import {eventTime, game, params, running, state} from './state.js';

let audio = null, output = null;
const buffers = [], names = [];
const playing = new Set();
state.muted = params.has('mute');
state.sounds = [];  // the names of the sounds started, for the tests
const soundButton = document.getElementById('sound');

function startAudio() {
  if (audio !== null || !state.ready) return;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) {
    console.warn('BrickPlay: this browser has no Web Audio; the game plays without sound');
    audio = false;
    return;
  }
  const m = game.module, rate = m._brickplay_sound_rate();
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
  for (let i = 0, n = m._brickplay_sound_count(); i < n; ++i) {
    const length = m._brickplay_sound_length(i), at = m._brickplay_sound_pcm(i) >> 2;
    const buffer = audio.createBuffer(1, Math.max(1, length), rate);
    buffer.copyToChannel(m.HEAPF32.subarray(at, at + length), 0);
    buffers.push(buffer);
    names.push(m.UTF8ToString(m._brickplay_sound_name(i)));
  }
  audio.resume().catch(() => {});
}
state.audioState = () => (audio ? audio.state : 'none');

// The sound switch says its state: on or off.
function label() {
  soundButton.setAttribute('aria-checked', state.muted ? 'false' : 'true');
  soundButton.querySelector('.state').textContent = state.muted ? 'off' : 'on';
}
export function toggleSound() {
  state.muted = !state.muted;
  if (state.muted) stopSounds();
  label();
  // SOUND OFF or SOUND ON over the picture for a moment, the core's words
  // (the game's module only: the replay view's switch says it alone).
  if (running() && game.module._brickplay_sound_switched) game.module._brickplay_sound_switched(state.muted ? 0 : 1, eventTime());
}

// Silences every sound still playing, as the desktop's mute does.
export function stopSounds() {
  for (const source of playing) source.stop();
  playing.clear();
}

export function playSounds(list) {
  for (const i of list) {
    if (!audio || state.muted || !buffers[i]) continue;
    const source = audio.createBufferSource();
    source.buffer = buffers[i];
    source.connect(output);
    source.onended = () => playing.delete(source);
    playing.add(source);
    source.start();
    state.sounds.push(names[i]);
  }
}

for (const type of ['pointerdown', 'keydown'])
  window.addEventListener(type, startAudio, {capture: true});
label();
soundButton.addEventListener('click', toggleSound);
