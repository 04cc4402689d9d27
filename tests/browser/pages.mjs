// What the page tests share: one server and one Chromium a test file
// (shareBrowser, called at the top of each), the game page and the replay
// page opened in a context of their own, and the helpers the files read the
// pages with.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {after, before} from 'node:test';
import {fileURLToPath} from 'node:url';

import {canvasHash, openGame, pagePoint, readScreen, waitFrame, launchBrowser, startServer} from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

export let server, browser;
export function shareBrowser() {
  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.stop();
  });
}

export const DESKTOP = {viewport: {width: 600, height: 700}};

export const PHONE = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

export async function game(t, contextOptions = DESKTOP, openOptions) {
  const context = await browser.newContext(contextOptions);
  t.after(() => context.close());
  const page = await openGame(context, server.url, openOptions);
  page.context_ = context;
  return page;
}

export const title = (f) => f.gameState === -1 && f.frame >= 3;

export const playing = (f) => f.gameState === 50 && f.stageBannerTick >= 10;

// Drags the mouse across display row y from x0 to x1; the frame that saw x1.
export async function mouseDrag(page, y, x0, x1) {
  const a = await pagePoint(page, [x0, y]), b = await pagePoint(page, [x1, y]);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, {steps: 8});
  await page.mouse.up();
  return waitFrame(page, 'the stylus at x ' + x1, (f) => f.stylusMoveX === x1);
}

// The frames the page has run so far.
export const frameCount = (page) => page.evaluate(() => window.brickplay.trace.length);

// The page's live region, which carries the words drawn over the picture
// for a screen reader; waits until it says what is wanted.
export async function spokenWords(page, words, what) {
  await page.waitForFunction((w) => document.getElementById('spoken').textContent === w, words, {timeout: 10000})
    .catch(async () => {
      throw new Error('the live region did not say "' + words + '" ' + what + '; it says "' +
                      await page.textContent('#spoken') + '"');
    });
}

// Every text the live region is given from now on, in order.
export function logSpoken(page) {
  return page.evaluate(() => {
    const region = document.getElementById('spoken');
    window.spokenLog = [];
    new MutationObserver((records) => {
      for (const r of records) window.spokenLog.push(region.textContent);
    }).observe(region, {childList: true, characterData: true, subtree: true});
  });
}

// The picture on screen, read from a screenshot in device pixels: every game
// pixel is an s x s square of exactly its colour, s the largest whole number
// that fits, and the picture is centred on whole device pixels.
export async function checkCrisp(page, dpr) {
  // The screenshot and the game's pixels are read one after the other; a
  // frame shown between them (a desynchronized canvas reaches the screen on
  // its own time) is looked at again, a few times at most.
  let png, r;
  for (let attempt = 0; attempt < 4; ++attempt) {
    [png, r] = await crispOnce(page, dpr);
    if (r.bad === 0) break;
    await page.waitForTimeout(50);
  }
  const fit = Math.max(1, Math.floor(Math.min(r.areaW / 240, r.areaH / 320)));
  assert.equal(r.s, fit, 'the scale is the largest whole number that fits ' + r.areaW + ' x ' + r.areaH);
  assert.equal(r.h, 320 * fit);
  assert.ok(Math.abs(r.left - (r.areaW - r.w) / 2) <= 0.5 && Math.abs(r.top - (r.areaH - r.h) / 2) <= 0.5, 'centred');
  assert.equal(r.bad, 0, 'screen pixels unlike their game pixel, first ' + JSON.stringify(r.first));
  assert.deepEqual(r.corner, [0, 0, 0], 'black around the picture');
  return png;
}

