// The browser game in a real Chromium: what the page shows, read back from
// the canvas and hashed as the simulator hashes the display; input by mouse,
// keys and touch; the saves in localStorage; the pacing; the recording's
// replay in brickplay-sim; the offline copy.
import assert from 'node:assert/strict';
import {readFileSync, readdirSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {deflateRawSync, gzipSync, inflateRawSync} from 'node:zlib';

import {BUTTON, canvasHash, click, launchBrowser, openGame, outputs, pagePoint, progressHex, readScreen,
        recordedProgress, simEvents, simFrameEvents, simTrace, simTraceLines, site, startServer, traceFrames, waitFrame} from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

let server, browser;
before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

const DESKTOP = {viewport: {width: 600, height: 700}};
const PHONE = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

async function game(t, contextOptions = DESKTOP, openOptions) {
  const context = await browser.newContext(contextOptions);
  t.after(() => context.close());
  const page = await openGame(context, server.url, openOptions);
  page.context_ = context;
  return page;
}

const title = (f) => f.gameState === -1 && f.frame >= 3;
const playing = (f) => f.gameState === 50 && f.stageBannerTick >= 10;

// Drags the mouse across display row y from x0 to x1; the frame that saw x1.
async function mouseDrag(page, y, x0, x1) {
  const a = await pagePoint(page, [x0, y]), b = await pagePoint(page, [x1, y]);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, {steps: 8});
  await page.mouse.up();
  return waitFrame(page, 'the stylus at x ' + x1, (f) => f.stylusMoveX === x1);
}

test('without WebAssembly SIMD the page runs the other module, which shows the same title', async (t) => {
  const page = await game(t, DESKTOP, {query: 'trace&nosimd'});
  assert.equal(await page.evaluate(() => window.brickplay.module), 'brickplay-nosimd.wasm');
  await waitFrame(page, 'the title', title);
  const shown = await canvasHash(page);
  assert.equal(shown.hash, simTrace('frames ' + shown.frame + '\n')[shown.frame - 1].display);
});

test('the frame reaches the canvas through WebGL, and where WebGL is missing through the 2D canvas, alike', async (t) => {
  for (const missing of [false, true]) {
    const context = await browser.newContext(DESKTOP);
    t.after(() => context.close());
    // A browser without WebGL: the canvas gives no such context.
    if (missing) await context.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
      };
    });
    const page = await openGame(context, server.url);
    assert.equal(await page.evaluate(() => window.brickplay.picture), missing ? '2d' : 'webgl');
    await waitFrame(page, 'the title', title);
    const shown = await canvasHash(page);
    assert.equal(shown.hash, simTrace('frames ' + shown.frame + '\n')[shown.frame - 1].display, 'the title');
    await checkCrisp(page, 1);
    await click(page, 'start');
    await waitFrame(page, 'stage 1 in play', playing);
    const frame = await canvasHash(page);
    assert.equal(frame.hash, (await traceFrames(page))[frame.frame - 1].display, 'a play frame');
  }
});

test('the title is the simulator\'s; START, a mouse drag and the Up key play stage 1', async (t) => {
  const page = await game(t);
  assert.equal(await page.evaluate(() => window.brickplay.module), 'brickplay.wasm', 'this Chromium has SIMD');
  await waitFrame(page, 'the title', title);
  const shown = await canvasHash(page);
  const sim = simTrace('frames ' + shown.frame + '\n');
  assert.equal(shown.hash, sim[shown.frame - 1].display, 'the canvas shows the title frame ' + shown.frame);

  await click(page, 'start');
  const play = await waitFrame(page, 'play in stage 1', playing);
  assert.equal(play.stageCode, 51);

  // The held ball and the paddle follow the stylus.
  const left = await mouseDrag(page, 250, 150, 60);
  const right = await mouseDrag(page, 250, 60, 160);
  assert.equal(right.paddleX - left.paddleX, 100, 'the paddle moved with the stylus');
  assert.equal(right.ballState, 0);

  await page.keyboard.down('ArrowUp');
  await waitFrame(page, 'the ball in flight', (f) => f.ballState === 1);
  await page.keyboard.up('ArrowUp');

  const frame = await canvasHash(page);
  const traced = (await traceFrames(page))[frame.frame - 1];
  assert.equal(frame.hash, traced.display, 'the canvas shows the last frame');
});

test('Space and Enter are button A, held for as long as the key is down', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  for (const key of ['Space', 'Enter']) {
    await page.keyboard.down(key);
    await waitFrame(page, key + ' down', (f) => f.buttonA === 1);
    await page.keyboard.up(key);
    await waitFrame(page, key + ' up', (f) => f.buttonA === 0);
  }
});

test('Left and Right slide the stylus along the paddle\'s line', async (t) => {
  const page = await game(t);
  await click(page, 'start');
  const start = await waitFrame(page, 'play in stage 1', playing);
  await page.keyboard.down('ArrowRight');
  const moved = await waitFrame(page, 'the stylus moved right', (f) => f.stylusMoveX >= start.stylusMoveX + 20);
  await page.keyboard.up('ArrowRight');
  assert.equal(moved.stylusMoveY, 257 - 20, 'along the paddle\'s line');
  await page.keyboard.down('ArrowLeft');
  await waitFrame(page, 'the stylus back left', (f) => f.stylusMoveX <= start.stylusMoveX);
  await page.keyboard.up('ArrowLeft');
});

// The frames the page has run so far.
const frameCount = (page) => page.evaluate(() => window.brickplay.trace.length);

// The page's live region, which carries the words drawn over the picture
// for a screen reader; waits until it says what is wanted.
async function spokenWords(page, words, what) {
  await page.waitForFunction((w) => document.getElementById('spoken').textContent === w, words, {timeout: 10000})
    .catch(async () => {
      throw new Error('the live region did not say "' + words + '" ' + what + '; it says "' +
                      await page.textContent('#spoken') + '"');
    });
}
// Every text the live region is given from now on, in order.
function logSpoken(page) {
  return page.evaluate(() => {
    const region = document.getElementById('spoken');
    window.spokenLog = [];
    new MutationObserver((records) => {
      for (const r of records) window.spokenLog.push(region.textContent);
    }).observe(region, {childList: true, characterData: true, subtree: true});
  });
}

test('P pauses: no frame runs and no input reaches the game; a click resumes without tapping', async (t) => {
  const page = await game(t);
  const before = await waitFrame(page, 'the title', title);
  await page.keyboard.press('p');
  await page.waitForTimeout(100);
  const frozen = await frameCount(page);
  assert.ok(await page.isVisible('#paused'), 'PAUSED is shown');
  assert.equal(await page.textContent('#paused small'), 'P OR CLICK TO PLAY', 'the pause words are the core\'s');
  // A screen reader hears them from a live region that is never seen, and not a second time from the box.
  assert.deepEqual(await page.evaluate(() => {
    const r = document.getElementById('spoken'), box = r.getBoundingClientRect();
    return [r.getAttribute('role'), r.getAttribute('aria-live'), box.width <= 1 && box.height <= 1,
            document.getElementById('paused').getAttribute('aria-hidden')];
  }), ['status', 'polite', true, 'true']);
  await spokenWords(page, 'PAUSED. P OR CLICK TO PLAY', 'while paused');
  await page.keyboard.down('Space');
  const p = await pagePoint(page, [30, 100]);
  await page.mouse.move(p.x, p.y);
  await page.waitForTimeout(300);
  assert.equal(await frameCount(page), frozen, 'frames ran while paused');
  await page.keyboard.up('Space');
  await page.mouse.click(p.x, p.y);  // resumes; not a tap
  assert.ok(!(await page.isVisible('#paused')));
  await spokenWords(page, '', 'after the pause');
  const after = await waitFrame(page, 'frames after the pause', (f) => f.frame > frozen + 3);
  assert.deepEqual([after.tapX, after.tapY, after.buttonA], [before.tapX, before.tapY, 0]);
  assert.notEqual(after.stylusMoveX, 30, 'a move during the pause reached the game');
});

