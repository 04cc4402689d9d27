// The play frame's cost in Chromium against the native build's BM_PlayFrame:
//   node tests/browser/bench.mjs [BENCH_DIR [NATIVE_BENCH]]
// BENCH_DIR: build-web/wasm/bench (sh scripts/web.sh --build-only makes it);
// NATIVE_BENCH: build/bench/brickplay_bench. A benchmark, not a test: it
// prints the figures and the ratio.
import {spawnSync} from 'node:child_process';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const benchDir = path.resolve(process.argv[2] || path.join(root, 'build-web/wasm/bench'));
const native = path.resolve(process.argv[3] || path.join(root, 'build/bench/brickplay_bench'));
process.env.BRICKPLAY_SITE = benchDir;
process.env.BRICKPLAY_SIM = process.env.BRICKPLAY_SIM || 'unused';
const {startServer, launchBrowser} = await import('./harness.mjs');

const server = await startServer();
const browser = await launchBrowser();
let page;
try {
  page = await browser.newPage();
  await page.goto(server.url + 'bench.html');
  await page.waitForFunction(() => window.benchResult, null, {timeout: 300000, polling: 500});
  const r = await page.evaluate(() => window.benchResult);
  const us = (ns) => (ns / 1000).toFixed(1) + ' us';
  console.log('browser (Chromium ' + browser.version() + '), medians of ' + r.rounds + ' rounds of ' + r.frames +
              ' play frames back to back: ' + us(r.frameNs) + ' GameFrame + Present, ' + us(r.withUploadNs) +
              ' with the upload to the ' + r.kinds[0] + ' canvas, ' + us(r.with2dNs) + ' with the RGBA conversion and the ' +
              r.kinds[1] + ' canvas');
  const n = spawnSync(native, ['--benchmark_filter=^BM_PlayFrame$', '--benchmark_repetitions=5',
                               '--benchmark_report_aggregates_only=true', '--benchmark_format=json'], {encoding: 'utf8'});
  if (n.error || n.status !== 0) {
    console.log('native: ' + native + ' did not run (' + (n.error || n.stderr) + ')');
  } else {
    const median = JSON.parse(n.stdout).benchmarks.find((b) => b.aggregate_name === 'median');
    const ns = median.real_time * {ns: 1, us: 1e3, ms: 1e6}[median.time_unit];
    console.log('native: BM_PlayFrame median ' + (ns / 1000).toFixed(1) + ' us');
    console.log('ratio: ' + (r.withUploadNs / ns).toFixed(2) + 'x with the upload, ' + (r.frameNs / ns).toFixed(2) +
                'x without, ' + (r.with2dNs / ns).toFixed(2) + 'x on the 2D canvas');
  }
} finally {
  await browser.close();
  await server.stop();
}
