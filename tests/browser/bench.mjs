// The play frame's cost in Chromium against the native build's BM_PlayFrame:
//   node tests/browser/bench.mjs [BENCH_DIR [NATIVE_BENCH]] [-- CHROMIUM_FLAG...]
// BENCH_DIR: build-web/wasm/bench (sh scripts/web.sh --build-only makes it);
// NATIVE_BENCH: build/bench/brickplay_bench. BRICKPLAY_NATIVE_CPU=N runs the
// native benchmarks pinned to CPU N (taskset). Flags after -- go to
// Chromium (its WebGL backend, say). A benchmark, not a test: it prints the
// figures and the ratios.
//
// The page's play frame is what the page does for each frame it shows, one
// an animation frame: GameFrame, Present, and the frame's one upload to the
// WebGL texture and its draw (bench.html uses the page's picture.js). The
// same frames run back to back as well, as BM_PlayFrame runs them; frames
// an animation frame apart find the caches cold, natively too, which
// BM_PlayFrameEveryAnimationFrame measures. The page is served cross-origin
// isolated, the only way Chromium's clock steps by 5 us rather than 100 us;
// bench.cpp averages within rounds of frames.
import {spawnSync} from 'node:child_process';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const dashes = process.argv.indexOf('--');
const args = dashes < 0 ? process.argv.slice(2) : process.argv.slice(2, dashes);
const flags = dashes < 0 ? [] : process.argv.slice(dashes + 1);
const benchDir = path.resolve(args[0] || path.join(root, 'build-web/wasm/bench'));
const native = path.resolve(args[1] || path.join(root, 'build/bench/brickplay_bench'));
const cpu = process.env.BRICKPLAY_NATIVE_CPU;
if (cpu !== undefined && !/^\d+$/.test(cpu)) {
  console.error('bench: BRICKPLAY_NATIVE_CPU must be a CPU number, not "' + cpu + '"');
  process.exit(2);
}
process.env.BRICKPLAY_SITE = benchDir;
process.env.BRICKPLAY_SIM = process.env.BRICKPLAY_SIM || 'unused';
const {startServer, launchBrowser} = await import('./harness.mjs');

const server = await startServer();
const browser = await launchBrowser(flags);
let r;
try {
  const page = await browser.newPage();
  await page.route('**/*', async (route) => {
    const response = await route.fetch();
    await route.fulfill({response, headers: {...response.headers(), 'cross-origin-opener-policy': 'same-origin',
                                             'cross-origin-embedder-policy': 'require-corp'}});
  });
  await page.goto(server.url + 'bench.html');
  await page.waitForFunction(() => window.benchResult, null, {timeout: 600000, polling: 500});
  r = await page.evaluate(() => {
    // The clock's smallest step.
    let step = Infinity;
    for (let i = 0, last = performance.now(); i < 200000 && step > 0.0011; ++i) {
      const t = performance.now();
      if (t > last) step = Math.min(step, t - last);
      last = t;
    }
    return {...window.benchResult, renderer: window.benchRenderer, isolated: window.crossOriginIsolated, stepUs: step * 1000};
  });
} finally {
  await browser.close();
  await server.stop();
}

const us = (ns) => (ns / 1000).toFixed(1) + ' us';
const total = (p) => p.gameFrameNs + p.presentNs + p.canvasNs;
console.log('Chromium ' + browser.version() + (flags.length ? ' ' + flags.join(' ') : '') + ', WebGL on ' + r.renderer +
            '; clock step ' + r.stepUs.toFixed(1) + ' us' + (r.isolated ? '' : ' (not cross-origin isolated)'));
const TARGETS = [['none', 'not shown'], ['webgl', 'WebGL, as the page calls it'],
                 ['webglFlushed', 'WebGL and sending its commands (flush, which the browser does after the task)'],
                 ['webglFinished', 'WebGL, waiting for the GPU (finish)'], ['canvas2d', '2D canvas (RGBA conversion, putImageData)']];
for (const [pacing, what] of [['shown', r.shownFrames + ' frames, one an animation frame'],
                              ['loop', r.loopFrames + ' frames back to back']]) {
  console.log('medians of ' + r.rounds + ' rounds of ' + what + ':');
  for (const [key, name] of TARGETS) {
    const p = r[pacing][key];
    console.log('  ' + name + ': GameFrame ' + us(p.gameFrameNs) + ', Present ' + us(p.presentNs) +
                (key === 'none' ? '' : ', upload+draw ' + us(p.canvasNs)) + ', total ' + us(total(p)));
  }
}

// The native medians, nanoseconds, by benchmark.
const nativeArgs = ['--benchmark_filter=^BM_PlayFrame(EveryAnimationFrame.*)?$', '--benchmark_repetitions=5',
                    '--benchmark_report_aggregates_only=true', '--benchmark_format=json'];
const n = spawnSync(cpu !== undefined ? 'taskset' : native, cpu !== undefined ? ['-c', cpu, native, ...nativeArgs] : nativeArgs,
                    {encoding: 'utf8'});
if (n.error || n.status !== 0) {
  console.log('native: ' + native + ' did not run (' + (n.error || n.stderr) + ')');
  process.exit(1);
}
const nativeNs = {};
for (const b of JSON.parse(n.stdout).benchmarks.filter((b) => b.aggregate_name === 'median'))
  nativeNs[b.run_name.split('/')[0]] = b.real_time * {ns: 1, us: 1e3, ms: 1e6}[b.time_unit];
const hot = nativeNs.BM_PlayFrame, paced = nativeNs.BM_PlayFrameEveryAnimationFrame;
console.log('native medians of 5' + (cpu !== undefined ? ' on CPU ' + cpu : '') + ': BM_PlayFrame ' + us(hot) +
            ', BM_PlayFrameEveryAnimationFrame ' + us(paced));
const ratio = (ns, of) => (ns / of).toFixed(2) + 'x';
for (const [key, name] of [['webgl', 'WebGL'], ['webglFlushed', 'WebGL and flush'], ['none', 'not shown']]) {
  const page = total(r.shown[key]);
  console.log('ratio: the page\'s play frame, one an animation frame, ' + name + ', ' + us(page) + ': ' + ratio(page, hot) +
              ' BM_PlayFrame, ' + ratio(page, paced) + ' BM_PlayFrameEveryAnimationFrame');
}
console.log('ratio: back to back, ' + ratio(total(r.loop.webgl), hot) + ' BM_PlayFrame with the upload, ' +
            ratio(total(r.loop.none), hot) + ' without');