test('losing the focus tells the game and pauses it; the focus messages still reach it', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  await page.evaluate(() => {
    document.hasFocus = () => false;
    window.dispatchEvent(new Event('blur'));
  });
  await page.waitForFunction(() => window.brickplay.paused);
  await page.evaluate(() => {
    document.hasFocus = () => true;
    window.dispatchEvent(new Event('focus'));
  });
  await page.waitForTimeout(100);
  assert.ok(await page.evaluate(() => window.brickplay.paused), 'the pause lasts until the player ends it');
  await page.keyboard.press('p');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
  const script = readFileSync(await download.path(), 'utf8');
  assert.match(script, /activate 0\nfocus lost\n(frames \d+\n)?activate 1\nfocus gained\n/);
  // The page with ?noautopause plays on, as the device does.
  const other = await game(t, DESKTOP, {query: 'trace&noautopause'});
  await waitFrame(other, 'the title', title);
  await other.evaluate(() => {
    document.hasFocus = () => false;
    window.dispatchEvent(new Event('blur'));
  });
  const n = await frameCount(other);
  await waitFrame(other, 'frames without the focus', (f) => f.frame > n + 5);
  assert.equal(await other.evaluate(() => window.brickplay.paused), false);
});

// The picture on screen, read from a screenshot in device pixels: every game
// pixel is an s x s square of exactly its colour, s the largest whole number
// that fits, and the picture is centred on whole device pixels.
async function checkCrisp(page, dpr) {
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
  const fit = Math.max(1, Math.floor(Math.min(r.areaW / 240, r.areaH / 320)));
  assert.equal(r.s, fit, 'the scale is the largest whole number that fits ' + r.areaW + ' x ' + r.areaH);
  assert.equal(r.h, 320 * fit);
  assert.ok(Math.abs(r.left - (r.areaW - r.w) / 2) <= 0.5 && Math.abs(r.top - (r.areaH - r.h) / 2) <= 0.5, 'centred');
  assert.equal(r.bad, 0, 'screen pixels unlike their game pixel, first ' + JSON.stringify(r.first));
  assert.deepEqual(r.corner, [0, 0, 0], 'black around the picture');
  return png;
}

for (const [name, options] of [
  ['a desktop window', {viewport: {width: 1280, height: 720}}],
  ['a phone upright at DPR 3', PHONE],
  ['a phone on its side at DPR 3', {...PHONE, viewport: {width: 844, height: 390}}],
  ['a zoomed desktop at DPR 1.5', {viewport: {width: 1000, height: 800}, deviceScaleFactor: 1.5}],
]) {
  test('the picture is scaled by a whole number and crisp in ' + name, async (t) => {
    const page = await game(t, options);
    await waitFrame(page, 'the title', title);
    await checkCrisp(page, options.deviceScaleFactor || 1);
  });
}

test('on a phone a finger taps START, drags the paddle and the launch button sends button A', async (t) => {
  const page = await game(t, PHONE);
  const cdp = await page.context_.newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: p ? [{x: p.x, y: p.y}] : []});
  await waitFrame(page, 'the title', title);
  assert.ok(await page.isVisible('#launch'), 'the launch button is shown on a touch screen');

  // A touch is a move to that point, then the tap.
  await touch('touchStart', await pagePoint(page, BUTTON.start));
  const tapped = await waitFrame(page, 'the tap on START', (f) => f.tapY === BUTTON.start[1] - 20);
  assert.equal(tapped.stylusMoveX, BUTTON.start[0]);
  await touch('touchEnd');
  await waitFrame(page, 'play in stage 1', playing);

  const drag = async (x0, x1) => {
    await touch('touchStart', await pagePoint(page, [x0, 250]));
    for (let k = 1; k <= 8; ++k) await touch('touchMove', await pagePoint(page, [x0 + (x1 - x0) * k / 8, 250]));
    await touch('touchEnd');
    return waitFrame(page, 'the finger at x ' + x1, (f) => f.stylusMoveX === x1);
  };
  const left = await drag(150, 60), right = await drag(60, 160);
  assert.equal(right.paddleX - left.paddleX, 100, 'the paddle moved with the finger');

  const shot = await checkCrisp(page, 3);
  writeFileSync(path.join(outputs, 'browser-phone.png'), shot);

  const b = await page.evaluate(() => {
    const r = document.getElementById('launch').getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  await touch('touchStart', b);
  await waitFrame(page, 'button A', (f) => f.buttonA === 1 && f.ballState === 1);
  await touch('touchEnd');
  await waitFrame(page, 'button A let go', (f) => f.buttonA === 0);
});

const STORAGE_KEY = 'brickplay:dazED.dat';

test('EXIT stores "51 0" and after a reload CONTINUE starts from it', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  assert.equal((await waitFrame(page, 'a title frame', title)).savedStageCode, 0, 'no progress at first');
  await click(page, 'exit');
  await page.waitForFunction(() => window.brickplay.ended);
  assert.deepEqual(await page.evaluate(() => window.brickplay.ended), {code: 0});
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), STORAGE_KEY), progressHex('51 0'));

  await page.reload();
  await waitFrame(page, 'the title read from storage', (f) => title(f) && f.savedStageCode === 51);
  await click(page, 'option');
  await waitFrame(page, 'the option screen', (f) => f.gameState === -2);
  await click(page, 'continue');
  await waitFrame(page, 'the setup of stage 1', (f) => f.gameState === 51);

  // A file from elsewhere keeps its exact bytes: stage 7 and a second number.
  await page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORAGE_KEY, progressHex('57 123')]);
  await page.reload();
  await waitFrame(page, 'the title', title);
  await click(page, 'option');
  await waitFrame(page, 'the option screen', (f) => f.gameState === -2);
  await click(page, 'continue');
  const f = await waitFrame(page, 'the setup of stage 7', (f) => f.gameState === 57);
  assert.equal(f.playerValue, 123);
});

test('the controls: 44 x 44 or more, named, reached with Tab and a visible focus; Space presses the focused one', async (t) => {
  for (const options of [DESKTOP, PHONE]) {
    const page = await game(t, options);
    await waitFrame(page, 'the title', title);
    const controls = await page.evaluate(() => [...document.querySelectorAll('#controls .control')].map((b) => {
      const r = b.getBoundingClientRect();
      return {id: b.id, text: b.textContent.trim(), w: r.width, h: r.height, shown: r.width > 0};
    }));
    assert.deepEqual(controls.map((c) => c.text), ['Launch', 'Pause', 'Full screen', 'Sound on', 'Save replay']);
    for (const c of controls) assert.ok(c.shown && c.w >= 44 && c.h >= 44, c.id + ' is ' + c.w + ' x ' + c.h);
    assert.equal(await page.isVisible('#loading'), false, 'the loading notice goes with the first frame');

    // On the title Tab first walks the game's buttons, a focus drawn over the
    // picture and its name spoken, then the page's controls in order, each
    // with a focus ring.
    for (const name of ['START', 'OPTION', 'EXIT']) {
      await page.keyboard.press('Tab');
      await page.waitForFunction((n) => document.getElementById('spoken').textContent === n, name);
      assert.equal(await page.evaluate(() => document.activeElement === document.body), true, 'Tab on ' + name);
    }
    for (const c of controls) {
      await page.keyboard.press('Tab');
      const focus = await page.evaluate(() => {
        const e = document.activeElement;
        return {id: e.id, outline: getComputedStyle(e).outlineStyle};
      });
      assert.deepEqual(focus, {id: c.id, outline: 'solid'});
    }
    // The sound switch says its state; Space on it switches it and is not button A.
    const sound = () => page.evaluate(() => {
      const b = document.getElementById('sound');
      return [b.getAttribute('role'), b.getAttribute('aria-checked'), b.textContent.trim(), window.brickplay.muted];
    });
    assert.deepEqual(await sound(), ['switch', 'true', 'Sound on', false]);
    await page.focus('#sound');
    await page.keyboard.down('Space');
    await page.waitForTimeout(100);
    await page.keyboard.up('Space');
    assert.deepEqual(await sound(), ['switch', 'false', 'Sound off', true]);
    const n = (await traceFrames(page)).length;
    await waitFrame(page, 'later frames', (f) => f.frame > n + 3);
    assert.ok((await traceFrames(page)).every((f) => f.buttonA === 0), 'Space on the switch reached the game');
    // On the launch control Space is button A, as everywhere.
    await page.focus('#launch');
    await page.keyboard.down('Space');
    await waitFrame(page, 'button A from Space on Launch', (f) => f.buttonA === 1);
    await page.keyboard.up('Space');
  }
});

