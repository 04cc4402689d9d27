// A seek in the page's replay view, in a 10-minute game on Hard (75,000
// frames), as bench/bench_replay.cpp measures it natively:
//   node tests/browser/bench_replay.mjs [SITE]
// SITE: build-web/wasm/site (sh scripts/web.sh --build-only makes it). A
// benchmark, not a test: it prints how long the recording takes to open (the
// first pass over every frame) and 32 seeks spread over it, each from the
// scrubber's move to the frame being there.
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
process.env.BRICKPLAY_SITE = path.resolve(process.argv[2] || path.join(root, 'build-web/wasm/site'));
process.env.BRICKPLAY_SIM = process.env.BRICKPLAY_SIM || 'unused';
const {startServer, launchBrowser} = await import('./harness.mjs');

// The whole-game script again and again, cut at 75,000 frames (as the native benchmark).
const FRAMES = 75000;
const game = readFileSync(path.join(root, 'tests/scripts/play_full_game.sim'), 'utf8');
let text = '', frames = 0;
while (frames < FRAMES) {
  for (let line of game.split('\n')) {
    if (frames >= FRAMES) break;
    if (line.startsWith('frames ')) {
      const n = Math.min(Number(line.slice(7)), FRAMES - frames);
      frames += n;
      line = 'frames ' + n;
    }
    text += line + '\n';
  }
}

const server = await startServer();
const browser = await launchBrowser();
try {
  const page = await (await browser.newContext()).newPage();
  await page.goto(server.url + 'replay.html');
  await page.waitForFunction(() => window.brickplay && window.brickplay.ready);
  const began = Date.now();
  await page.setInputFiles('#file', {name: 'ten-minutes.sim', mimeType: 'text/plain', buffer: Buffer.from(text)});
  await page.waitForFunction(() => window.brickplay.frame > 0, null, {timeout: 120000});
  console.log('open, the first pass over ' + FRAMES + ' frames: ' + (Date.now() - began) + ' ms (' + text.length + ' bytes)');
  await page.keyboard.press('Space');
  const times = [];
  for (let k = 0; k < 32; ++k) {
    const target = 1 + (k * 40503 + 17) % FRAMES;
    times.push(await page.evaluate((t) => new Promise((done) => {
      const scrub = document.getElementById('scrub'), t0 = performance.now();
      scrub.value = String(t);
      scrub.dispatchEvent(new Event('input'));
      const poll = () => (window.brickplay.frame === t ? done(performance.now() - t0) : setTimeout(poll, 0));
      poll();
    }), target));
  }
  times.sort((a, b) => a - b);
  const mean = times.reduce((a, b) => a + b) / times.length;
  console.log('seek: mean ' + mean.toFixed(1) + ' ms, median ' + times[16].toFixed(1) + ' ms, max ' +
              times[times.length - 1].toFixed(1) + ' ms');
} finally {
  await browser.close();
  await server.stop();
}
