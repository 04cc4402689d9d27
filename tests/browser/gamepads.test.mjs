// Gamepads on both pages, through a standard gamepad the page cannot tell
// from a real one.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {BUTTON, openGame, pagePoint, recordedProgress, simTrace, waitFrame} from './harness.mjs';
import {shareBrowser, DESKTOP, game, title, playing, replayText, replayPage, landed, openFile, plugGamepad, server, browser} from './pages.mjs';

shareBrowser();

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