test('stored bytes are kept whole, however many, and read in either case of hex', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  // 57 123 and a tail of 5,000 bytes from elsewhere, in uppercase hex.
  let tail = '';
  for (let i = 0; i < 5000; ++i) tail += ((i * 7 + 3) & 255).toString(16).padStart(2, '0');
  await page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORAGE_KEY, (progressHex('57 123') + tail).toUpperCase()]);
  await page.reload();
  await waitFrame(page, 'the title read from storage', (f) => title(f) && f.savedStageCode === 57 && f.savedValue2 === 123);
  await click(page, 'exit');
  await page.waitForFunction(() => window.brickplay.ended);
  // The save's text over the old one, the whole tail after it.
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), STORAGE_KEY), progressHex('51 023') + tail);
});

test('a stored value too large for the page starts the game with a notice, and a save keeps the bytes past its start', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  // 2.5 Mi hex digits: "5757..." in the game's 16-bit text, 1.25 MiB.
  const big = '35003700'.repeat(327680);
  await page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORAGE_KEY, big]);
  await page.reload();
  await page.waitForSelector('#notice.shown', {timeout: 10000});
  assert.equal(await page.textContent('#notice'),
               'BrickPlay: the stored progress is 1,310,720 bytes; the game reads its first 65,536, and saves keep the rest as it is.Play');
  await page.click('#notice button');
  assert.equal(await page.isVisible('#notice'), false);
  await waitFrame(page, 'the title with the stored progress read', title);
  await click(page, 'exit');
  await page.waitForFunction(() => window.brickplay.ended);
  assert.deepEqual(await page.evaluate(() => window.brickplay.ended), {code: 0});
  const saved = progressHex('51 0');
  const after = await page.evaluate((k) => localStorage.getItem(k), STORAGE_KEY);
  assert.equal(after.length, big.length);
  assert.ok(after === saved + big.slice(saved.length), 'the save over the start, every byte after it kept');
});

for (const [name, breakStorage] of [
  ['unavailable (private mode)', () => {
    Object.defineProperty(window, 'localStorage', {get() { throw new DOMException('denied', 'SecurityError'); }});
  }],
  ['full', () => {
    Storage.prototype.setItem = function () { throw new DOMException('quota', 'QuotaExceededError'); };
  }],
]) {
  test('with storage ' + name + ' the game runs without saves and says so once', async (t) => {
    const context = await browser.newContext(DESKTOP);
    t.after(() => context.close());
    await context.addInitScript(breakStorage);
    const page = await openGame(context, server.url);
    await waitFrame(page, 'the title', title);
    await click(page, 'option');
    await waitFrame(page, 'the option screen', (f) => f.gameState === -2);
    await click(page, 'back');
    await waitFrame(page, 'the title again', (f) => f.gameState === -1 && f.tapY === BUTTON.back[1] - 20);
    await click(page, 'exit');
    await page.waitForFunction(() => window.brickplay.ended);
    const said = page.consoleMessages.filter((m) => /storage/.test(m));
    assert.equal(said.length, 1, 'one message about the storage: ' + JSON.stringify(page.consoleMessages));
    assert.ok(!page.consoleMessages.some((m) => m.startsWith('pageerror')), page.consoleMessages.join('\n'));
  });
}

// Frame starts from the trace: the clock value each frame's FrameTick read.
async function measure(page, ms) {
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

test('frames start exactly interval + 1 ms apart on Easy and Normal, 8 ms on Hard, whatever the display', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  const results = {};
  for (const [level, interval] of [['easy', 25], ['normal', 10], ['hard', 0]]) {
    if (level !== 'easy') {
      await click(page, 'option');
      await waitFrame(page, 'the option screen', (f) => f.gameState === -2);
      await click(page, level);
      await waitFrame(page, level, (f) => f.frameInterval === interval);
      await click(page, 'back');
      await waitFrame(page, 'the title', (f) => f.gameState === -1 && f.frameInterval === interval);
    }
    const m = await measure(page, 2000);
    const gaps = m.ticks.slice(1).map((v, i) => v - m.ticks[i]).sort((a, b) => a - b);
    const want = Math.max(interval + 1, 8);
    results[level] = {fps: +m.fps.toFixed(2), wallFps: +m.wallFps.toFixed(2), display: +m.display.toFixed(1), minGap: gaps[0],
                      medianGap: gaps[gaps.length >> 1], frames: m.ticks.length};
    t.diagnostic(level + ': ' + JSON.stringify(results[level]));
    assert.ok(gaps[0] >= want, level + ': a frame started ' + gaps[0] + ' ms after the one before');
    assert.equal(gaps[gaps.length >> 1], want, level + ': frames are not ' + want + ' ms apart');
    // Loose: a loaded machine may stall the page for more than the catch-up.
    assert.ok(m.wallFps > 0.85 * 1000 / want && m.wallFps < 1.05 * 1000 / want, level + ': ' + m.wallFps + ' frames a second');
  }
  writeFileSync(path.join(outputs, 'browser-pacing.json'), JSON.stringify(results, null, 2) + '\n');
});

