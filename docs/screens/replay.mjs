// The README's shots of the replay page (make.sh runs this): replay.html
// with the whole game open from a link, paused in stage 4 as play.png is,
// in Chromium at a phone's size and at a laptop's, each written as it is
// seen. make.sh then makes them small. The site server and Chromium are the
// browser tests' own (tests/browser/harness.mjs; BRICKPLAY_SITE and
// BRICKPLAY_SIM are set by make.sh).
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {deflateRawSync} from 'node:zlib';

import {launchBrowser, startServer} from '../../tests/browser/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const script = readFileSync(path.join(here, '../../tests/scripts/play_full_game.sim'));
const frame = 2314;
const sizes = [
  ['replay-phone', {viewport: {width: 390, height: 844}, deviceScaleFactor: 2, isMobile: true, hasTouch: true}],
  ['replay-desktop', {viewport: {width: 1280, height: 800}, deviceScaleFactor: 1}],
];

const server = await startServer();
let browser = null;
try {
  browser = await launchBrowser();
  const link = 'replay.html?frame=' + frame + '#replay=' + deflateRawSync(script).toString('base64url');
  for (const [name, options] of sizes) {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    await page.goto(server.url + link);
    await page.waitForFunction((f) => window.brickplay && window.brickplay.frame === f && window.brickplay.paused,
                               frame, {timeout: 60000})
      .catch(() => { throw new Error(name + ': the replay page did not reach frame ' + frame); });
    await page.waitForTimeout(200);  // drawn at the next refresh
    await page.screenshot({path: path.join(here, name + '.png')});
    await context.close();
  }
} finally {
  if (browser) await browser.close();
  await server.stop();
}