async function crispOnce(page, dpr) {
  const png = await page.screenshot();
  const r = await page.evaluate(async ({b64, dpr, read}) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const shot = g.getImageData(0, 0, img.width, img.height).data;
    const screen = document.getElementById('screen');
    const game = new Function('return (' + read + ')()')();
    const b = screen.getBoundingClientRect();
    // Layout keeps sizes in 1/64 CSS pixels; painting snaps them to whole device pixels.
    const left = Math.round(b.left * dpr), top = Math.round(b.top * dpr);
    const w = Math.round(b.width * dpr), h = Math.round(b.height * dpr);
    const s = w / 240;
    let bad = 0, first = null;
    if (Number.isInteger(left) && Number.isInteger(top) && Number.isInteger(s)) {
      for (let y = 0; y < h; ++y)
        for (let x = 0; x < w; ++x) {
          const i = 4 * ((top + y) * img.width + left + x), j = 4 * (Math.floor(y / s) * 240 + Math.floor(x / s));
          if (shot[i] !== game[j] || shot[i + 1] !== game[j + 1] || shot[i + 2] !== game[j + 2]) {
            if (!bad) first = [x, y, [shot[i], shot[i + 1], shot[i + 2]], [game[j], game[j + 1], game[j + 2]]];
            ++bad;
          }
        }
    }
    // The picture fits the window beside the controls' band (below or to the right).
    const band = document.getElementById('controls').getBoundingClientRect(), beside = band.top <= 0 && band.left > 0;
    const areaW = Math.floor((beside ? band.left : innerWidth) * dpr), areaH = Math.floor((beside ? innerHeight : band.top) * dpr);
    return {left, top, w, h, s, bad, first, width: img.width, height: img.height, corner: [shot[0], shot[1], shot[2]],
            areaW, areaH};
  }, {b64: png.toString('base64'), dpr, read: readScreen.toString()});
  return [png, r];
}

export const STORAGE_KEY = 'brickplay:dazED.dat';

// Frame starts from the trace: the clock value each frame's FrameTick read.
export async function measure(page, ms) {
  return page.evaluate(async (ms) => {
    const trace = window.brickplay.trace, from = trace.length, t0 = performance.now();
    let frames = 0;
    await new Promise((done) => {
      const step = () => {
        ++frames;
        if (performance.now() - t0 < ms) requestAnimationFrame(step); else done();
      };
      requestAnimationFrame(step);
    });
    const wall = performance.now() - t0;
    const ticks = trace.slice(from).map((l) => JSON.parse(l).tick);
    const n = ticks.length - 1;  // gaps between the frames seen
    return {ticks, display: frames * 1000 / wall, fps: n * 1000 / (ticks[n] - ticks[0]), wallFps: n * 1000 / wall};
  }, ms);
}

// ---- the replay view (replay.html): a recording played by the replay
// module on the headless backend, so every frame it lands on must show the
// simulator's display for that frame.

export const REPLAY_START = '# progress file at start: 35 00 37 00 20 00 30 00\n';  // stage 7 stored

export const replayText = REPLAY_START + readFileSync(path.join(here, '../scripts/play_stage1_clear.sim'), 'utf8');

// The frame a seek by delta ms lands on at the game's own pace (a frame
// starts max(frameInterval + 1, 8) ms after the one before), never further
// than asked: on, the last frame starting by then; back, the first.
export function frameAfter(frames, f, delta) {
  const times = [0, 0];
  for (const t of frames) times.push(times[times.length - 1] + Math.max(t.frameInterval + 1, 8));
  const want = Math.max(0, times[f] + delta);
  let g = f;
  if (delta >= 0) while (g < frames.length && times[g + 1] <= want) ++g;
  else while (g > 1 && times[g - 1] >= want) --g;
  return g;
}

// The frame N lands on: the next that runs the play after a stage's setup
// (trace states are after each frame), or f itself with none ahead.
export function nextStage(frames, f) {
  const setup = (s) => s > 50 && s <= 60;
  for (let g = Math.max(f + 1, 3); g <= frames.length; ++g)
    if (frames[g - 2].gameState === 50 && setup(frames[g - 3].gameState)) return g;
  return f;
}

export async function replayPage(t, contextOptions = DESKTOP, address = 'replay.html', prepare = null) {
  const context = await browser.newContext(contextOptions);
  t.after(() => context.close());
  if (prepare) await prepare(context);
  const page = await context.newPage();
  page.consoleMessages = [];
  page.on('console', (m) => page.consoleMessages.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => page.consoleMessages.push('pageerror: ' + e.message));
  await page.goto(server.url + address);
  await page.waitForFunction(() => window.brickplay && window.brickplay.ready, null, {timeout: 15000})
    .catch(() => { throw new Error('the replay view did not start:\n' + page.consoleMessages.join('\n')); });
  await page.evaluate(() => { window.brickplay.trace = []; });  // the view keeps no trace; canvasHash reads one
  return page;
}

