// Serves the browser build from the loopback address, compressed as a web
// server would send it:  node web/serve.mjs build/web [PORT]
// and prints the address to open. The tests import startServer.
import { createServer } from 'node:http';
import { readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png' };

// Resolves to { url, server, transferred() } once listening.
export function startServer(dir, port = 0) {
  const root = resolve(dir);
  let transferred = 0;
  const zipped = new Map();  // each file is compressed once
  const server = createServer((req, res) => {
    let path;
    try { path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)); } catch {
      res.writeHead(400).end(); return;
    }
    const file = join(root, path === '/' ? 'handhold.html' : path);
    if (!file.startsWith(root + '/')) { res.writeHead(403).end(); return; }
    let body, stat;
    try { stat = statSync(file); if (!stat.isFile()) throw new Error(); body = readFileSync(file); } catch {
      res.writeHead(404).end(); return;
    }
    const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    if (gzip) {
      const key = `${file}:${stat.mtimeMs}`;
      if (!zipped.has(key)) zipped.set(key, gzipSync(body, { level: 9 }));
      body = zipped.get(key);
    }
    transferred += body.length;
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      // Isolated, so the page's clock is fine enough for the benchmark.
      'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp', ...(gzip ? { 'Content-Encoding': 'gzip' } : {}) });
    res.end(body);
  });
  return new Promise((ok) => server.listen(port, '127.0.0.1', () => ok({
    url: `http://127.0.0.1:${server.address().port}/`, server, transferred: () => transferred,
  })));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir = 'build/web', port = '8080'] = process.argv.slice(2);
  const { url } = await startServer(dir, Number(port));
  console.log(`Serving ${resolve(dir)} at ${url}handhold.html (Ctrl-C stops)`);
}
