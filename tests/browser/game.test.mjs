// The game page in a real Chromium: what it shows, read back from the canvas
// and hashed as the simulator hashes the display; input by mouse, keys and
// touch; the pause and the focus; the pacing; the recording's replay in
// brickplay-sim; the sound; the offline copy; the words over the picture.
import assert from 'node:assert/strict';
import {readFileSync, readdirSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import {gzipSync, inflateRawSync} from 'node:zlib';

import {BUTTON, canvasHash, click, openGame, outputs, pagePoint, progressHex, recordedProgress, simEvents, simTrace, site, startServer, traceFrames, waitFrame} from './harness.mjs';
import {shareBrowser, DESKTOP, PHONE, game, title, playing, mouseDrag, frameCount, spokenWords, logSpoken, checkCrisp, STORAGE_KEY, measure, overlayWhiteRows, HINT_ROWS, NOTICE_ROWS, server, browser} from './pages.mjs';

shareBrowser();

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

test('a still screen goes to the canvas once; a frame that changes goes to it', async (t) => {
  const page = await game(t);
  const first = await waitFrame(page, 'the title', title);
  await page.evaluate(() => {
    window.shownFrames = 0;
    const show = window.Module.page.show;
    window.Module.page.show = (frame) => {
      window.shownFrames += 1;
      show(frame);
    };
  });
  await waitFrame(page, '30 more title frames', (f) => title(f) && f.frame >= first.frame + 30);
  assert.equal(await page.evaluate(() => window.shownFrames), 0, 'the title, unchanged, is not sent again');
  const still = await canvasHash(page);
  assert.equal(still.hash, (await traceFrames(page))[still.frame - 1].display, 'the canvas still shows the title');

  await click(page, 'start');
  await waitFrame(page, 'stage 1 in play', playing);
  await mouseDrag(page, 250, 150, 60);
  assert.ok(await page.evaluate(() => window.shownFrames) > 1, 'the screens after the title, and the paddle moving, are shown');
  const moved = await canvasHash(page);
  assert.equal(moved.hash, (await traceFrames(page))[moved.frame - 1].display, 'the canvas shows the last frame');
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
  // Its three buttons stand in one row, their middles level.
  const middles = await page.evaluate(() => [...document.querySelectorAll('#notice .control')].map((b) => {
    const r = b.getBoundingClientRect();
    return Math.round(r.top + r.height / 2);
  }));
  assert.equal(middles.length, 3);
  assert.ok(middles.every((m) => m === middles[0]), 'the notice\'s buttons are not level: ' + middles);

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

test('?runahead=1 shows the frame after the game\'s, and the recording replays frame for frame, noting it', async (t) => {
  const page = await game(t, DESKTOP, {query: 'trace&runahead=1'});
  await waitFrame(page, 'the title', title);
  await click(page, 'start');
  await waitFrame(page, 'play in stage 1', playing);
  await page.keyboard.down('ArrowUp');
  await waitFrame(page, 'the ball in flight', (f) => f.ballState === 1);
  await page.keyboard.up('ArrowUp');
  // The input holds still from here: each picture is the one the game's next frame makes.
  await page.waitForTimeout(100);
  const shown = [];
  for (let i = 0; i < 8; ++i) {
    shown.push(await canvasHash(page));
    await page.waitForTimeout(60);
  }
  const script = await page.evaluate(() => Module.UTF8ToString(Module._brickplay_recording()));
  assert.match(script, /^# run-ahead: the picture led the game by 1 frame$/m);
  const replay = simTrace(script, recordedProgress(script));
  const live = await traceFrames(page);
  assert.ok(replay.length > shown[shown.length - 1].frame + 1, 'the recording ends before the pictures read');
  for (let i = 0; i < replay.length; ++i) {
    const {tick: a, ...want} = live[i], {tick: b, ...got} = replay[i];
    assert.deepEqual(got, want, 'frame ' + (i + 1) + ' differs');
  }
  let ahead = 0;
  for (const s of shown) {
    assert.equal(s.hash, replay[s.frame].display, 'after frame ' + s.frame + ' the canvas shows another frame than ' + (s.frame + 1));
    if (s.hash !== replay[s.frame - 1].display) ++ahead;
  }
  assert.ok(ahead >= 4, 'the pictures were the game\'s own frames, not the ones after');
  // Only 1 or 2: anything else is refused as ?device= is.
  const bad = await game(t, DESKTOP, {query: 'trace&runahead=3'});
  await bad.waitForFunction(() => window.brickplay.ended, null, {timeout: 5000});
  assert.match(await bad.textContent('#notice'), /^BrickPlay: \?runahead= needs 1 or 2 frames\./);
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
  // The pause dims the hint with the picture, as the windowed hosts' pause does.
  const band = await page.evaluate(() => {
    const r = document.getElementById('overlay').getBoundingClientRect();
    return {x: r.left, y: r.top + 200 * r.height / 320, width: r.width, height: 17 * r.height / 320};
  });
  const bright = async () => page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height), g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += d[i] > 240 && d[i + 1] > 240 && d[i + 2] > 240 ? 1 : 0;
    return n;
  }, (await page.screenshot({clip: band})).toString('base64'));
  assert.ok(await bright() > 50, 'the hint is not white on the screen');
  await page.keyboard.press('p');
  await page.waitForFunction(() => !document.getElementById('paused').hidden, null, {timeout: 5000});
  assert.equal(await bright(), 0, 'the hint stays bright over the pause');
  await page.keyboard.press('p');
  await page.waitForFunction(() => document.getElementById('paused').hidden, null, {timeout: 5000});
  await page.keyboard.down('ArrowUp');
  await waitFrame(page, 'the ball in flight', (f) => f.ballState === 1);
  await page.keyboard.up('ArrowUp');
  await page.waitForFunction(() => localStorage.getItem('brickplay:launched-games') === '1', null, {timeout: 5000});
  assert.equal(await overlayWhiteRows(page, ...HINT_ROWS), 0, 'the hint went with the launch');
  await spokenWords(page, '', 'after the launch');
  // Written when the hint came, paused and resumed over it and when it went, not at every frame between.
  assert.deepEqual(await page.evaluate(() => window.spokenLog),
                   ['UP, SPACE OR RIGHT CLICK TO LAUNCH', 'PAUSED. P OR CLICK TO PLAY. UP, SPACE OR RIGHT CLICK TO LAUNCH',
                    'UP, SPACE OR RIGHT CLICK TO LAUNCH', '']);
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

// The game on a phone, START touched: the page in stage 1's play, and a
// touch through the DevTools protocol (type, point or none).
async function phoneInPlay(t) {
  const page = await game(t, PHONE);
  const cdp = await page.context_.newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: p ? [{x: p.x, y: p.y}] : []});
  await waitFrame(page, 'the title', title);
  await touch('touchStart', await pagePoint(page, BUTTON.start));
  await touch('touchEnd');
  await waitFrame(page, 'play in stage 1', playing);
  return {page, touch};
}

test('on a phone a long press on the play surface is button A, held until the finger lifts', async (t) => {
  const {page, touch} = await phoneInPlay(t);
  await touch('touchStart', await pagePoint(page, [120, 150]));
  await waitFrame(page, 'button A from the long press', (f) => f.buttonA === 1 && f.ballState === 1);
  await touch('touchEnd');
  await waitFrame(page, 'button A let go', (f) => f.buttonA === 0);
});

test('a press and release between two frames is held for one frame: a key, Launch on a phone and the right button; the recording says so', async (t) => {
  const {page, touch} = await phoneInPlay(t);
  // Down and up in one task, as a quick tap of the thumb is.
  const launch = await page.evaluate(() => {
    const r = document.getElementById('launch').getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  let n = await frameCount(page);
  await Promise.all([touch('touchStart', launch), touch('touchEnd')]);
  await waitFrame(page, 'the quick Launch tap launching the ball', (f) => f.frame > n && f.buttonA === 1 && f.ballState === 1);
  const quick = (type) => page.evaluate((type) => {
    for (const kind of type === 'key' ? ['keydown', 'keyup'] : ['pointerdown', 'pointerup']) {
      if (type === 'key') document.dispatchEvent(new KeyboardEvent(kind, {key: ' ', code: 'Space', keyCode: 32, bubbles: true}));
      else document.getElementById('stage').dispatchEvent(new PointerEvent(kind, {button: 2, buttons: kind === 'pointerdown' ? 2 : 0, pointerType: 'mouse', isPrimary: true, bubbles: true}));
    }
  }, type);
  // A frame due before an event may run after it came in; a few presses
  // each way meet that case.
  for (let round = 0; round < 4; ++round)
    for (const what of ['key', 'right button']) {
      n = await frameCount(page);
      await quick(what === 'key' ? 'key' : 'button');
      const held = await waitFrame(page, 'button A held a frame after a quick ' + what, (f) => f.frame > n && f.buttonA === 1);
      await waitFrame(page, 'button A let go after the quick ' + what, (f) => f.frame > held.frame && f.buttonA === 0);
      await page.waitForTimeout(10 * round);
    }
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
  const script = readFileSync(await download.path(), 'utf8');
  assert.equal([...script.matchAll(/^buttona down\nframes 1\nbuttona up$/gm)].length, 9, 'nine presses of one frame each:\n' + script);
});

test('a game that ends shows its final score over the picture for a moment, never in the frame', async (t) => {
  const page = await game(t);
  await waitFrame(page, 'the title', title);
  await click(page, 'start');
  await waitFrame(page, 'play in stage 1', playing);
  await page.keyboard.press('ArrowUp');
  await waitFrame(page, 'a brick broken', (f) => f.score !== '00000', 30000);
  await click(page, [26, 275]);  // the quit icon
  const dialog = await waitFrame(page, 'the quit dialog', (f) => f.quitDialog === 1);
  await click(page, [75, 180]);  // YES
  const back = await waitFrame(page, 'the title after YES', (f) => f.frame > dialog.frame && f.gameState === -1);
  // The score the last play frame showed (the quit clears it in the frame it leaves).
  const score = (await traceFrames(page))[back.frame - 2].score;
  assert.notEqual(score, '00000');
  await spokenWords(page, 'FINAL SCORE ' + score, 'after YES');
  assert.ok(await overlayWhiteRows(page, ...NOTICE_ROWS) > 100, 'no final score over the picture');
  const shown = await canvasHash(page);
  assert.equal(shown.hash, (await traceFrames(page))[shown.frame - 1].display, 'the notice is not in the frame');
  await page.waitForFunction(([from, to]) => {
    const d = document.getElementById('overlay').getContext('2d').getImageData(0, from, 240, to - from).data;
    return !d.some((v, i) => i % 4 === 3 && v);
  }, NOTICE_ROWS, {timeout: 6000});
});
