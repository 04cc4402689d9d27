// The pages for every player: the controls' size, names and focus, and
// axe-core's rules on both pages (Lighthouse's audit is lighthouse.mjs).
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {test} from 'node:test';

import {traceFrames, waitFrame} from './harness.mjs';
import {shareBrowser, DESKTOP, PHONE, game, title, replayPage, replayText, openFile, landed} from './pages.mjs';

shareBrowser();

test('the controls: 44 x 44 or more, named, reached with Tab and a visible focus; Space presses the focused one', async (t) => {
  for (const options of [DESKTOP, PHONE]) {
    const page = await game(t, options);
    await waitFrame(page, 'the title', title);
    const controls = await page.evaluate(() => [...document.querySelectorAll('#controls .control')].map((b) => {
      const r = b.getBoundingClientRect();
      return {id: b.id, text: b.textContent.trim(), w: r.width, h: r.height, shown: r.width > 0};
    }));
    assert.deepEqual(controls.map((c) => c.text), ['Launch', 'Pause', 'Full screen', 'Sound on', 'Save replay', 'Replays']);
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

// axe-core from the lock file, injected into the page as a script.
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// Every rule of axe-core that applies to the page as it is now; the
// violations, one line each, with the elements they were found on.
async function axeViolations(page) {
  await page.addScriptTag({path: axeScript});
  return page.evaluate(async () => {
    const result = await window.axe.run(document, {resultTypes: ['violations']});
    return result.violations.map((v) => v.id + ' (' + v.impact + '): ' + v.help + ' at ' +
                                       v.nodes.map((n) => n.target.join(' ')).join(', '));
  });
}

for (const [name, options] of [['on a desktop', DESKTOP], ['on a phone', PHONE]]) {
  test('axe-core finds no violation on the game page or the replay page ' + name, async (t) => {
    const page = await game(t, options);
    await waitFrame(page, 'the title', title);
    assert.deepEqual(await axeViolations(page), [], 'the game page');
    // The replay page empty, as a shared link's reader first sees it, and
    // with a recording open.
    const replay = await replayPage(t, options);
    assert.deepEqual(await axeViolations(replay), [], 'the empty replay page');
    await openFile(replay, 'stage1.sim', replayText);
    await replay.waitForFunction(() => window.brickplay.opened > 0 && window.brickplay.frame > 0, null, {timeout: 15000});
    await replay.keyboard.press('Space');
    await replay.keyboard.press('Home');
    await landed(replay, 'the first frame, paused', 1);
    assert.deepEqual(await axeViolations(replay), [], 'the replay page with a recording');
  });
}
