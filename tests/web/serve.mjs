// usage: node serve.mjs DIR
// Serves DIR on a free port of 127.0.0.1 as an ordinary static host does: its
// files with their types, gzipped for a browser that accepts it, and nothing
// else: no special headers. Prints the address, and ends when its standard
// input does, so it never outlives whoever started it.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const dir = path.resolve(process.argv[2]);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
};

const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://127.0.0.1').pathname;
  const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(decodeURIComponent(name)));
  if (!file.startsWith(dir + path.sep) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile()) {
    response.writeHead(404).end();
    return;
  }
  const headers = { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' };
  let body = fs.readFileSync(file);
  if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
    headers['Content-Encoding'] = 'gzip';
    headers.Vary = 'Accept-Encoding';
    body = zlib.gzipSync(body);
  }
  response.writeHead(200, headers).end(body);
});
server.listen(0, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
process.stdin.on('end', () => process.exit(0)).resume();