test('?device=16 sets the handheld\'s speed: Hard\'s frames start 16 ms apart, and the recording says so', async (t) => {
  const page = await game(t, DESKTOP, {query: 'trace&device=16'});
  await waitFrame(page, 'the title', title);
  await click(page, 'option');
  await waitFrame(page, 'the option screen', (f) => f.gameState === -2);
  await click(page, 'hard');
  await waitFrame(page, 'hard', (f) => f.frameInterval === 0);
  await click(page, 'back');
  await waitFrame(page, 'the title', (f) => f.gameState === -1 && f.frameInterval === 0);
  const m = await measure(page, 1500);
  const gaps = m.ticks.slice(1).map((v, i) => v - m.ticks[i]).sort((a, b) => a - b);
  t.diagnostic('hard at 16 ms: ' + JSON.stringify({minGap: gaps[0], medianGap: gaps[gaps.length >> 1], frames: m.ticks.length}));
  assert.ok(gaps[0] >= 16, 'a frame started ' + gaps[0] + ' ms after the one before');
  assert.equal(gaps[gaps.length >> 1], 16);
  const script = await page.evaluate(() => Module.UTF8ToString(Module._brickplay_recording()));
  assert.match(script, /^# device speed: frames at least 16 ms apart$/m);
});

test('a ?device= that is not 1 to 1000 ms or off is refused in one line, and the game does not start', async (t) => {
  for (const value of ['fast', '0', '1001', '08', '-8', '']) {
    const page = await game(t, DESKTOP, {query: 'trace&device=' + encodeURIComponent(value)});
    await page.waitForFunction(() => window.brickplay.ended, null, {timeout: 5000});
    const notice = await page.textContent('#notice');
    assert.match(notice, /^BrickPlay: \?device= needs the handheld's speed in milliseconds from 1 to 1000, or off\./, value);
    assert.equal(await page.evaluate(() => window.brickplay.trace.length), 0, value + ': frames ran');
    // Its button plays at the handheld's own speed instead.
    if (value === 'fast') {
      await page.click('#notice button');
      await page.waitForURL((u) => !u.searchParams.has('device'));
      await page.waitForFunction(() => window.brickplay && window.brickplay.ready && window.brickplay.trace.length > 3);
      assert.equal(new URL(page.url()).searchParams.get('device'), null);
      assert.equal(new URL(page.url()).searchParams.has('trace'), true);
    }
    await page.close();
  }
});

test('after a long stall the game goes on without a burst of catch-up frames', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  const [from, to] = await page.evaluate(() => {
    const t0 = window.brickplay.now();
    while (window.brickplay.now() - t0 < 1000) { /* the page is busy: no animation frames */ }
    return [t0, window.brickplay.now()];
  });
  const after = await waitFrame(page, 'frames after the stall', (f) => f.tick > to + 200);
  const ticks = (await traceFrames(page)).map((f) => f.tick).filter((v) => v <= after.tick);
  const inStall = ticks.filter((v) => v > from + 100 && v < to);
  assert.deepEqual(inStall, [], 'frames made up for the stalled second');
});

test('a recorded session replays in brickplay-sim frame for frame, from the progress it started with', async (t) => {
  const page = await game(t);
  await page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORAGE_KEY, progressHex('57 0')]);
  await page.reload();
  await waitFrame(page, 'the title with stage 7 saved', (f) => title(f) && f.savedStageCode === 57);
  await click(page, 'start');
  await waitFrame(page, 'play in stage 1', playing);
  await mouseDrag(page, 250, 120, 70);
  await page.keyboard.down('ArrowUp');
  await waitFrame(page, 'the ball in flight', (f) => f.ballState === 1);
  await page.keyboard.up('ArrowUp');
  await page.keyboard.press('p');  // a pause runs no frames, so it replays too
  await page.waitForTimeout(200);
  await page.keyboard.press('p');
  await mouseDrag(page, 250, 70, 170);
  await page.waitForTimeout(300);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
  const script = readFileSync(await download.path(), 'utf8');
  writeFileSync(path.join(outputs, 'browser-session.sim'), script);
  // Save replay offers the link too: the same script, for the replay view.
  await page.waitForFunction(() => window.brickplay.replayLink, null, {timeout: 5000});
  const link = await page.evaluate(() => window.brickplay.replayLink);
  assert.match(link, /\/replay\.html#replay=[A-Za-z0-9_-]+$/);
  assert.equal(inflateRawSync(Buffer.from(link.split('#replay=')[1], 'base64url')).toString('utf8'), script);
  assert.equal(await page.inputValue('#replay-link'), link);

  assert.match(script, /^# progress file at start: 35 00 37 00 20 00 30 00$/m);
  const recorded = [...script.matchAll(/^frames (\d+)$/gm)].reduce((n, m) => n + Number(m[1]), 0);
  const replay = simTrace(script, recordedProgress(script));
  const live = await traceFrames(page);
  assert.equal(replay.length, recorded);
  assert.ok(live.length >= recorded && recorded > 60, 'the page ran ' + live.length + ' frames, the script has ' + recorded);
  for (let i = 0; i < replay.length; ++i) {
    const {tick: a, ...want} = live[i], {tick: b, ...got} = replay[i];
    assert.deepEqual(got, want, 'frame ' + (i + 1) + ' differs');
  }
});

test('sound starts with the first tap, plays what brickplay-sim hears, and M silences it', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  assert.equal(await page.evaluate(() => window.brickplay.audioState()), 'none', 'no audio before a tap or a key');
  await click(page, 'start');
  await waitFrame(page, 'play in stage 1', playing);
  assert.equal(await page.evaluate(() => window.brickplay.audioState()), 'running');
  await page.keyboard.down('ArrowUp');
  await waitFrame(page, 'the ball in flight', (f) => f.ballState === 1);
  await page.keyboard.up('ArrowUp');
  await waitFrame(page, 'the ball lost', (f) => f.ballState === 0 && f.lives === 2);
  const heard = await page.evaluate(() => ({
    script: Module.UTF8ToString(Module._brickplay_recording()), sounds: window.brickplay.sounds.slice()}));
  const events = simEvents(heard.script, recordedProgress(heard.script));
  assert.ok(events.includes('brick') && events.includes('ball_lost'), 'events: ' + events.join(' '));
  assert.deepEqual(heard.sounds, events, 'the page sounds the events of its session');

  await page.keyboard.press('m');
  assert.equal(await page.evaluate(() => window.brickplay.muted), true);
  await page.keyboard.down('ArrowUp');
  await waitFrame(page, 'the ball in flight again', (f) => f.ballState === 1 && f.lives === 2);
  await page.keyboard.up('ArrowUp');
  await waitFrame(page, 'the ball lost again', (f) => f.ballState === 0 && f.lives === 1);
  assert.deepEqual(await page.evaluate(() => window.brickplay.sounds.length), events.length, 'nothing sounds while muted');
  await page.keyboard.press('m');
  assert.equal(await page.evaluate(() => window.brickplay.muted), false);
});

test('after the first visit the game starts and plays with the network cut', async (t) => {
  const own = await startServer();
  const context = await browser.newContext(DESKTOP);
  t.after(async () => { await context.close(); await own.stop(); });
  const page = await openGame(context, own.url);
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller && window.brickplay.offline,
                             null, {timeout: 15000});
  await own.stop();
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.brickplay && window.brickplay.ready, null, {timeout: 15000});
  await waitFrame(page, 'the title, offline', title);
  const shown = await canvasHash(page);
  assert.equal(shown.hash, simTrace('frames ' + shown.frame + '\n')[shown.frame - 1].display);
});

test('the site installs as an app and a first visit stays under 400 KB compressed', async (t) => {
  const manifest = JSON.parse(readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.orientation, 'portrait');
  assert.equal(manifest.theme_color, '#000000');
  assert.equal(manifest.background_color, '#000000');
  for (const size of [192, 512]) {
    const icon = manifest.icons.find((i) => i.sizes === size + 'x' + size);
    assert.ok(icon, 'an icon of ' + size);
    const png = readFileSync(path.join(site, icon.src));
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], icon.src + ' is ' + size + ' pixels');
  }
  // A visit fetches every file but the module for the browsers without SIMD
  // (or that one instead of the other, which is no larger).
  const gz = (name) => gzipSync(readFileSync(path.join(site, name)), {level: 9}).length;
  let total = 0;
  // The replay view (replay.html, its script and module) is not part of a
  // visit to the game.
  const replayView = (n) => n.startsWith('brickplay-replay') || n === 'replay.html' || n === 'replay.js';
  for (const name of readdirSync(site).filter((n) => !n.startsWith('.') && n !== 'brickplay-nosimd.wasm' && !replayView(n)))
    total += gz(name);
  t.diagnostic('first visit: ' + total + ' bytes gzip-compressed (' + gz('brickplay.wasm') + ' of them the module; ' +
               gz('brickplay-nosimd.wasm') + ' the module without SIMD)');
  assert.ok(gz('brickplay-nosimd.wasm') <= gz('brickplay.wasm') * 1.1);
  assert.ok(total < 400 * 1024, total + ' bytes');
});

// ---- the replay view (replay.html): a recording played by the replay
// module on the headless backend, so every frame it lands on must show the
// simulator's display for that frame.

const REPLAY_START = '# progress file at start: 35 00 37 00 20 00 30 00\n';  // stage 7 stored
const replayText = REPLAY_START + readFileSync(path.join(here, '../scripts/play_stage1_clear.sim'), 'utf8');

// The frame a seek by delta ms lands on at the game's own pace: a frame
// starts max(frameInterval + 1, 8) ms after the one before.
function frameAfter(frames, f, delta) {
  const times = [0, 0];
  for (const t of frames) times.push(times[times.length - 1] + Math.max(t.frameInterval + 1, 8));
  const want = Math.max(0, times[f] + delta);
  let g = f;
  while (g < frames.length && times[g + 1] <= want) ++g;
  while (g > 1 && times[g] > want) --g;
  return g;
}

