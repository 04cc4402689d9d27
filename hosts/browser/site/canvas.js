// The picture: scaled by the largest whole number of device pixels that
// fits, placed on whole device pixels, so every game pixel is an exact
// square of screen pixels; and page points back to display pixels.
import {createPicture} from './picture.js';
import {place} from './placement.js';
import {game, state} from './state.js';

const canvas = document.getElementById('screen');
const overlay = document.getElementById('overlay');
const controls = document.getElementById('controls');
const pausedBox = document.getElementById('paused');
const loading = document.getElementById('loading');
// The canvas holds the display's own pixels.
const W = canvas.width, H = canvas.height;
const picture = createPicture(canvas, {rgba: () => {
  const m = game.module, at = m._brickplay_rgba();
  return m.HEAPU8.subarray(at, at + W * H * 4);
}});
state.picture = picture.kind;

export function layout() {
  const dpr = window.devicePixelRatio || 1;
  const vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
  // The style sheet places the controls' band, below the picture or to its
  // right; the picture fits the rest of the window.
  const band = controls.getBoundingClientRect(), beside = band.top <= 0 && band.left > 0;
  const dw = Math.floor((beside ? band.left : vw) * dpr), dh = Math.floor((beside ? vh : band.top) * dpr);
  const p = place(dw, dh, W, H), s = p.width / W, left = p.x, top = p.y;
  // A transform, not a CSS size and position: layout rounds those to
  // 1/64 of a CSS pixel, which at a ratio like 3 moves the picture off the
  // device pixels and makes some rows twice as high as others.
  canvas.style.transform = overlay.style.transform =
    'translate(' + left / dpr + 'px, ' + top / dpr + 'px) scale(' + s / dpr + ')';
  state.scale = s;
  Object.assign(pausedBox.style, {left: left / dpr + 'px', top: top / dpr + 'px',
                                  width: W * s / dpr + 'px', height: H * s / dpr + 'px'});
}

// The display pixel under a page point. The stylus cannot leave the
// device's screen: a point beside the picture lands on its nearest edge.
export function displayPoint(event) {
  const r = canvas.getBoundingClientRect();
  return [Math.min(W - 1, Math.max(0, Math.floor((event.clientX - r.left) * W / r.width))),
          Math.min(H - 1, Math.max(0, Math.floor((event.clientY - r.top) * H / r.height)))];
}

// The module's frame, RGB565 (picture.js puts it on the canvas).
export function show(frame) {
  picture.show(frame);
  loading.hidden = true;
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
