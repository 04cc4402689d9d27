// The page's own controls around the picture: what they say and which keys
// they take, the launch button, the pause notice, full screen, the session's
// download and the notice line.
import {layout} from './canvas.js';
import {controlButton, linkFor, offerLink} from './share.js';
import {game, state} from './state.js';

// Space and Enter press a control that has the keyboard's focus (reached
// with Tab) instead of going to the game; the launch control is the game's
// button A either way. A control clicked with the mouse never takes the
// focus, so the keys stay the game's.
export function leavesKeyToControl(event) {
  const control = event.target instanceof Element ? event.target.closest('.control') : null;
  // Tab from one of the page's controls goes on through the page; only from
  // the page itself does it work the game's menus (and leaves them past the last button).
  if (control && event.key === 'Tab') return true;
  if (!control || control.id === 'launch') return false;
  return event.code === 'Space' || event.code === 'Enter' || event.code === 'NumpadEnter' || event.key === ' ' ||
         event.key === 'Enter';
}

const controls = document.getElementById('controls');
const launch = document.getElementById('launch');
const fullscreen = document.getElementById('fullscreen');
const record = document.getElementById('record');
const pauseButton = document.getElementById('pause');
const pausedBox = document.getElementById('paused');
const notice = document.getElementById('notice');
const loading = document.getElementById('loading');

export function showNotice(text, action, onAction) {
  notice.textContent = text;
  loading.hidden = true;
  notice.classList.add('shown');
  if (action) notice.appendChild(controlButton(action, onAction)).focus();
}

export function hideNotice() {
  notice.classList.remove('shown');
  notice.textContent = '';
}

export function showLaunch() {
  if (!launch.hidden) return;
  launch.hidden = false;
  layout();
}
if (window.matchMedia && matchMedia('(pointer: coarse)').matches) launch.hidden = false;

// The module paused or resumed the game: the last picture stays, dimmed.
export function showPaused(paused) {
  state.paused = paused;
  const m = game.module;
  if (paused && m) {
    pausedBox.querySelector('span').textContent = m.UTF8ToString(m._brickplay_pause_title());
    pausedBox.querySelector('small').textContent = m.UTF8ToString(m._brickplay_pause_hint());
  }
  pausedBox.hidden = !paused;
  pauseButton.textContent = paused ? 'Resume' : 'Pause';
}

// A click never gives a control the focus, so Space and Enter stay the game's;
// Tab reaches them for the keyboard.
for (const b of controls.querySelectorAll('button')) b.addEventListener('mousedown', (e) => e.preventDefault());

export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  document.documentElement.requestFullscreen({navigationUI: 'hide'}).then(() => {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(() => {});
  }).catch((e) => console.warn('BrickPlay: no full screen (' + e.message + ')'));
}
if (!document.fullscreenEnabled) fullscreen.hidden = true;
fullscreen.addEventListener('click', toggleFullscreen);

// A recording dropped on the game opens in the replay view, as a link that
// holds it (the game in progress is kept as when the page is closed).
document.addEventListener('dragover', (e) => {
  if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
});
document.addEventListener('drop', (e) => {
  const file = e.dataTransfer && e.dataTransfer.files[0];
  if (!file) return;
  e.preventDefault();
  file.arrayBuffer().then((bytes) => linkFor(new Uint8Array(bytes), location.href))
    .then((url) => location.assign(url))
    .catch((err) => showNotice('That file cannot be opened as a replay (' + err.message + ').', 'Close', hideNotice));
});

record.addEventListener('click', () => {
  if (!state.ready) return;
  const m = game.module, text = m.UTF8ToString(m._brickplay_recording());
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