async function replayPage(t, contextOptions = DESKTOP, address = 'replay.html', prepare = null) {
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
async function landed(page, what, n) {
  await page.waitForFunction((f) => window.brickplay.frame === f && window.brickplay.paused, n, {timeout: 15000})
    .catch(async () => { throw new Error(what + ': waited for frame ' + n + ', at ' + await page.evaluate(() => window.brickplay.frame)); });
  await page.waitForTimeout(50);  // drawn at the next refresh
  return (await canvasHash(page)).hash;
}

async function openFile(page, name, text) {
  await page.setInputFiles('#file', {name: name, mimeType: 'text/plain', buffer: Buffer.from(text)});
}

test('the replay view from a file: pause, Home, seeks, steps, the scrubber and the stage jump land on the simulator\'s frames', async (t) => {
  const frames = simTrace(replayText, recordedProgress(replayText));
  const page = await replayPage(t);
  await openFile(page, 'stage1.sim', replayText);
  await page.waitForFunction((n) => window.brickplay.opened === n && window.brickplay.frame > 0, frames.length, {timeout: 15000});
  await page.keyboard.press('Space');
  const check = async (what, n, act) => {
    await act();
    assert.equal(await landed(page, what, n), frames[n - 1].display, what + ': frame ' + n);
    return n;
  };
  let f = await check('Home', 1, () => page.keyboard.press('Home'));
  f = await check('5 s on', frameAfter(frames, f, 5000), () => page.keyboard.press('ArrowRight'));
  assert.equal(frames[f - 1].gameState, 50, 'in play 5 s on');
  f = await check('a step', f + 1, () => page.keyboard.press('Period'));
  f = await check('the step button', f + 1, () => page.click('#step'));
  f = await check('5 s back', frameAfter(frames, f, -5000), () => page.keyboard.press('ArrowLeft'));
  f = await check('the scrubber', 700, () => page.$eval('#scrub', (s) => {
    s.value = '700';
    s.dispatchEvent(new Event('input'));
  }));
  const setup = (g) => frames[g - 1].gameState > 50 && frames[g - 1].gameState <= 60;
  let stage = f + 1;
  while (!(setup(stage) && !setup(stage - 1))) ++stage;
  f = await check('the next stage', stage, () => page.keyboard.press('KeyN'));
  // Speed 8 runs the play's frames (26 ms apart) about eight times as fast.
  await check('back to 5 s on', frameAfter(frames, 1, 5000), () => page.keyboard.press('Home').then(() => page.keyboard.press('ArrowRight')));
  await page.click('#faster');
  await page.click('#faster');
  await page.click('#faster');
  assert.equal(await page.evaluate(() => window.brickplay.speed), 8);
  const from = await page.evaluate(() => window.brickplay.frame), began = Date.now();
  await page.click('#play');
  await page.waitForTimeout(600);
  await page.click('#play');
  const ran = (await page.evaluate(() => window.brickplay.frame)) - from, elapsed = Date.now() - began;
  assert.ok(ran > 2 * elapsed / 26, 'at speed 8, ' + ran + ' frames in ' + elapsed + ' ms');
  // The end: the last frame, marked END.
  await page.click('#play');
  await page.waitForFunction(() => window.brickplay.ended, null, {timeout: 15000});
  await page.waitForSelector('#ended', {state: 'visible', timeout: 5000});
  assert.equal((await canvasHash(page)).hash, frames[frames.length - 1].display);
});

test('the replay view with ?trace gives brickplay-sim\'s line of every frame it shows, stepped, sought and jumped, on a shared case whose game closes itself', async (t) => {
  const text = readFileSync(path.join(here, '../replay/case-a.sim'), 'utf8');
  const lines = simTraceLines(text, recordedProgress(text)), frames = lines.map((l) => JSON.parse(l));
  const start = 2398;  // the display there holds a frame from before the focus went
  assert.notEqual(frames[start - 1].display, frames[start - 1].fb);
  const link = 'replay.html?trace&frame=' + start + '#replay=' + deflateRawSync(Buffer.from(text)).toString('base64url');
  const page = await replayPage(t, DESKTOP, link);
  assert.equal(await landed(page, 'the link\'s frame', start), frames[start - 1].display);
  await page.evaluate(() => { window.brickplay.trace = []; });
  const setup = (g) => frames[g - 1].gameState > 50 && frames[g - 1].gameState <= 60;
  const nextStage = (f) => {
    let g = f + 1;
    while (g < frames.length && !(setup(g) && !setup(g - 1))) ++g;
    return g;
  };
  const scrubTo = (n) => () => page.$eval('#scrub', (s, v) => {
    s.value = String(v);
    s.dispatchEvent(new Event('input'));
  }, n);
  const want = [];
  let f = start;
  for (const [what, next, act] of [
    ['a step', (g) => g + 1, () => page.keyboard.press('Period')],
    ['the step button', (g) => g + 1, () => page.click('#step')],
    ['5 s on', (g) => frameAfter(frames, g, 5000), () => page.keyboard.press('ArrowRight')],
    ['5 s back', (g) => frameAfter(frames, g, -5000), () => page.keyboard.press('ArrowLeft')],
    ['the next stage', nextStage, () => page.keyboard.press('KeyN')],
    ['Home', () => 1, () => page.keyboard.press('Home')],
    ['the scrubber', () => start, scrubTo(start)],
    ['the scrubber at its end', () => frames.length, scrubTo(frames.length)],
  ]) {
    f = next(f);
    await act();
    assert.equal(await landed(page, what, f), frames[f - 1].display, what + ': frame ' + f);
    want.push(f);
  }
  // The game closes itself a frame before its recording ends: the frames are the game's.
  assert.equal(await page.evaluate(() => window.brickplay.ended), true);
  assert.equal(await page.$eval('#scrub', (s) => s.max), String(frames.length));
  const trace = await page.evaluate(() => window.brickplay.trace);
  assert.deepEqual(trace.map((l) => JSON.parse(l).frame), want);
  for (const line of trace) assert.equal(line, lines[JSON.parse(line).frame - 1]);
});

test('the replay view sounds what brickplay-sim hears in the frames it plays at speed 1 and 8, none stepped or sought, and M silences it', async (t) => {
  const events = simFrameEvents(replayText, recordedProgress(replayText));
  const page = await replayPage(t);
  await openFile(page, 'stage1.sim', replayText);
  await page.waitForFunction(() => window.brickplay.opened > 0 && window.brickplay.frame > 0, null, {timeout: 15000});
  assert.equal(await page.evaluate(() => window.brickplay.audioState()), 'none', 'no audio before a tap or a key');
  await page.keyboard.press('Space');  // the first key starts the audio
  await page.waitForFunction(() => window.brickplay.audioState() === 'running', null, {timeout: 5000});
  const heard = () => page.evaluate(() => ({sounds: window.brickplay.sounds.slice(), frames: window.brickplay.soundFrames.slice()}));
  const pause = async () => {
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.brickplay.paused, null, {timeout: 5000});
    await page.waitForTimeout(100);  // the frame asked for before the pause arrives
  };
  await page.keyboard.press('Home');
  await landed(page, 'Home', 1);
  await page.evaluate(() => { window.brickplay.sounds.length = 0; window.brickplay.soundFrames.length = 0; });
  // Frame 2 has the button's sound, and a step plays it silently.
  await page.keyboard.press('Period');
  await landed(page, 'a step', 2);
  await page.keyboard.press('Period');
  await landed(page, 'a step', 3);
  assert.deepEqual(await heard(), {sounds: [], frames: []}, 'a stepped frame is silent');

  const reached = (n) => page.waitForFunction((f) => window.brickplay.frame >= f, n, {timeout: 15000});
  await page.keyboard.press('Space');
  await reached(40);
  await page.keyboard.press('8');
  await page.waitForFunction(() => window.brickplay.speed === 8, null, {timeout: 5000});
  await reached(330);
  await pause();
  const played = await heard();
  assert.equal(played.frames[0], 4, 'the frames played on from the step');
  assert.ok(played.frames.every((f, i) => f === 4 + i), 'frames played in a row');
  const want = events.filter((e) => played.frames.includes(e.frame)).map((e) => e.name);
  t.diagnostic(played.frames.length + ' frames played, ' + want.length + ' events: ' + want.join(' '));
  assert.ok(played.frames.length > 100 && want.includes('brick') && want.includes('banner'), 'frames ' + played.frames.length);
  assert.deepEqual(played.sounds, want, 'the view sounds the events of the frames it played');

  await page.keyboard.press('ArrowLeft');  // a seek is silent
  await page.waitForTimeout(300);
  assert.deepEqual(await heard(), played, 'a sought frame is silent');
  await page.keyboard.press('m');
  assert.equal(await page.evaluate(() => window.brickplay.muted), true);
  assert.equal(await page.getAttribute('#sound', 'aria-checked'), 'false');
  await page.keyboard.press('Space');
  await page.waitForFunction((n) => window.brickplay.soundFrames.length > n + 100, played.frames.length, {timeout: 5000});
  await pause();
  const muted = await heard();
  assert.ok(events.some((e) => muted.frames.slice(played.frames.length).includes(e.frame)), 'events in the muted frames');
  assert.equal(muted.sounds.length, played.sounds.length, 'nothing sounds while muted');
  await page.click('#sound');
  assert.equal(await page.evaluate(() => window.brickplay.muted), false);
});

