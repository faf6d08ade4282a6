// What the page's browser tests and its benchmark share: the built page
// served from 127.0.0.1, Debian's Chromium driven headless, and the console's
// transcript read back.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

const root = path.resolve(import.meta.dirname, '../..');
// The WebAssembly build and the native one, as scripts/web-check makes them.
export const webBuild = path.resolve(process.env.DODECA_WEB_BUILD ?? path.join(root, 'build-web'));
export const nativeDodeca = path.resolve(process.env.DODECA_NATIVE ?? path.join(root, 'build/dodeca'));

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
};

// Serves the site, as any static host would: files and their types, nothing
// else. Resolves to the server, listening on a free port of 127.0.0.1.
export function serveSite(dir = path.join(webBuild, 'site')) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      resolve(server);
    });
  });
}

// Headless Chromium, quiet on this machine's closed network.
export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// The transcript as the page shows it, and by kind: 'out' and 'err' for what
// the program wrote, 'in' for the echoed lines, 'note' for the page's own.
export function transcript(page) {
  return page.locator('#transcript').evaluate((log) => {
    const parts = { text: log.textContent, out: '', err: '', in: '', note: '', program: '' };
    for (const span of log.children) {
      parts[span.className] += span.textContent;
      if (span.className === 'out' || span.className === 'err') parts.program += span.textContent;
    }
    return parts;
  });
}

// Waits until the transcript ends with `text`.
export function waitForEnding(page, text) {
  return page.waitForFunction(
    (ending) => document.getElementById('transcript').textContent.endsWith(ending),
    text,
  );
}

export const endLine = (status) =>
  `[dodeca terminó con el estado ${status}; pulse Enter para empezar otra vez]\n`;

// What the native dodeca writes for `input`: standard output, standard
// error, both as one stream in the order written, and the exit status.
export function native(input) {
  const run = (merged) =>
    spawnSync('sh', ['-c', merged ? '"$0" 2>&1' : '"$0"', nativeDodeca], {
      input,
      encoding: 'utf8',
    });
  const apart = run(false);
  if (apart.error) throw apart.error;
  return { out: apart.stdout, err: apart.stderr, merged: run(true).stdout, status: apart.status };
}
