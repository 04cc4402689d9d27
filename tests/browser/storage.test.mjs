// The game page's storage: the progress file's bytes in localStorage, kept
// whole, read back after a reload, and a page that runs on without it; the
// game in progress kept in IndexedDB and resumed.
import assert from 'node:assert/strict';
import {readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {BUTTON, canvasHash, click, openGame, outputs, progressHex, recordedProgress, simTrace, traceFrames, waitFrame} from './harness.mjs';
import {shareBrowser, DESKTOP, game, title, playing, mouseDrag, STORAGE_KEY, hideAndKeep, savedRecord, putRecord, server, browser} from './pages.mjs';

shareBrowser();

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

  // A game saved while the page was hidden, which ends here instead: the
  // record goes, so the next load does not bring it back.
  await putRecord(page, good);
  await click(page, 'exit');
  await page.waitForFunction(() => window.brickplay.ended);
  await page.waitForFunction(() => new Promise((resolve) => {
    const r = indexedDB.open('brickplay', 1);
    r.onsuccess = () => {
      const g = r.result.transaction('saved-game').objectStore('saved-game').count();
      g.onsuccess = () => { r.result.close(); resolve(g.result === 0); };
    };
  }), null, {timeout: 5000});
});