// A standard gamepad in slot 0 that the page cannot tell from a real one:
// navigator.getGamepads gives a Gamepad of GamepadButtons, its buttons held
// as window.testPad.hold(button, down) says, its left stick where
// window.testPad.stick(x, y) puts it, and window.testPad.unplug() takes it out.
async function plugGamepad(context) {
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

test('in the replay view a gamepad\'s shoulder buttons halve and double the speed, from 1 to 8, and Start pauses and resumes', async (t) => {
  const frames = simTrace(replayText, recordedProgress(replayText));
  const page = await replayPage(t, DESKTOP, 'replay.html', plugGamepad);
  await openFile(page, 'stage1.sim', replayText);
  await page.waitForFunction((n) => window.brickplay.opened === n && window.brickplay.frame > 0, frames.length, {timeout: 15000});
  await page.keyboard.press('Space');
  // A press lasts a few refreshes, as a finger's does; the page reads the pad at each.
  const press = async (button) => {
    await page.evaluate((b) => window.testPad.hold(b, true), button);
    await page.waitForTimeout(100);
    await page.evaluate((b) => window.testPad.hold(b, false), button);
    await page.waitForTimeout(100);
  };
  for (const [button, speeds] of [[5, [2, 4, 8, 8]], [4, [4, 2, 1, 1]]]) {  // right shoulder, then left
    for (const speed of speeds) {
      await press(button);
      assert.equal(await page.evaluate(() => window.brickplay.speed), speed, 'button ' + button + ' gave the speed');
      assert.equal(await page.textContent('#speed'), 'x' + speed + ' paused');
    }
  }
  const from = await page.evaluate(() => window.brickplay.frame);
  await press(9);  // Start
  await page.waitForFunction((f) => !window.brickplay.paused && window.brickplay.frame > f + 5, from, {timeout: 5000});
  await press(9);
  const at = await page.evaluate(() => window.brickplay.paused && window.brickplay.frame);
  assert.ok(at > from, 'Start paused the replay at frame ' + at);
  assert.equal(await landed(page, 'Start\'s pause', at), frames[at - 1].display);
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.brickplay.frame), at, 'no frame ran while paused');
});

test('a replay link round-trips to the same script and opens at a frame; a damaged one says so and the view stays usable', async (t) => {
  const frames = simTrace(replayText, recordedProgress(replayText));
  const page = await replayPage(t);
  await openFile(page, 'stage1.sim', replayText);
  await page.waitForFunction(() => window.brickplay.frame > 0, null, {timeout: 15000});
  await page.click('#link');
  await page.waitForFunction(() => !document.getElementById('share').hidden);
  const link = await page.inputValue('#share');
  const m = /replay\.html#replay=([A-Za-z0-9_-]+)$/.exec(link);
  assert.ok(m, link.slice(0, 80));
  assert.equal(inflateRawSync(Buffer.from(m[1], 'base64url')).toString('utf8'), replayText);
  t.diagnostic('link: ' + link.length + ' characters for ' + replayText.length + ' bytes of recording');

  const phone = await replayPage(t, PHONE, link.slice(server.url.length).replace('replay.html#', 'replay.html?frame=600#'));
  assert.equal(await landed(phone, 'the link at frame 600', 600), frames[599].display);
  await phone.screenshot({path: path.join(outputs, 'replay-phone.png')});

  for (const fragment of ['#replay=AAAA', '#replay=not*base64', '#replay=' + m[1].slice(0, m[1].length / 2)]) {
    const damaged = await replayPage(t, DESKTOP, 'replay.html' + fragment);
    await damaged.waitForFunction(() => window.brickplay.error, null, {timeout: 15000});
    assert.match(await damaged.evaluate(() => window.brickplay.error), /^This replay link is damaged: /);
    assert.equal(await damaged.isVisible('#notice'), true);
    await openFile(damaged, 'stage1.sim', replayText);
    await damaged.waitForFunction(() => window.brickplay.frame > 0 && !window.brickplay.error, null, {timeout: 15000});
  }
});

test('bad recordings in the replay view are one line naming the file and the line', async (t) => {
  const page = await replayPage(t);
  const cases = [
    ['word.sim', 'frames 3\njump 1\n', /^word\.sim:2: unknown command 'jump'/],
    ['cut.sim', 'frames 3\ntap 10 20\nfram', /^cut\.sim:3: the recording is cut short in the middle of this line \(truncated\)$/],
    ['long.sim', 'frames 600000\nframes 400001\n', /^long\.sim:2: the recording runs more than the 1000000 frames a replay takes$/],
  ];
  for (const [name, text, said] of cases) {
    await openFile(page, name, text);
    await page.waitForFunction(() => window.brickplay.error, null, {timeout: 15000});
    assert.match(await page.evaluate(() => window.brickplay.error), said);
    assert.ok(!(await page.evaluate(() => window.brickplay.error)).includes('\n'));
  }
  // A recording dropped on the page opens as one chosen with the button.
  const dropped = await page.evaluateHandle((text) => {
    const d = new DataTransfer();
    d.items.add(new File([text], 'stage1.sim', {type: 'text/plain'}));
    return d;
  }, replayText);
  await page.dispatchEvent('#stage', 'drop', {dataTransfer: dropped});
  await page.waitForFunction(() => window.brickplay.frame > 0 && !window.brickplay.error, null, {timeout: 15000});
  assert.equal(await page.evaluate(() => window.brickplay.opened), simTrace(replayText, recordedProgress(replayText)).length);
  // A recording whose recorder stopped in its last line, without the end
  // mark its header promises, plays what it holds and says so.
  const promise = "# a recording ends with the line '# end of session'; without it, it was cut short\n";
  await openFile(page, 'stopped.sim', promise + 'frames 30\ntap 10 20\nframes 20\nta');
  await page.waitForFunction(() => window.brickplay.opened === 50 && window.brickplay.error, null, {timeout: 15000});
  assert.equal(await page.evaluate(() => window.brickplay.error),
               'stopped.sim: the recording was cut short after line 4; replaying what it holds');
});

// A recording's bytes are checked as bytes, as the simulator and the
// desktop check a file: bytes that are not UTF-8 are neither counted three
// times nor refused, and a name's letters are not counted at all.
test('the replay view checks a recording\'s raw bytes, opened, dropped or linked', async (t) => {
  const page = await replayPage(t);
  const junk = (n) => Buffer.alloc(n, 0xff);
  const lines = (count) => Buffer.concat(Array.from({length: count}, () => Buffer.concat([Buffer.from('# '), junk(1000), Buffer.from('\n')])));
  const frames = Buffer.from('frames 3\n');
  const cases = [
    ['ff.sim', Buffer.concat([Buffer.from('# '), junk(2000), Buffer.from('\n'), frames])],
    ['three.sim', Buffer.concat([lines(3 << 10), frames])],
    ['größe ü.sim', (() => {
      const body = lines(8 << 10);  // blank lines to exactly the most a replay takes
      return Buffer.concat([body, Buffer.alloc((8 << 20) - body.length - frames.length, 0x0a), frames]);
    })()],
  ];
  assert.equal(cases[2][1].length, 8 << 20);
  for (const [name, bytes] of cases) {
    await page.setInputFiles('#file', {name, mimeType: 'text/plain', buffer: bytes});
    await page.waitForFunction(() => window.brickplay.opened === 3 || window.brickplay.error, null, {timeout: 15000});
    assert.deepEqual(await page.evaluate(() => [window.brickplay.opened, window.brickplay.error]), [3, null], name);
    await page.evaluate(() => { window.brickplay.opened = 0; });
  }
  // Dropped: one byte past the most is refused by its byte count.
  const over = Buffer.concat([cases[2][1], Buffer.from(' ')]);
  const dropped = await page.evaluateHandle(([name, data]) => {
    const d = new DataTransfer();
    d.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
    return d;
  }, ['ü.sim', over.toString('base64')]);
  await page.dispatchEvent('#stage', 'drop', {dataTransfer: dropped});
  await page.waitForFunction(() => window.brickplay.error, null, {timeout: 15000});
  assert.equal(await page.evaluate(() => window.brickplay.error), 'ü.sim: the recording is 8388609 bytes, more than the 8388608 a replay takes');
  // Linked: bytes that are not UTF-8 inflate and open as they are.
  const link = await replayPage(t, DESKTOP, 'replay.html#replay=' + deflateRawSync(cases[0][1]).toString('base64url'));
  await link.waitForFunction(() => window.brickplay.opened === 3 || window.brickplay.error, null, {timeout: 15000});
  assert.deepEqual(await link.evaluate(() => [window.brickplay.opened, window.brickplay.error]), [3, null]);
});

