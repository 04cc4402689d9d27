// A small static file server for the built site, on the loopback address only.
//   node serve.mjs --root DIR [--port N]   (port 0: any free port)
// Prints "serving DIR at http://127.0.0.1:PORT/" once it listens. Files are
// sent gzip-compressed to a browser that accepts it, with an ETag so that a
// second visit revalidates instead of downloading again.
import {createServer} from 'node:http';
import {createReadStream, promises as fs} from 'node:fs';
import path from 'node:path';
import {createGzip} from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
  '.png': 'image/png', '.css': 'text/css; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
};
const COMPRESS = new Set(['.html', '.js', '.mjs', '.wasm', '.webmanifest', '.json', '.css', '.txt']);

function usage(message) {
  console.error('serve.mjs: ' + message + '\nusage: node serve.mjs --root DIR [--port N]');
  process.exit(2);
}

const args = process.argv.slice(2);
let root = null, port = 8080;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--root' && i + 1 < args.length) root = args[++i];
  else if (args[i] === '--port' && i + 1 < args.length) {
    port = Number(args[++i]);
    if (!Number.isInteger(port) || port < 0 || port > 65535) usage('--port needs a number from 0 to 65535');
  } else usage('unknown argument ' + JSON.stringify(args[i]));
}
if (!root) usage('--root is needed');
root = path.resolve(root);
try {
  if (!(await fs.stat(root)).isDirectory()) usage(root + ' is not a folder');
} catch (e) {
  usage('cannot read ' + root + ' (' + e.code + ')');
}

// The file a request path names, or null: only plain names inside the root
// folder, never a path that climbs out of it or a hidden file.
function fileFor(urlPath) {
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
  const file = path.join(root, ...parts);
  return file.startsWith(root + path.sep) ? file : null;
}

const server = createServer(async (req, res) => {
  const send = (status, text) => {
    res.writeHead(status, {'Content-Type': 'text/plain; charset=utf-8'});
    res.end(text + '\n');
  };
  if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'only GET and HEAD');
  const file = fileFor(req.url || '/');
  if (!file) return send(404, 'not found');
  let stat;
  try {
    stat = await fs.stat(file);
  } catch {
    return send(404, 'not found');
  }
  if (!stat.isFile()) return send(404, 'not found');
  const ext = path.extname(file);
  const tag = '"' + stat.size.toString(16) + '-' + Math.floor(stat.mtimeMs).toString(16) + '"';
  const headers = {'Content-Type': TYPES[ext] || 'application/octet-stream', 'ETag': tag, 'Cache-Control': 'no-cache',
                   'Vary': 'Accept-Encoding', 'X-Content-Type-Options': 'nosniff'};
  if (req.headers['if-none-match'] === tag) {
    res.writeHead(304, headers);
    return res.end();
  }
  const gzip = COMPRESS.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
  if (gzip) headers['Content-Encoding'] = 'gzip';
  else headers['Content-Length'] = stat.size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') return res.end();
  const stream = createReadStream(file);
  stream.on('error', () => res.destroy());
  (gzip ? stream.pipe(createGzip({level: 9})) : stream).pipe(res);
});

server.on('error', (e) => {
  console.error('serve.mjs: cannot listen on 127.0.0.1:' + port + ' (' + e.code + ')');
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log('serving ' + root + ' at http://127.0.0.1:' + server.address().port + '/');
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
