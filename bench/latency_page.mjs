// Input to pixels in the page: the time from a pointer move, sent to
// headless Chromium through CDP (Input.dispatchMouseEvent, as a mouse gives
// it), to the canvas's upload of the frame with the paddle in its new place,
// and on to the compositor's frame that shows it.
//   node bench/latency_page.mjs [--site DIR] [--moves N] [--levels easy,normal,hard] [--query Q]
// DIR: build-web/wasm/site. Q: more of the page's address (runahead=1).
//
// The page is instrumented from outside (an init script): every upload of
// the game's frame to the canvas is timed and the paddle's row of it
// summed, and every animation frame's callback is timed; a trace of the
// browser gives the compositor's frames. The times of Node and of the page
// are both the wall clock's (performance.timeOrigin + performance.now()),
// the trace's are its own, joined through the uploads, which are marked in
// it; the compositor's frame is its display's draw and swap. A benchmark, not a test: it prints median, p95 and max per level.
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i < 0 ? fallback : args[i + 1];
};
process.env.BRICKPLAY_SITE = path.resolve(option('--site', path.join(root, 'build-web/wasm/site')));
process.env.BRICKPLAY_SIM = process.env.BRICKPLAY_SIM || 'unused';
const moves = Number(option('--moves', '80'));
const levels = option('--levels', 'easy,normal,hard').split(',');
const query = option('--query', '');
const {startServer, launchBrowser, pagePoint, BUTTON} = await import('../tests/browser/harness.mjs');

const MOVE_Y = 290, STYLUS = [60, 150];

// In the page, before its own scripts.
function instrument() {
  const clock = () => performance.timeOrigin + performance.now();
  const seen = window.__latency = {uploads: [], frames: []};
  // The paddle's row of the frame, hashed: with the ball held only the
  // paddle changes it.
  const rowHash = (pixels) => {
    let h = 2166136261;
    for (let i = 257 * 240; i < 258 * 240; ++i) h = Math.imul(h ^ pixels[i], 16777619);
    return h >>> 0;
  };
  for (const proto of [WebGLRenderingContext.prototype]) {
    for (const name of ['texImage2D', 'texSubImage2D']) {
      const real = proto[name];
      proto[name] = function(...a) {
        const r = real.apply(this, a);
        const pixels = a[a.length - 1];
        if (pixels instanceof Uint16Array && pixels.length === 240 * 320) {
          const n = seen.uploads.length;
          seen.uploads.push({t: clock(), row: rowHash(pixels)});
          performance.mark('brickplay-upload-' + n);
        }
        return r;
      };
    }
  }
  const realRaf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => realRaf((ms) => {
    seen.frames.push(clock());
    callback(ms);
  });
}

function median(v) { const s = [...v].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; }
function pct(v, p) { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.round(p / 100 * (s.length - 1)))]; }
const fmt = (v) => v.length ? [median(v), pct(v, 95), Math.max(...v)].map((x) => x.toFixed(1).padStart(5)).join(' / ') : '  -  ';