test('a million frames from a 37-character link: the view stays responsive, shows how far it has read, and takes another recording meanwhile', async (t) => {
  const fragment = '#replay=' + deflateRawSync(Buffer.from('frames 1000000\n')).toString('base64url');
  const page = await replayPage(t, DESKTOP, 'replay.html' + fragment);
  await page.waitForFunction(() => window.brickplay.readThrough > 0, null, {timeout: 15000});
  let last = 0;
  for (let i = 0; i < 4; ++i) {
    const asked = Date.now();
    const [read, shown] = await page.evaluate(() => [window.brickplay.readThrough, document.getElementById('position').textContent]);
    assert.ok(Date.now() - asked < 2000, 'the page took ' + (Date.now() - asked) + ' ms to answer');
    assert.ok(read > last, 'no progress: ' + read);
    assert.match(shown, /^Reading the replay: \d+% \(\d+\/1000000\)$/);
    last = read;
    await page.waitForTimeout(300);
  }
  assert.ok(last < 1000000, 'read through already');
  await openFile(page, 'stage1.sim', replayText);
  await page.waitForFunction(() => window.brickplay.frame > 0 && window.brickplay.opened < 1000000, null, {timeout: 15000});
  assert.equal(await page.evaluate(() => window.brickplay.error), null);
});

test('?frame is a frame number from 1 within the game, and a game that ends before its first frame is said', async (t) => {
  const fragment = '#replay=' + deflateRawSync(Buffer.from('frames 3000\n')).toString('base64url');
  const cases = [
    ['0', "?frame needs a frame number from 1, not '0'"], ['-5', "?frame needs a frame number from 1, not '-5'"],
    ['1e3', "?frame needs a frame number from 1, not '1e3'"], ['', "?frame needs a frame number from 1, not ''"],
    ['99999999999', '?frame=99999999999: the recording has 3000 frames'],
  ];
  for (const [at, said] of cases) {
    const page = await replayPage(t, DESKTOP, 'replay.html?frame=' + at + fragment);
    await page.waitForFunction(() => window.brickplay.error, null, {timeout: 15000});
    assert.equal(await page.evaluate(() => window.brickplay.error), said, at);
    assert.equal(await page.evaluate(() => window.brickplay.frame), 0, at);
    await page.context().close();
  }
  const page = await replayPage(t);
  await openFile(page, 'closed.sim', 'close\nframes 3\n');
  await page.waitForFunction(() => window.brickplay.error, null, {timeout: 15000});
  assert.equal(await page.evaluate(() => window.brickplay.error),
               'closed.sim: the game ends before its first frame; there is nothing to show');
  assert.equal(await page.textContent('#position'), 'No replay open');
});

test('a gamepad in the page: the stick moves the cursor, A taps at it, B launches, Start pauses, unplugging lets go', async (t) => {
  const context = await browser.newContext(DESKTOP);
  t.after(() => context.close());
  await plugGamepad(context);
  const page = await openGame(context, server.url);
  await waitFrame(page, 'the title', title);
  const hold = (button, down) => page.evaluate(([b, d]) => window.testPad.hold(b, d), [button, down]);
  // The overlay's white pixels: the cursor is drawn there, never on the game's canvas.
  const overlayWhite = () => page.evaluate(() => {
    const d = document.getElementById('overlay').getContext('2d').getImageData(0, 0, 240, 320).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += d[i + 3] && d[i] === 255 ? 1 : 0;
    return n;
  });
  assert.equal(await overlayWhite(), 0, 'no cursor before the pad is used');

  // The stylus at START, then the stick pushes the cursor a little right of it.
  const start = await pagePoint(page, BUTTON.start);
  await page.mouse.move(start.x, start.y);
  await waitFrame(page, 'the stylus at START', (f) => f.stylusMoveX === BUTTON.start[0]);
  await page.evaluate(() => window.testPad.stick(0.6, 0));
  const moved = await waitFrame(page, 'the stick moving the stylus', (f) => f.stylusMoveX >= BUTTON.start[0] + 6);
  await page.evaluate(() => window.testPad.stick(0.1, 0));  // inside the dead zone
  assert.ok(moved.stylusMoveX < BUTTON.start[0] + 40);
  await page.waitForFunction(() => document.getElementById('overlay').getContext('2d').getImageData(0, 0, 240, 320)
    .data.some((v, i) => i % 4 === 3 && v), null, {timeout: 5000});
  assert.ok(await overlayWhite() > 0, 'the cursor is drawn over the picture');

  await hold(0, true);  // A taps at the cursor
  const tapped = await waitFrame(page, 'the tap on START', (f) => f.tapY === BUTTON.start[1] - 20);
  assert.ok(tapped.tapX >= BUTTON.start[0] + 6, 'the tap was at the cursor: ' + tapped.tapX);
  await hold(0, false);
  await waitFrame(page, 'play in stage 1', playing);

  await hold(1, true);  // B is button A: it launches
  await waitFrame(page, 'the ball launched by B', (f) => f.buttonA === 1 && f.ballState === 1);
  await hold(1, false);
  await waitFrame(page, 'B let go', (f) => f.buttonA === 0);

  await hold(9, true);  // Start pauses
  await page.waitForFunction(() => window.brickplay.paused, null, {timeout: 5000});
  await hold(9, false);
  await page.waitForTimeout(100);
  await hold(9, true);
  await page.waitForFunction(() => !window.brickplay.paused, null, {timeout: 5000});
  await hold(9, false);

  await hold(1, true);
  await waitFrame(page, 'B held', (f) => f.buttonA === 1);
  await page.evaluate(() => window.testPad.unplug());
  await waitFrame(page, 'B let go when the pad went', (f) => f.buttonA === 0);
  assert.ok(!page.consoleMessages.some((m) => m.startsWith('pageerror')), page.consoleMessages.join('\n'));
});

// White pixels of the page's overlay canvas in display rows from..to-1: the
// host core's drawing over the picture, never on the game's canvas.
function overlayWhiteRows(page, from, to) {
  return page.evaluate(([from, to]) => {
    const d = document.getElementById('overlay').getContext('2d').getImageData(0, from, 240, to - from).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += d[i + 3] && d[i] === 255 ? 1 : 0;
    return n;
  }, [from, to]);
}
const HINT_ROWS = [200, 217], NOTICE_ROWS = [34, 67];

