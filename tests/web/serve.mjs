// usage: node serve.mjs DIR [HEAD]
// Serves the files of DIR on a free port of 127.0.0.1 as an ordinary static
// host does: with their types, gzipped ahead of time for a browser that
// accepts it, and nothing else: no special headers. Prints the address, and
// ends when its standard input does, so it never outlives whoever started it.
// HEAD, a file of HTML, goes first in the <head> of every page: the tests'
// catcher of the page's errors.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const dir = path.resolve(process.argv[2]);
const head = process.argv[3] ? fs.readFileSync(process.argv[3], 'utf8') : null;
const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
};

// The files and their gzipped forms, read once.
const files = new Map();
for (const name of fs.readdirSync(dir)) {
  const file = path.join(dir, name);
  if (!fs.statSync(file).isFile()) continue;
  let body = fs.readFileSync(file);
  if (head !== null && name.endsWith('.html')) body = Buffer.from(String(body).replace('<head>', `<head>\n${head}`));
  files.set(`/${name}`, { type: types[path.extname(name)] ?? 'application/octet-stream', body, gzipped: zlib.gzipSync(body, { level: 9 }) });
}

const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://127.0.0.1').pathname;
  const file = files.get(name === '/' ? '/index.html' : decodeURIComponent(name));
  if (!file) {
    response.writeHead(404).end();
    return;
  }
  if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
    response.writeHead(200, { 'Content-Type': file.type, 'Content-Encoding': 'gzip', Vary: 'Accept-Encoding' });
    response.end(file.gzipped);
  } else {
    response.writeHead(200, { 'Content-Type': file.type });
    response.end(file.body);
  }
});
server.listen(0, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
process.stdin.on('end', () => process.exit(0)).resume();
