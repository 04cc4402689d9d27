// What the browser tests share: the site's server, Chromium, the game's trace
// in the page, the canvas read back and hashed as the simulator hashes the
// display, and brickplay-sim runs to compare with.
import {spawn, spawnSync} from 'node:child_process';
import {accessSync, constants, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {chromium} from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));

export const site = process.env.BRICKPLAY_SITE;
export const sim = process.env.BRICKPLAY_SIM;
export const outputs = process.env.BRICKPLAY_OUTPUTS || tmpdir();
// Debian's Chromium, found on PATH as a shell would (BRICKPLAY_CHROMIUM overrides).
function onPath(name) {
  for (const dir of (process.env.PATH || '').split(':').filter((d) => d)) {
    const file = path.join(dir, name);
    try {
      accessSync(file, constants.X_OK);
      return file;
    } catch {}
  }
  return null;
}
export const chromiumPath = process.env.BRICKPLAY_CHROMIUM || onPath('chromium') || '/usr/bin/chromium';
if (!site || !sim) throw new Error('BRICKPLAY_SITE (the built site) and BRICKPLAY_SIM (brickplay-sim) must be set');

// Display pixels of the buttons' centres (client coordinates + 20).
export const BUTTON = {
  start: [120, 234], option: [120, 251], exit: [120, 268],
  easy: [128, 117], normal: [140, 146], hard: [128, 176], continue: [120, 212], back: [204, 276],
};

// ---- the server

// Starts serve.mjs on a free port; resolves once it says where it listens.
export function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(here, '../../hosts/browser/serve.mjs'), '--root', site, '--port', '0'],
                        {stdio: ['ignore', 'pipe', 'pipe']});
    let out = '', err = '';
    const fail = (why) => {
      child.kill();
      reject(new Error('the site server (hosts/browser/serve.mjs) did not start: ' + why + '\n' + err));
    };
    const timer = setTimeout(() => fail('no address within 10 s'), 10000);
    child.stderr.on('data', (d) => { err += d; });
    child.stdout.on('data', (d) => {
      out += d;
      const m = /at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) {
        clearTimeout(timer);
        const exited = new Promise((done) => child.once('exit', done));
        resolve({url: m[1], stop: () => { child.kill(); return exited; }});
      }
    });
    child.on('exit', (code) => fail('it exited with ' + code));
  });
}

// ---- the browser

// Chromium with these flags besides the harness's own.
export async function launchBrowser(flags = []) {
  try {
    return await chromium.launch({
      executablePath: chromiumPath,
      chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0,
      args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run', ...flags],
    });
  } catch (e) {
    throw new Error('Chromium (' + chromiumPath + ') did not start: ' + e.message);
  }
}

// A page of the game with the trace kept; console messages are collected.
export async function openGame(context, url, {query = 'trace'} = {}) {
  const page = await context.newPage();
  page.consoleMessages = [];
  page.on('console', (m) => page.consoleMessages.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => page.consoleMessages.push('pageerror: ' + e.message));
  await page.goto(url + (query ? '?' + query : ''));
  await page.waitForFunction(() => window.brickplay && window.brickplay.ready, null, {timeout: 15000})
    .catch(() => { throw new Error('the game did not start in the page:\n' + page.consoleMessages.join('\n')); });
  return page;
}

// ---- the trace

// Polls the page's trace until a frame satisfies the test; that frame.
export async function waitFrame(page, what, test, timeout = 15000) {
  const end = Date.now() + timeout;
  let from = 0, last = null;
  for (;;) {
    const lines = await page.evaluate((i) => window.brickplay.trace.slice(i), from);
    from += lines.length;
    for (const line of lines) {
      last = JSON.parse(line);
      if (test(last)) return last;
    }
    if (Date.now() > end)
      throw new Error('waited ' + timeout + ' ms for ' + what + '; last frame: ' + JSON.stringify(last) +
                      '\n' + page.consoleMessages.join('\n'));
    await page.waitForTimeout(30);
  }
}

export async function traceFrames(page) {
  return (await page.evaluate(() => window.brickplay.trace)).map((l) => JSON.parse(l));
}

// ---- the picture

// The page position (CSS pixels) of the centre of display pixel (x, y).
export async function pagePoint(page, [x, y]) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  return {x: r.left + (x + 0.5) * r.width / 240, y: r.top + (y + 0.5) * r.height / 320};
}