async function runLevel(browser, server, level) {
  const context = await browser.newContext({viewport: {width: 1024, height: 1100}});
  await context.addInitScript(instrument);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url + (query ? '?' + query : ''));
  await page.waitForFunction(() => window.brickplay && window.brickplay.ready, null, {timeout: 15000})
    .catch(() => { throw new Error('the game did not start in the page'); });
  const tap = async (button) => {
    const p = await pagePoint(page, button);
    await page.mouse.click(p.x, p.y);
    await page.waitForTimeout(200);
  };
  await page.waitForTimeout(500);
  await tap(BUTTON.option);
  await tap(BUTTON[level]);
  await tap(BUTTON.back);
  await tap(BUTTON.start);
  const lastRow = () => page.evaluate(() => {
    const u = window.__latency.uploads;
    return u.length ? u[u.length - 1].row : -1;
  });
  const at = async (x) => pagePoint(page, [x, MOVE_Y]);
  const move = async (p) => cdp.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x: p.x, y: p.y});
  // The stage's setup and banner are over once the paddle's row shows the
  // same two pictures for the pointer's two places.
  const rows = [];
  const deadline = Date.now() + 20000;
  for (let i = 0; ; ++i) {
    await move(await at(STYLUS[i % 2]));
    await page.waitForTimeout(250);
    rows.push(await lastRow());
    const n = rows.length;
    if (n >= 4 && rows[n - 1] === rows[n - 3] && rows[n - 2] === rows[n - 4] && rows[n - 1] !== rows[n - 2]) break;
    if (Date.now() > deadline) throw new Error('the paddle does not follow the pointer on ' + level);
  }
  const n = rows.length, rowFor = [];
  rowFor[(n - 1) % 2] = rows[n - 1];
  rowFor[n % 2] = rows[n - 2];
  await page.waitForTimeout(300);
  const gapMs = await page.evaluate(() => {
    const u = window.__latency.uploads.slice(-30);
    return (u[u.length - 1].t - u[0].t) / (u.length - 1);
  });

  const points = [await at(STYLUS[0]), await at(STYLUS[1])];
  const traced = [];
  cdp.on('Tracing.dataCollected', (e) => traced.push(...e.value));
  const traceDone = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', {categories: 'blink.user_timing,viz,benchmark',
                                   transferMode: 'ReportEvents'});
  const sent = [];
  for (let i = 0; i < moves; ++i) {
    const place = (n + i) % 2, want = rowFor[place];
    await page.waitForTimeout(50 + Math.random() * 17);
    const t = performance.timeOrigin + performance.now();
    await move(points[place]);
    sent.push({t, want});
    const end = Date.now() + 2000;
    while (await lastRow() !== want)
      if (Date.now() > end) throw new Error('the paddle did not follow a move on ' + level + ' within 2 s');
  }
  await page.waitForTimeout(200);
  await cdp.send('Tracing.end');
  await traceDone;
  const {uploads, frames} = await page.evaluate(() => window.__latency);
  await context.close();

  // The trace's clock against the wall clock, through the marked uploads.
  const marks = new Map();
  for (const e of traced)
    if (e.name && e.name.startsWith('brickplay-upload-') && (e.ph === 'R' || e.ph === 'I' || e.ph === 'b' || e.ph === 'n'))
      marks.set(Number(e.name.slice(17)), e.ts / 1000);
  // The display compositor's draw and swap: the picture on its way to the screen.
  const draws = traced.filter((e) => e.name === 'Graphics.Pipeline.DrawAndSwap' && e.ph !== 'e' && e.ph !== 'E')
    .map((e) => e.ts / 1000).sort((a, b) => a - b);
  const totals = [], toFrame = [], games = [], shows = [];
  for (const s of sent) {
    const u = uploads.findIndex((x) => x.t >= s.t && x.row === s.want);
    if (u < 0) continue;
    totals.push(uploads[u].t - s.t);
    const f = frames.find((t) => t >= s.t);
    if (f !== undefined && f <= uploads[u].t) {
      toFrame.push(f - s.t);
      games.push(uploads[u].t - f);
    }
    if (marks.has(u)) {
      const d = draws.find((t) => t >= marks.get(u));
      if (d !== undefined) shows.push(d - marks.get(u));
    }
  }
  console.log('page    ' + level.padEnd(6) + ' frames ' + gapMs.toFixed(1) + ' ms apart on the canvas, ' + totals.length +
              ' moves: input to the canvas ' + fmt(totals) + ' ms (median / p95 / max)');
  console.log('   parts: to the animation frame ' + fmt(toFrame) + ', from it to the upload ' + fmt(games) +
              ', upload to the compositor\'s frame ' + fmt(shows) + (draws.length ? '' : ' (no draw and swap in the trace)'));
  return median(totals);
}

const server = await startServer();
let browser;
try {
  browser = await launchBrowser();
  console.log('Chromium ' + browser.version() + (query ? ', ?' + query : ''));
  for (const level of levels) {
    if (!BUTTON[level]) throw new Error('no level ' + level + ' (easy, normal, hard)');
    await runLevel(browser, server, level);
  }
} catch (e) {
  console.error('latency: ' + e.message);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close();
  await server.stop();
}
