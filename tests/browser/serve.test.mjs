// hosts/browser/serve.mjs under abuse: links out of the site, a flood of
// half-open requests beside real ones, aborted and never-read downloads, and
// its command line. Needs node only.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import {randomBytes} from 'node:crypto';
import {mkdirSync, mkdtempSync, realpathSync, rmSync, symlinkSync, truncateSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {connect} from 'node:net';
import {tmpdir} from 'node:os';
import path from 'node:path';
import test, {after} from 'node:test';
import {fileURLToPath} from 'node:url';

const serve = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../hosts/browser/serve.mjs');

// Starts the server on a free port; resolves with its port once it listens.
// With files, a limit on its open files (as a busy machine has), which a
// flood without a connection cap would use up.
function start(root, files = 0) {
  return new Promise((resolve, reject) => {
    const command = [serve, '--root', root, '--port', '0'];
    const child = files ? spawn('sh', ['-c', 'ulimit -n ' + files + ' && exec "$0" "$@"', process.execPath, ...command],
                                {stdio: ['ignore', 'pipe', 'pipe']})
                        : spawn(process.execPath, command, {stdio: ['ignore', 'pipe', 'pipe']});
    let out = '', err = '';
    const timer = setTimeout(() => { child.kill(); reject(new Error('serve.mjs gave no address within 10 s\n' + err)); }, 10000);
    child.stderr.on('data', (d) => { err += d; });
    child.stdout.on('data', (d) => {
      out += d;
      const m = /at http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) {
        clearTimeout(timer);
        const exited = new Promise((done) => child.once('exit', done));
        resolve({port: Number(m[1]), stderr: () => err, stop: () => { child.kill(); return exited; }});
      }
    });
    child.once('exit', (code) => { clearTimeout(timer); reject(new Error('serve.mjs exited with ' + code + '\n' + err)); });
  });
}

function get(port, urlPath, timeoutMs = 10000) {
  return new Promise((resolve, reject) => {
    const req = request({host: '127.0.0.1', port, path: urlPath, agent: false}, (res) => {
      let body = '';
      res.setEncoding('latin1');
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({status: res.statusCode, body}));
    });
    req.setTimeout(timeoutMs, () => req.destroy(new Error('no answer to ' + urlPath + ' within ' + timeoutMs + ' ms')));
    req.on('error', reject);
    req.end();
  });
}

// The sites made, removed when the file's tests have run.
const sites = [];
after(() => { for (const dir of sites) rmSync(dir, {recursive: true, force: true}); });

function site() {
  const dir = realpathSync(mkdtempSync(path.join(tmpdir(), 'brickplay-serve-')));
  sites.push(dir);
  const root = path.join(dir, 'site');
  mkdirSync(path.join(root, 'sub'), {recursive: true});
  writeFileSync(path.join(root, 'index.html'), 'index\n');
  writeFileSync(path.join(root, 'sub', 'in.txt'), 'inside\n');
  writeFileSync(path.join(dir, 'secret.txt'), 'secret\n');
  mkdirSync(path.join(dir, 'outside'));
  writeFileSync(path.join(dir, 'outside', 'file.txt'), 'secret\n');
  return {dir, root};
}

test('only files whose real path is inside the site are served', async () => {
  const {dir, root} = site();
  symlinkSync(path.join(dir, 'secret.txt'), path.join(root, 'out.txt'));
  symlinkSync(path.join(dir, 'outside'), path.join(root, 'outdir'));
  symlinkSync('/etc/passwd', path.join(root, 'passwd'));
  symlinkSync(path.join(root, 'sub', 'in.txt'), path.join(root, 'alias.txt'));
  symlinkSync(path.join(root, 'nothing'), path.join(root, 'dangling.txt'));
  writeFileSync(path.join(root, '.hidden.txt'), 'secret\n');
  mkdirSync(path.join(root, '.git'));
  writeFileSync(path.join(root, '.git', 'config'), 'secret\n');
  symlinkSync(path.join(root, '.hidden.txt'), path.join(root, 'shown.txt'));
  symlinkSync(path.join(root, '.git'), path.join(root, 'git'));
  const server = await start(root);
  try {
    const cases = [
      ['/', 200, 'index\n'], ['/sub/in.txt', 200, 'inside\n'], ['/alias.txt', 200, 'inside\n'],
      ['/out.txt', 404], ['/outdir/file.txt', 404], ['/passwd', 404], ['/dangling.txt', 404],
      ['/shown.txt', 404], ['/git/config', 404], ['/.hidden.txt', 404],
      ['/../secret.txt', 404], ['/%2e%2e/secret.txt', 404], ['/sub/%2e%2e/%2e%2e/secret.txt', 404], ['/sub', 404],
    ];
    for (const [url, status, body] of cases) {
      const res = await get(server.port, url);
      assert.equal(res.status, status, url);
      if (body !== undefined) assert.equal(res.body, body, url);
      assert.doesNotMatch(res.body, /secret|root:/, url);
    }
  } finally {
    await server.stop();
  }
});

