// Gamepads through the Gamepad API, read at every animation frame and handed
// to the host core, as the desktop hands it SDL's: the buttons of the
// standard mapping (the module says which are its A, B, Start and d-pad)
// and the strongest left stick of all pads; the core moves the stylus
// cursor, taps at it (A), launches (B) and pauses (Start). A button is down
// while any pad holds it; when the last pad goes, what they held is let go.
import {eventTime, game, running} from './state.js';

let down = [], connected = false;

function pads() {
  const list = navigator.getGamepads ? navigator.getGamepads() : [];
  return Array.from(list || []).filter((p) => p && p.connected && p.mapping === 'standard');
}

export function pollGamepads() {
  if (!running()) return;
  const m = game.module, all = pads();
  if (!all.length) {
    if (connected) m._brickplay_pads_gone();
    connected = false;
    down = [];
    return;
  }
  connected = true;
  let x = 0, y = 0;
  for (const p of all) {
    const px = p.axes[0] || 0, py = p.axes[1] || 0;
    if (Math.abs(px) > Math.abs(x)) x = px;
    if (Math.abs(py) > Math.abs(y)) y = py;
  }
  m._brickplay_pad_stick(x, y);
  const ms = eventTime();
  game.constants.padButtons.forEach((b, i) => {
    const held = all.some((p) => p.buttons[b] && p.buttons[b].pressed);
    if (held !== !!down[i]) m._brickplay_pad(i, held ? 1 : 0, ms);
    down[i] = held;
  });
}