test('the launch hint shows over the picture while the ball waits in a player\'s first games, counted in the page\'s storage', async (t) => {
  const page = await game(t);
  assert.equal(await page.evaluate(() => localStorage.getItem('brickplay:launched-games')), null);
  await waitFrame(page, 'the title', title);
  await logSpoken(page);
  await click(page, 'start');
  await waitFrame(page, 'play in stage 1', playing);
  await spokenWords(page, 'UP, SPACE OR RIGHT CLICK TO LAUNCH', 'while the ball waits');
  await page.waitForFunction(() => {
    const d = document.getElementById('overlay').getContext('2d').getImageData(0, 200, 240, 17).data;
    return d.some((v, i) => i % 4 === 0 && v === 255 && d[i + 3]);
  }, null, {timeout: 10000});
  // The game's canvas holds the game's frame alone.
  const shown = await canvasHash(page);
  assert.equal(shown.hash, (await traceFrames(page))[shown.frame - 1].display, 'the hint is not in the frame');
  await page.keyboard.down('ArrowUp');
  await waitFrame(page, 'the ball in flight', (f) => f.ballState === 1);
  await page.keyboard.up('ArrowUp');
  await page.waitForFunction(() => localStorage.getItem('brickplay:launched-games') === '1', null, {timeout: 5000});
  assert.equal(await overlayWhiteRows(page, ...HINT_ROWS), 0, 'the hint went with the launch');
  await spokenWords(page, '', 'after the launch');
  // Written once when the hint came and once when it went, not at every frame between.
  assert.deepEqual(await page.evaluate(() => window.spokenLog), ['UP, SPACE OR RIGHT CLICK TO LAUNCH', '']);
  assert.doesNotMatch(await page.evaluate(() => Module.UTF8ToString(Module._brickplay_recording())), /LAUNCH/);

  // After three games with a launch, no hint: a second page, the ball waiting past the hint's time.
  await page.evaluate(() => localStorage.setItem('brickplay:launched-games', '3'));
  await page.reload();
  await waitFrame(page, 'the title', title);
  await click(page, 'start');
  const waited = await waitFrame(page, 'play in stage 1', playing);
  await waitFrame(page, 'the ball waiting 5 s', (f) => f.ballState === 0 && f.tick > waited.tick + 5000, 20000);
  assert.equal(await overlayWhiteRows(page, ...HINT_ROWS), 0, 'no hint after three games');
});

test('M shows SOUND OFF, then SOUND ON, over the picture for a moment', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  assert.equal(await overlayWhiteRows(page, ...NOTICE_ROWS), 0);
  assert.equal(await page.textContent('#spoken'), '', 'nothing over the title');
  for (const muted of [true, false]) {
    await page.keyboard.press('m');
    assert.equal(await page.evaluate(() => window.brickplay.muted), muted);
    await spokenWords(page, muted ? 'SOUND OFF' : 'SOUND ON', 'after M');
    await page.waitForFunction(([from, to]) => {
      const d = document.getElementById('overlay').getContext('2d').getImageData(0, from, 240, to - from).data;
      return d.some((v, i) => i % 4 === 0 && v === 255 && d[i + 3]);
    }, NOTICE_ROWS, {timeout: 5000});
    const shown = await canvasHash(page);
    assert.equal(shown.hash, (await traceFrames(page))[shown.frame - 1].display, 'the notice is not in the frame');
    // It runs out by itself.
    await page.waitForFunction(([from, to]) => {
      const d = document.getElementById('overlay').getContext('2d').getImageData(0, from, 240, to - from).data;
      return !d.some((v, i) => i % 4 === 3 && v);
    }, NOTICE_ROWS, {timeout: 5000});
    await spokenWords(page, '', 'once the notice ran out');
  }
});

test('on a phone a long press on the play surface is button A, held until the finger lifts', async (t) => {
  const page = await game(t, PHONE);
  const cdp = await page.context_.newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: p ? [{x: p.x, y: p.y}] : []});
  await waitFrame(page, 'the title', title);
  await touch('touchStart', await pagePoint(page, BUTTON.start));
  await touch('touchEnd');
  await waitFrame(page, 'play in stage 1', playing);
  await touch('touchStart', await pagePoint(page, [120, 150]));
  await waitFrame(page, 'button A from the long press', (f) => f.buttonA === 1 && f.ballState === 1);
  await touch('touchEnd');
  await waitFrame(page, 'button A let go', (f) => f.buttonA === 0);
});

// The page hidden during a game: the saved game goes into IndexedDB.
async function hideAndKeep(page) {
  const before = await page.evaluate(() => window.brickplay.savedGames);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction((n) => window.brickplay.savedGames > n, before, {timeout: 5000});
}

function savedRecord(page) {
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

function putRecord(page, bytes) {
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

test('a game hidden in stage 1 resumes after a reload at that frame, paused, once, and its recording replays the whole game', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  await click(page, 'start');
  await waitFrame(page, 'play in stage 1', playing);
  await mouseDrag(page, 250, 120, 70);
  await page.keyboard.down('ArrowUp');
  await waitFrame(page, 'the ball in flight', (f) => f.ballState === 1);
  await page.keyboard.up('ArrowUp');
  await page.waitForTimeout(200);
  await hideAndKeep(page);
  const first = await traceFrames(page);
  const saved = await savedRecord(page);
  assert.ok(saved && saved.length > 240 * 320 * 2, 'no saved game in IndexedDB');
  assert.equal(Buffer.from(saved.slice(0, 16)).toString('latin1'), 'BRICKPLAY-SAVE\r\n');

  await page.reload();
  await page.waitForFunction(() => window.brickplay && window.brickplay.ready && window.brickplay.paused, null, {timeout: 15000});
  assert.equal(await page.textContent('#paused span'), 'GAME RESUMED');
  assert.match(await page.textContent('#paused small'), /TO PLAY/);
  await page.waitForTimeout(300);
  assert.deepEqual(await traceFrames(page), [], 'frames ran before the game was played on');
  const shown = await canvasHash(page);
  assert.equal(shown.hash, first[first.length - 1].display, 'the canvas shows the saved frame');
  await page.waitForFunction(() => new Promise((resolve) => {
    const r = indexedDB.open('brickplay', 1);
    r.onsuccess = () => {
      const g = r.result.transaction('saved-game').objectStore('saved-game').count();
      g.onsuccess = () => { r.result.close(); resolve(g.result === 0); };
    };
  }), null, {timeout: 5000});

  await click(page, [10, 10]);  // plays on without a tap
  await mouseDrag(page, 250, 70, 170);
  await page.waitForTimeout(300);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
  const script = readFileSync(await download.path(), 'utf8');
  writeFileSync(path.join(outputs, 'browser-resumed-session.sim'), script);
  const live = first.concat(await traceFrames(page));
  const replay = simTrace(script, recordedProgress(script));
  assert.ok(replay.length > first.length + 10, 'the recording has ' + replay.length + ' frames, the first page ' + first.length);
  for (let i = 0; i < replay.length; ++i) {
    const {tick: a, frame: b, ...want} = live[i], {tick: c, frame: d, ...got} = replay[i];
    assert.deepEqual(got, want, 'frame ' + (i + 1) + ' differs (the resume came after frame ' + first.length + ')');
  }
});

test('a damaged or foreign saved game is refused in one notice and the game starts afresh; ?no-resume leaves it', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  await click(page, 'start');
  await waitFrame(page, 'play in stage 1', playing);
  await hideAndKeep(page);
  const good = await savedRecord(page);

  await page.goto(server.url + '?trace&no-resume');
  await page.waitForFunction(() => window.brickplay && window.brickplay.ready);
  await waitFrame(page, 'the title with ?no-resume', title);
  assert.deepEqual(await savedRecord(page), good, '?no-resume changed the saved game');

  const damaged = good.slice();
  damaged[damaged.length - 5] ^= 0x20;
  for (const [name, bytes, says] of [['damaged', damaged, /checksum/], ['cut short', good.slice(0, 100), /cut short/],
                                     ['foreign', [...Buffer.from('not a saved game at all')], /not a saved game/]]) {
    await putRecord(page, bytes);
    await page.goto(server.url + '?trace');
    await page.waitForFunction(() => window.brickplay && window.brickplay.ready);
    await page.waitForSelector('#notice.shown', {timeout: 5000});
    const text = await page.textContent('#notice');
    assert.match(text, says, name + ': ' + text);
    assert.match(text, /refused/, name);
    await page.click('#notice button');
    await waitFrame(page, 'the title after a ' + name + ' saved game', title);
    assert.equal(await savedRecord(page), null, 'the refused ' + name + ' saved game is still kept');
  }
});
