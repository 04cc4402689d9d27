// Lighthouse on the built site, in Debian's Chromium, on a phone and on a
// desktop: accessibility and best practices must score 100, performance 95
// or more.
//   node tests/browser/lighthouse.mjs [SITE [REPORT_DIR]]
// SITE: build-web/wasm/site (sh scripts/web.sh --build-only makes it).
// Performance comes from Lighthouse's simulated throttling (its default):
// the network and the phone's slower CPU are modelled from one trace, so
// the score depends little on this machine, but the tasks in the trace are
// still timed here, and a machine busy with other work stretches them. Such
// load only ever lowers the score, so a run below 95 is tried again, up to
// three runs, and the best counts; accessibility and best practices do not
// depend on time and must be 100 in every run.
import {mkdirSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
process.env.BRICKPLAY_SITE = path.resolve(process.argv[2] || process.env.BRICKPLAY_SITE || path.join(root, 'build-web/wasm/site'));
process.env.BRICKPLAY_SIM = process.env.BRICKPLAY_SIM || 'unused';
const reports = process.argv[3] || process.env.BRICKPLAY_OUTPUTS || null;
const {startServer, chromiumPath} = await import('./harness.mjs');

const CATEGORIES = ['performance', 'accessibility', 'best-practices'];
const WANT = {performance: 95, accessibility: 100, 'best-practices': 100};
const TRIES = 3;

const server = await startServer();
let chrome;
try {
  chrome = await chromeLauncher.launch({
    chromePath: chromiumPath,
    chromeFlags: ['--headless=new', '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--no-first-run', ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
    logLevel: 'silent',
  });
} catch (e) {
  await server.stop();
  console.error('lighthouse: Chromium (' + chromiumPath + ') did not start: ' + e.message);
  process.exit(1);
}

let failed = false;
try {
  for (const [name, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    let best = null;
    for (let run = 1; run <= TRIES; ++run) {
      const result = await lighthouse(server.url, {port: chrome.port, output: 'html', logLevel: 'error',
                                                   onlyCategories: CATEGORIES}, config);
      const lhr = result.lhr;
      if (lhr.runtimeError) throw new Error(name + ': Lighthouse failed: ' + lhr.runtimeError.message);
      const scores = Object.fromEntries(CATEGORIES.map((c) => [c, Math.round(lhr.categories[c].score * 100)]));
      const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift',
                       'speed-index'].map((id) => id + ' ' + lhr.audits[id].displayValue).join(', ');
      console.log(name + ' run ' + run + ': ' + CATEGORIES.map((c) => c + ' ' + scores[c]).join(', ') + ' (' + metrics + ')');
      for (const c of ['accessibility', 'best-practices']) {
        if (scores[c] >= WANT[c]) continue;
        const bad = lhr.categories[c].auditRefs.filter((r) => r.weight > 0 && lhr.audits[r.id].score !== 1);
        throw new Error(name + ': ' + c + ' ' + scores[c] + ', not ' + WANT[c] + '; failing audits: ' +
                        bad.map((r) => r.id + ' (' + lhr.audits[r.id].title + ')').join(', '));
      }
      if (!best || scores.performance > best.scores.performance) best = {scores, report: result.report};
      if (scores.performance >= WANT.performance) break;
    }
    if (reports) {
      mkdirSync(reports, {recursive: true});
      writeFileSync(path.join(reports, 'lighthouse-' + name + '.html'), best.report);
    }
    if (best.scores.performance < WANT.performance) {
      console.error(name + ': performance ' + best.scores.performance + ' in the best of ' + TRIES + ' runs, not ' +
                    WANT.performance + ' or more');
      failed = true;
    }
  }
} catch (e) {
  console.error('lighthouse: ' + e.message);
  failed = true;
} finally {
  await chrome.kill();
  await server.stop();
}
process.exit(failed ? 1 : 0);