test('--root / serves files by their full path, with a warning', async () => {
  const {root} = site();
  const server = await start('/');
  try {
    const res = await get(server.port, path.join(root, 'sub', 'in.txt'));
    assert.equal(res.status, 200);
    assert.equal(res.body, 'inside\n');
    assert.match(server.stderr(), /^serve\.mjs: warning: serving \/ lets anyone on this machine read every file you can read$/m);
  } finally {
    await server.stop();
  }
});

test('a flood of half-open requests does not keep real requests from an answer', async () => {
  const {root} = site();
  const server = await start(root, 512);
  const flood = new Set();
  // Connections that send part of their headers and never finish them: more
  // than the server may hold open, and more of them between the real requests.
  const open = (count) => {
    for (let i = 0; i < count; ++i) {
      const s = connect(server.port, '127.0.0.1', () => s.write('GET / HTTP/1.1\r\nHost: x\r\nX-Slow: '));
      s.on('error', () => {});
      s.on('close', () => flood.delete(s));
      flood.add(s);
    }
  };
  try {
    open(1000);
    await new Promise((done) => setTimeout(done, 500));
    for (let i = 0; i < 20; ++i) {
      open(50);
      const res = await get(server.port, '/sub/in.txt', 5000);
      assert.equal(res.status, 200, 'real request ' + i);
      assert.equal(res.body, 'inside\n');
    }
  } finally {
    for (const s of flood) s.destroy();
    await server.stop();
  }
});

test('downloads arrive whole while others beside them are aborted', async () => {
  const {root} = site();
  const files = {'/a.wasm': randomBytes(1 << 20), '/b.bin': randomBytes(700 << 10), '/c.bin': randomBytes(300 << 10)};
  for (const [name, bytes] of Object.entries(files)) writeFileSync(path.join(root, name), bytes);
  const server = await start(root, 2048);
  // Three of four connections reset after their first kilobyte, 250 at once
  // (within the server's cap); the rest must get every byte, whichever
  // descriptors the aborted ones freed.
  const one = (urlPath, abort) => new Promise((resolve) => {
    const req = request({host: '127.0.0.1', port: server.port, path: urlPath, agent: false}, (res) => {
      const parts = [];
      let length = 0;
      res.on('data', (d) => {
        parts.push(d);
        length += d.length;
        if (abort && length >= 1024) req.socket.resetAndDestroy();
      });
      res.on('end', () => resolve({status: res.statusCode, body: Buffer.concat(parts)}));
      res.on('error', () => resolve(null));
    });
    req.setTimeout(30000, () => req.destroy());
    req.on('error', () => resolve(null));
    req.end();
  });
  try {
    // Requests in a steady stream, so that new ones open their files while
    // aborted ones are closing theirs.
    let whole = 0, next = 0;
    const total = 4000;
    const worker = async () => {
      while (next < total) {
        const i = next++;
        const name = Object.keys(files)[i % 3];
        const r = await one(name, i % 4 !== 0);
        if (i % 4 !== 0) continue;
        assert.ok(r, 'download ' + i + ' of ' + name + ' failed');
        assert.equal(r.status, 200, name);
        assert.ok(r.body.equals(files[name]), 'download ' + i + ' of ' + name + ' arrived with ' + r.body.length +
                  ' bytes, ' + (r.body.length === files[name].length ? 'wrong ones' : 'not ' + files[name].length));
        ++whole;
      }
    };
    await Promise.all(Array.from({length: 250}, worker));
    assert.equal(whole, total / 4);
  } finally {
    await server.stop();
  }
});

test('a reader that never reads is dropped after the send timeout', async () => {
  const {root} = site();
  // Larger than what the kernel buffers for one connection; sparse on disk.
  writeFileSync(path.join(root, 'big.bin'), '');
  truncateSync(path.join(root, 'big.bin'), 96 << 20);
  const server = await start(root);
  let s;
  try {
    // Paused for longer than the timeout (5 s), then read: a dropped one
    // ends short of the file's bytes.
    const got = await new Promise((resolve) => {
      let bytes = 0;
      s = connect(server.port, '127.0.0.1', () => {
        s.write('GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n');
        s.pause();
        setTimeout(() => s.resume(), 7500);
      });
      s.on('data', (d) => { bytes += d.length; });
      s.on('error', () => {});
      s.on('close', () => resolve(bytes));
    });
    assert.ok(got < 96 << 20, 'a reader that never read for 7.5 s got the whole file');
  } finally {
    s.destroy();
    await server.stop();
  }
});

// A raw connection that sends text and keeps what comes back; ended says when it closed.
function raw(port, text) {
  const s = connect(port, '127.0.0.1', () => s.write(text));
  s.ended = new Promise((done) => s.once('close', () => done(Date.now())));
  s.on('error', () => {});
  return s;
}

