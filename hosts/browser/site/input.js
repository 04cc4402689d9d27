// The page's events, forwarded raw with their times to the game's module,
// whose host core turns them into the device's input: keys, the pointer,
// the focus and the page's launch and pause buttons. Nothing here knows the
// device's codes or the steering; the module says which keys it used.
import {displayPoint} from './canvas.js';
import {eventTime, game, running, state} from './state.js';
import {leavesKeyToControl, showLaunch} from './controls.js';

const stage = document.getElementById('stage');
const launch = document.getElementById('launch');
const pauseButton = document.getElementById('pause');

function pointer(phase, e) {
  if (!running()) return;
  const [x, y] = displayPoint(e);
  game.module._brickplay_pointer(game.constants[phase], e.button, x, y, e.pointerType === 'mouse' ? 0 : 1, eventTime(e));
}

// Moves as they come, where the browser has pointerrawupdate: pointermove
// waits for the next animation frame, and the frames due by then would run
// without the move.
const raw = 'onpointerrawupdate' in window;
if (raw) {
  stage.addEventListener('pointerrawupdate', (e) => {
    if (e.isPrimary) pointer('move', e);
  });
}

// A finger or a pen held still on the play surface is button A, as the
// right mouse button is: after a moment it holds A until it lifts.
const LONG_PRESS_MS = 500, LONG_PRESS_SLOP = 10;  // CSS pixels it may wander
let longPress = null;
function endLongPress() {
  if (!longPress) return;
  clearTimeout(longPress.timer);
  if (longPress.held) button('launch', false);
  longPress = null;
}

stage.addEventListener('pointerdown', (e) => {
  if (!e.isPrimary) return;
  e.preventDefault();
  if (e.pointerType === 'touch') showLaunch();
  endLongPress();
  if (e.pointerType !== 'mouse' && !state.paused) {
    const press = longPress = {x: e.clientX, y: e.clientY, held: false};
    press.timer = setTimeout(() => {
      press.held = true;
      button('launch', true);
    }, LONG_PRESS_MS);
  }
  // The drag goes on outside the picture (a press that resumes a pause starts none).
  if (!state.paused) stage.setPointerCapture(e.pointerId);
  pointer('press', e);
});
stage.addEventListener('pointermove', (e) => {
  if (!e.isPrimary) return;
  if (longPress && !longPress.held && Math.hypot(e.clientX - longPress.x, e.clientY - longPress.y) > LONG_PRESS_SLOP) {
    clearTimeout(longPress.timer);
    longPress = null;
  }
  if (!raw) pointer('move', e);
});
stage.addEventListener('pointerup', (e) => {
  if (!e.isPrimary) return;
  endLongPress();
  pointer('release', e);
});
stage.addEventListener('pointercancel', (e) => { if (e.isPrimary) endLongPress(); });
stage.addEventListener('contextmenu', (e) => e.preventDefault());

function key(e, down) {
  if (!running() || leavesKeyToControl(e)) return;
  const c = game.constants;
  const flags = (down ? c.down : 0) | (e.repeat ? c.repeat : 0) | (e.shiftKey ? c.shift : 0) |
                (e.ctrlKey ? c.ctrl : 0) | (e.altKey ? c.alt : 0) | (e.metaKey ? c.meta : 0);
  if (game.module._brickplay_key(e.keyCode, flags, eventTime(e))) e.preventDefault();
}
window.addEventListener('keydown', (e) => key(e, true));
window.addEventListener('keyup', (e) => key(e, false));

function button(which, down, e) {
  if (running()) game.module._brickplay_button(game.constants[which], down ? 1 : 0, eventTime(e));
}
launch.addEventListener('pointerdown', (e) => {
  e.preventDefault();
  if (!state.paused) launch.setPointerCapture(e.pointerId);
  button('launch', true, e);
});
for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
  launch.addEventListener(type, (e) => button('launch', false, e));
pauseButton.addEventListener('click', (e) => button('pause', true, e));

// The page's focus and visibility are the window's focus.
let focused = true;
function focusChanged(e) {
  const nowFocused = document.visibilityState === 'visible' && document.hasFocus();
  if (nowFocused === focused) return;
  focused = nowFocused;
  if (running()) game.module._brickplay_focus(nowFocused ? 1 : 0, eventTime(e));
}
window.addEventListener('focus', focusChanged);
window.addEventListener('blur', focusChanged);
document.addEventListener('visibilitychange', focusChanged);