export async function click(page, button) {
  const p = await pagePoint(page, BUTTON[button] || button);
  await page.mouse.click(p.x, p.y);
}

// The canvas's pixels as RGBA, row 0 first, run in the page. The canvas
// holds a WebGL context or a 2D one (asking for its own kind gives it back);
// WebGL reads rows from the bottom up. The page does not keep WebGL's
// drawing buffer once shown, so its last frame is drawn again, with the
// page's own program and texture as they are bound, and read in the same task.
export function readScreen() {
  const c = document.getElementById('screen');
  const gl = c.getContext('webgl');
  if (!gl) return c.getContext('2d').getImageData(0, 0, 240, 320).data;
  const up = new Uint8Array(240 * 320 * 4), d = new Uint8Array(up.length);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  gl.readPixels(0, 0, 240, 320, gl.RGBA, gl.UNSIGNED_BYTE, up);
  for (let y = 0; y < 320; ++y) d.set(up.subarray((319 - y) * 960, (320 - y) * 960), y * 960);
  return d;
}

// The canvas read back as RGB565, pixels as two bytes little-endian, row 0
// first, and hashed by the page's module with the simulator's own picture
// hash: the simulator's display hash. With it the frame number of the last
// frame the page ran.
export async function canvasHash(page) {
  return page.evaluate((read) => {
    const d = new Function('return (' + read + ')()')();
    const m = window.Module, at = m._brickplay_picture_bytes();
    const bytes = m.HEAPU8.subarray(at, at + 240 * 320 * 2);
    for (let i = 0, o = 0; i < d.length; i += 4, o += 2) {
      const p = ((d[i] >> 3) << 11) | ((d[i + 1] >> 2) << 5) | (d[i + 2] >> 3);
      bytes[o] = p & 0xff;
      bytes[o + 1] = p >> 8;
    }
    const t = window.brickplay.trace;
    return {hash: m.UTF8ToString(m._brickplay_picture_hash()), frame: t.length ? JSON.parse(t[t.length - 1]).frame : 0};
  }, readScreen.toString());
}

// ---- the simulator

// Runs brickplay-sim on a script from a root folder holding the given
// progress bytes (null: none); the trace frames.
export function simTrace(script, progress = null) {
  return simTraceLines(script, progress).map((l) => JSON.parse(l));
}

// The same trace as its lines, as written.
export function simTraceLines(script, progress = null) {
  const r = runSim(script, progress, '--trace', {maxBuffer: 1 << 28});
  return r.stdout.split('\n').filter((l) => l);
}

// brickplay-sim on the script in a root folder of its own, removed afterwards;
// what it wrote to what (--trace, --events) as standard output.
function runSim(script, progress, what, options = {}) {
  const root = mkdtempSync(path.join(tmpdir(), 'brickplay-web-'));
  try {
    if (progress) writeFileSync(path.join(root, 'dazED.dat'), progress);
    const file = path.join(root, 'script.sim');
    writeFileSync(file, script);
    const r = spawnSync(sim, ['--root', root, what, '-', file], {encoding: 'utf8', ...options});
    if (r.error || r.status !== 0) throw new Error('brickplay-sim failed (' + (r.error || r.status) + '): ' + r.stderr);
    return r;
  } finally {
    rmSync(root, {recursive: true, force: true});
  }
}

// The sound events brickplay-sim hears in a script, each with its frame;
// simEvents gives their names alone.
export function simFrameEvents(script, progress = null) {
  const r = runSim(script, progress, '--events');
  return r.stdout.split('\n').filter((l) => l).map((l) => ({frame: Number(l.split(' ')[0]), name: l.split(' ')[1]}));
}

export function simEvents(script, progress = null) { return simFrameEvents(script, progress).map((e) => e.name); }

// The progress bytes a recording noted at its start (null: none).
export function recordedProgress(script) {
  const m = /^# progress file at start:(.*)$/m.exec(script);
  if (!m) throw new Error('the recording notes no progress file');
  const words = m[1].trim().split(/\s+/);
  return words[0] === 'none' ? null : Buffer.from(words.map((w) => parseInt(w, 16)));
}

// ASCII text as the UTF-16LE bytes of the progress file, in hex as stored.
export function progressHex(text) {
  return Buffer.from(text, 'utf16le').toString('hex');
}