test('at the cap a new connection pushes out the oldest idle one, never one being answered', async () => {
  const {root} = site();
  // Larger than the socket buffers hold, so its answer is still going out while its client waits.
  const big = randomBytes(32 << 20);
  writeFileSync(path.join(root, 'big.bin'), big);
  const server = await start(root);
  const idle = [];
  try {
    const answered = raw(server.port, 'GET /big.bin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n');
    const chunks = [];
    answered.on('data', (d) => chunks.push(d));
    await new Promise((done) => answered.once('data', done));
    answered.pause();
    // The oldest idle connections: one kept alive after its answer was
    // finished, and one half way through its headers; then enough more to
    // pass the cap of 256 by three.
    const finished = raw(server.port, 'GET / HTTP/1.1\r\nHost: x\r\n\r\n');
    await new Promise((done) => finished.on('data', (d) => { if (d.toString('latin1').endsWith('index\n')) done(); }));
    const halfOpen = raw(server.port, 'GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ');
    await new Promise((done) => setTimeout(done, 100));
    for (let i = 0; i < 256; ++i) idle.push(raw(server.port, 'GET / HTTP/1.1\r\nHost: x\r\nX-Slow: '));
    const within = (s) => Promise.race([s.ended, new Promise((done) => setTimeout(() => done(0), 5000))]);
    assert.ok(await within(finished), 'the connection whose answer was finished was not pushed out');
    assert.ok(await within(halfOpen), 'the oldest half-open connection was not pushed out');
    assert.equal(answered.destroyed, false, 'the connection being answered was pushed out');
    answered.resume();
    await answered.ended;
    const all = Buffer.concat(chunks);
    const body = all.subarray(all.indexOf('\r\n\r\n') + 4);
    assert.match(all.subarray(0, 200).toString('latin1'), /^HTTP\/1\.1 200 /);
    assert.equal(body.length, big.length, 'the answer arrived whole');
    assert.ok(body.equals(big), 'the answer arrived intact');
  } finally {
    for (const s of idle) s.destroy();
    await server.stop();
  }
});

test('a second visit revalidates: the ETag answers 304 without the file, another tag the file', async () => {
  const {root} = site();
  const server = await start(root);
  const ask = (headers) => new Promise((resolve, reject) => {
    const req = request({host: '127.0.0.1', port: server.port, path: '/sub/in.txt', agent: false, headers}, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({status: res.statusCode, tag: res.headers.etag, body}));
    });
    req.on('error', reject);
    req.end();
  });
  try {
    const first = await ask({});
    assert.equal(first.status, 200);
    assert.match(first.tag, /^"[0-9a-f]+-[0-9a-f]+"$/);
    const again = await ask({'If-None-Match': first.tag});
    assert.equal(again.status, 304);
    assert.equal(again.body, '');
    const other = await ask({'If-None-Match': '"0-0"'});
    assert.equal(other.status, 200);
    assert.equal(other.body, 'inside\n');
  } finally {
    await server.stop();
  }
});

test('a client sending its headers slowly is cut after about 5 s', async () => {
  const {root} = site();
  const server = await start(root);
  try {
    const started = Date.now();
    const slow = raw(server.port, 'GET / HTTP/1.1\r\nHost: x\r\n');
    // A byte of a header every half second, never the end of the headers.
    const drip = setInterval(() => { if (!slow.destroyed) slow.write('X'); }, 500);
    const ended = await Promise.race([slow.ended, new Promise((done) => setTimeout(() => done(0), 12000))]);
    clearInterval(drip);
    slow.destroy();
    assert.ok(ended, 'still connected after 12 s');
    const ms = ended - started;
    assert.ok(ms >= 4500 && ms <= 8000, 'cut after ' + ms + ' ms');
  } finally {
    await server.stop();
  }
});

test('the command line: --port takes a decimal only, --help, bad roots', () => {
  const {dir, root} = site();
  const cases = [
    [['--root', root, '--port', '1e3'], 2, /--port needs a decimal from 1 to 65535/],
    [['--root', root, '--port', ''], 2, /--port needs a decimal/],
    [['--root', root, '--port', '0x50'], 2, /--port needs a decimal/],
    [['--root', root, '--port', ' 80'], 2, /--port needs a decimal/],
    [['--root', root, '--port', '-1'], 2, /--port needs a decimal/],
    [['--root', root, '--port', '65536'], 2, /--port needs a decimal/],
    [['--root', root, '--port'], 2, /--port needs a decimal/],
    [['--help'], 0, /usage: node serve\.mjs --root DIR \[--port N\]/],
    [['--root', path.join(dir, 'secret.txt')], 2, /is not a folder/],
    [['--root', path.join(dir, 'missing')], 2, /cannot read .*missing \(ENOENT\)/],
    [['--port', '8080'], 2, /--root is needed/],
    [['--frob'], 2, /unknown argument "--frob"/],
  ];
  for (const [args, status, said] of cases) {
    const r = spawnSync(process.execPath, [serve, ...args], {encoding: 'utf8', timeout: 10000});
    assert.equal(r.status, status, args.join(' ') + ': ' + r.stderr);
    assert.match(status === 0 ? r.stdout : r.stderr.split('\n')[0], said, args.join(' '));
  }
});
