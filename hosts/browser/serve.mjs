// A small static file server for the built site, on the loopback address only.
//   node serve.mjs --root DIR [--port N]   (port 0: any free port)
// Prints "serving DIR at http://127.0.0.1:PORT/" once it listens. Files are
// sent gzip-compressed to a browser that accepts it, with an ETag so that a
// second visit revalidates instead of downloading again.
//
// Only files whose real path (links resolved) lies inside the root's real
// path are served. A client gets a few seconds for its headers and its
// request, and the server holds at most MAX_CONNECTIONS at once; at the cap a
// new connection pushes out the oldest one that is not being answered, so a
// flood of half-open requests cannot shut other clients out. A response
// whose client takes nothing for SEND_TIMEOUT_MS is dropped, so readers that
// never read cannot hold every slot either.
import {constants, promises as fs} from 'node:fs';
import {createServer} from 'node:http';
import path from 'node:path';
import {createGzip} from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
  '.png': 'image/png', '.css': 'text/css; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
};
const COMPRESS = new Set(['.html', '.js', '.mjs', '.wasm', '.webmanifest', '.json', '.css', '.txt']);
const HEADERS_TIMEOUT_MS = 5000;
const REQUEST_TIMEOUT_MS = 10000;
const MAX_CONNECTIONS = 256;
const SEND_TIMEOUT_MS = 5000;

const USAGE = 'usage: node serve.mjs --root DIR [--port N]\n' +
  '  --root DIR   the folder to serve (the built site)\n' +
  '  --port N     the port on 127.0.0.1, a decimal from 1 to 65535, or 0 for any free port (default 8080)\n' +
  '  --help       show this help\n';

function usage(message) {
  process.stderr.write('serve.mjs: ' + message + '\n' + USAGE);
  process.exit(2);
}

const args = process.argv.slice(2);
let root = null, port = 8080;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--help' || args[i] === '-h') {
    process.stdout.write(USAGE);
    process.exit(0);
  } else if (args[i] === '--root') {
    if (i + 1 >= args.length || args[i + 1] === '') usage('--root needs a folder');
    root = args[++i];
  } else if (args[i] === '--port') {
    // Digits only: Number() would also take '', '1e3', '0x10' and ' 80'.
    const text = i + 1 < args.length ? args[++i] : '';
    if (!/^[0-9]{1,5}$/.test(text) || Number(text) > 65535) {
      usage('--port needs a decimal from 1 to 65535 (0 for any free port), not ' + JSON.stringify(text));
    }
    port = Number(text);
  } else usage('unknown argument ' + JSON.stringify(args[i]));
}
if (!root) usage('--root is needed');
try {
  root = await fs.realpath(path.resolve(root));
  if (!(await fs.stat(root)).isDirectory()) usage(root + ' is not a folder');
} catch (e) {
  usage('cannot read ' + path.resolve(root) + ' (' + (e.code || e.message) + ')');
}
if (root === path.parse(root).root) {
  process.stderr.write('serve.mjs: warning: serving ' + root + ' lets anyone on this machine read every file you can read\n');
}

// Whether a real path lies inside the root (the root itself is not a file)
// and is not hidden there, which a link to a hidden file would otherwise be.
function inside(real) {
  const rel = path.relative(root, real);
  return rel !== '' && !rel.startsWith('..' + path.sep) && rel !== '..' && !path.isAbsolute(rel) &&
         !rel.split(path.sep).some((s) => s.startsWith('.'));
}

// The file a request path names, or null: only plain names under the root,
// never a path that climbs out of it or a hidden file.
function nameFor(urlPath) {
  let p;
  try {
    p = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (p.includes('\0') || p.includes('\\')) return null;
  const parts = p.split('/').filter((s) => s !== '');
  if (parts.some((s) => s.startsWith('.'))) return null;
  if (parts.length === 0) parts.push('index.html');
  return path.join(root, ...parts);
}

// The open file a request may have, or null. The real path is checked, and
// that path is opened without following a link, so a link swapped in after
// the check is not followed either.
async function openFor(urlPath) {
  const name = nameFor(urlPath);
  if (!name) return null;
  let handle;
  try {
    const real = await fs.realpath(name);
    if (!inside(real)) return null;
    handle = await fs.open(real, constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK);
    const stat = await handle.stat();
    if (stat.isFile()) return {handle, stat, ext: path.extname(real)};
  } catch {}
  if (handle) await handle.close().catch(() => {});
  return null;
}

// Connections in the order they came; a busy one is being answered.
const connections = new Map();

const server = createServer({headersTimeout: HEADERS_TIMEOUT_MS, requestTimeout: REQUEST_TIMEOUT_MS,
                             connectionsCheckingInterval: 1000}, async (req, res) => {
  const socket = req.socket;
  connections.set(socket, true);
  res.on('close', () => { if (connections.has(socket)) connections.set(socket, false); });
  const send = (status, text) => {
    res.writeHead(status, {'Content-Type': 'text/plain; charset=utf-8'});
    res.end(text + '\n');
  };
  if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'only GET and HEAD');
  const file = await openFor(req.url || '/');
  if (!file) return send(404, 'not found');
  const {handle, stat, ext} = file;
  const tag = '"' + stat.size.toString(16) + '-' + Math.floor(stat.mtimeMs).toString(16) + '"';
  const headers = {'Content-Type': TYPES[ext] || 'application/octet-stream', 'ETag': tag, 'Cache-Control': 'no-cache',
                   'Vary': 'Accept-Encoding', 'X-Content-Type-Options': 'nosniff'};
  if (req.headers['if-none-match'] === tag || req.method === 'HEAD') {
    await handle.close().catch(() => {});
    if (req.method === 'HEAD' && req.headers['if-none-match'] !== tag) {
      res.writeHead(200, {...headers, 'Content-Length': stat.size});
    } else {
      res.writeHead(304, headers);
    }
    return res.end();
  }
  const gzip = COMPRESS.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
  if (gzip) headers['Content-Encoding'] = 'gzip';
  else headers['Content-Length'] = stat.size;
  res.writeHead(200, headers);
  // The stream owns the handle and closes it after its last read: closing it
  // here while a read is under way would free the descriptor for the next
  // request, and the stray read would take that file's bytes.
  const stream = handle.createReadStream();
  stream.on('error', () => res.destroy());
  res.on('close', () => stream.destroy());
  let sent = 0, moved = Date.now();
  const watch = setInterval(() => {
    if (socket.bytesWritten !== sent) [sent, moved] = [socket.bytesWritten, Date.now()];
    else if (Date.now() - moved >= SEND_TIMEOUT_MS) socket.destroy();
  }, 500);
  res.on('close', () => clearInterval(watch));
  (gzip ? stream.pipe(createGzip({level: 9})) : stream).pipe(res);
});

server.on('connection', (socket) => {
  connections.set(socket, false);
  socket.on('close', () => connections.delete(socket));
  if (connections.size <= MAX_CONNECTIONS) return;
  for (const [old, busy] of connections) {
    if (!busy && old !== socket) {
      old.destroy();
      return;
    }
  }
  socket.destroy();  // every other one is being answered
});
server.on('error', (e) => {
  console.error('serve.mjs: cannot listen on 127.0.0.1:' + port + ' (' + e.code + ')');
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log('serving ' + root + ' at http://127.0.0.1:' + server.address().port + '/');
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
