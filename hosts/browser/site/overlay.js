// What the host core draws over the picture (the gamepad's cursor, a brief
// notice, the launch hint), on a canvas of its own above the game's, so the
// game's canvas keeps the frame as the display got it. The module gives the
// core's rectangles in display pixels; drawn once the module has given the
// page back, whenever the core says the overlay changed or the game paused.
// The same words, from the core's table, go into a live region that only a
// screen reader meets, written only when they change so it speaks them once.
import {game} from './state.js';

const canvas = document.getElementById('overlay');
const context = canvas.getContext('2d');
const spoken = document.getElementById('spoken');
let due = false;

function draw() {
  due = false;
  const m = game.module;
  if (!m) return;
  const at = m._brickplay_overlay() >> 2, heap = new Int32Array(m.HEAPU8.buffer);
  context.clearRect(0, 0, canvas.width, canvas.height);
  for (let i = 0, n = heap[at]; i < n; ++i) {
    const r = at + 1 + i * 5;
    context.fillStyle = heap[r + 4] ? '#fff' : '#000';
    context.fillRect(heap[r], heap[r + 1], heap[r + 2], heap[r + 3]);
  }
  const words = m.UTF8ToString(m._brickplay_overlay_words());
  if (spoken.textContent !== words) spoken.textContent = words;
}

export function overlayChanged() {
  if (due) return;
  due = true;
  queueMicrotask(draw);
}
