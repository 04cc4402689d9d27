// The replay page (replay.html): a recording played by the replay module on
// the headless backend, so every frame it lands on must show the simulator's
// display for that frame; its sound, its links and the recordings it refuses.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {deflateRawSync, inflateRawSync} from 'node:zlib';

import {canvasHash, click, outputs, recordedProgress, simFrameEvents, simTrace, simTraceLines, waitFrame} from './harness.mjs';
import {shareBrowser, DESKTOP, PHONE, game, title, replayText, frameAfter, nextStage, replayPage, landed, openFile, server} from './pages.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

shareBrowser();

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
  // 5 s on and back again is the frame left (535 went to 727 and back to 534).
  const left = f;
  f = await check('5 s on from there', frameAfter(frames, f, 5000), () => page.keyboard.press('ArrowRight'));
  f = await check('and back', left, () => page.keyboard.press('ArrowLeft'));
  f = await check('the scrubber', 700, () => page.$eval('#scrub', (s) => {
    s.value = '700';
    s.dispatchEvent(new Event('input'));
  }));
  f = await check('the next stage', nextStage(frames, f), () => page.keyboard.press('KeyN'));
  // From frame 1 N shows stage 1's play, not the title's last frame.
  f = await check('Home again', 1, () => page.keyboard.press('Home'));
  f = await check('the first stage', nextStage(frames, 1), () => page.keyboard.press('KeyN'));
  assert.ok(f > 30, 'N from frame 1 went to frame ' + f);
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
    ['the next stage', (g) => nextStage(frames, g), () => page.keyboard.press('KeyN')],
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
  // Said on the page, not only in the console, while it plays.
  await page.waitForSelector('#notice', {state: 'visible', timeout: 5000});
  assert.equal(await page.$eval('#notice', (n) => n.textContent),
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

test('the game page leads to the replay view, and a recording dropped on it opens there', async (t) => {
  const page = await game(t, DESKTOP);
  await waitFrame(page, 'the title', title);
  assert.match(await page.getAttribute('#replays', 'href'), /^replay\.html$/);
  const recording = 'frames 3\n';
  const dropped = await page.evaluateHandle((text) => {
    const d = new DataTransfer();
    d.items.add(new File([text], 'dropped.sim'));
    return d;
  }, recording);
  await page.dispatchEvent('#stage', 'drop', {dataTransfer: dropped});
  await page.waitForURL(/\/replay\.html#replay=/, {timeout: 10000});
  assert.equal(inflateRawSync(Buffer.from(page.url().split('#replay=')[1], 'base64url')).toString('utf8'), recording);
  await page.waitForFunction(() => window.brickplay.opened === 3 || window.brickplay.error, null, {timeout: 15000});
  assert.deepEqual(await page.evaluate(() => [window.brickplay.opened, window.brickplay.error]), [3, null]);
});

test('the replay view shows the game page\'s scale in the same window, its controls beside or below as there; with none open they are disabled', async (t) => {
  const link = 'replay.html#replay=' + deflateRawSync(Buffer.from('frames 30\n')).toString('base64url');
  // The picture's scale in device pixels, and whether the controls stand beside it.
  const shown = (page, controls) => page.evaluate((sel) => {
    const r = document.getElementById('screen').getBoundingClientRect(), c = document.querySelector(sel).getBoundingClientRect();
    return {scale: Math.round(r.width * devicePixelRatio / 240 * 1000) / 1000, beside: c.top <= 0 && c.left > 0,
            inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.01 && r.bottom <= innerHeight + 0.01};
  }, controls);
  for (const [width, height, dpr, scale] of [[1280, 800, 1, 2], [1920, 1080, 1, 3], [740, 360, 3, 3], [390, 844, 3, 4]]) {
    const options = {viewport: {width, height}, deviceScaleFactor: dpr};
    const page = await game(t, options);
    const replay = await replayPage(t, options, link);
    await replay.waitForFunction(() => window.brickplay.opened > 0, null, {timeout: 15000});
    const a = await shown(page, '#controls'), b = await shown(replay, '#panel');
    const where = width + ' x ' + height + ' at ' + dpr;
    assert.deepEqual(b, a, 'the replay view against the game page at ' + where);
    assert.deepEqual(a, {scale, beside: width * 4 >= height * 3, inside: true}, 'the game page at ' + where);
    await page.context_.close();
  }
  // On a phone held upright the row of controls fits its band whole.
  const phone = await replayPage(t, PHONE, link);
  assert.ok(await phone.evaluate(() => {
    const row = document.getElementById('buttons');
    return row.scrollWidth <= row.clientWidth;
  }), 'the replay controls do not fit a phone\'s width');
  const empty = await replayPage(t);
  assert.deepEqual(await empty.evaluate(() => ['scrub', 'play', 'step', 'faster', 'link', 'open'].map((id) => document.getElementById(id).disabled)),
                   [true, true, true, true, true, false]);
});