// Waits until the view shows frame n, paused; the canvas's hash then.
export async function landed(page, what, n) {
  await page.waitForFunction((f) => window.brickplay.frame === f && window.brickplay.paused, n, {timeout: 15000})
    .catch(async () => { throw new Error(what + ': waited for frame ' + n + ', at ' + await page.evaluate(() => window.brickplay.frame)); });
  await page.waitForTimeout(50);  // drawn at the next refresh
  return (await canvasHash(page)).hash;
}

export async function openFile(page, name, text) {
  await page.setInputFiles('#file', {name: name, mimeType: 'text/plain', buffer: Buffer.from(text)});
}

// A standard gamepad in slot 0 that the page cannot tell from a real one:
// navigator.getGamepads gives a Gamepad of GamepadButtons, its buttons held
// as window.testPad.hold(button, down) says, its left stick where
// window.testPad.stick(x, y) puts it, and window.testPad.unplug() takes it out.
export async function plugGamepad(context) {
  await context.addInitScript(() => {
    const held = new Array(17).fill(false), axes = [0, 0, 0, 0];
    let plugged = true;
    const kind = (C) => (typeof C === 'function' ? C.prototype : Object.prototype);
    const buttons = Object.freeze(held.map((_, i) => Object.create(kind(window.GamepadButton), {
      pressed: {get: () => held[i], enumerable: true},
      touched: {get: () => held[i], enumerable: true},
      value: {get: () => (held[i] ? 1 : 0), enumerable: true},
    })));
    const pad = Object.create(kind(window.Gamepad), {
      id: {value: 'Test pad (STANDARD GAMEPAD Vendor: 045e Product: 028e)', enumerable: true},
      index: {value: 0, enumerable: true},
      connected: {get: () => plugged, enumerable: true},
      mapping: {value: 'standard', enumerable: true},
      axes: {get: () => Object.freeze(axes.slice()), enumerable: true},
      buttons: {value: buttons, enumerable: true},
      timestamp: {get: () => performance.now(), enumerable: true},
    });
    Object.defineProperty(Navigator.prototype, 'getGamepads', {
      value: function getGamepads() { return [plugged ? pad : null, null, null, null]; }, configurable: true, writable: true,
    });
    window.testPad = {
      hold(button, down) { held[button] = down; },
      stick(x, y) { axes[0] = x; axes[1] = y; },
      unplug() { plugged = false; },
    };
  });
}

// White pixels of the page's overlay canvas in display rows from..to-1: the
// host core's drawing over the picture, never on the game's canvas.
export function overlayWhiteRows(page, from, to) {
  return page.evaluate(([from, to]) => {
    const d = document.getElementById('overlay').getContext('2d').getImageData(0, from, 240, to - from).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += d[i + 3] && d[i] === 255 ? 1 : 0;
    return n;
  }, [from, to]);
}

export const HINT_ROWS = [200, 217], NOTICE_ROWS = [34, 67];

// The page hidden during a game: the saved game goes into IndexedDB.
export async function hideAndKeep(page) {
  const before = await page.evaluate(() => window.brickplay.savedGames);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction((n) => window.brickplay.savedGames > n, before, {timeout: 5000});
}

export function savedRecord(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const r = indexedDB.open('brickplay', 1);
    r.onupgradeneeded = () => r.result.createObjectStore('saved-game');
    r.onerror = () => reject(r.error);
    r.onsuccess = () => {
      const g = r.result.transaction('saved-game').objectStore('saved-game').get('game');
      g.onsuccess = () => { r.result.close(); resolve(g.result === undefined ? null : Array.from(g.result)); };
      g.onerror = () => reject(g.error);
    };
  }));
}

export function putRecord(page, bytes) {
  return page.evaluate((b) => new Promise((resolve, reject) => {
    const r = indexedDB.open('brickplay', 1);
    r.onupgradeneeded = () => r.result.createObjectStore('saved-game');
    r.onerror = () => reject(r.error);
    r.onsuccess = () => {
      const t = r.result.transaction('saved-game', 'readwrite');
      t.objectStore('saved-game').put(new Uint8Array(b), 'game');
      t.oncomplete = () => { r.result.close(); resolve(); };
    };
  }), bytes);
}
