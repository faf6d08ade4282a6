// What the page's browser tests and its benchmark share: the built page
// served from 127.0.0.1, Debian's Chromium driven headless, and the console's
// transcript read back.
import { spawn, spawnSync } from 'node:child_process';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before } from 'node:test';

import { chromium } from 'playwright-core';

const root = path.resolve(import.meta.dirname, '../..');
// The site and the single file, as scripts/web-check builds them (or as the
// release's zip holds them), and the native program to compare with.
export const site = path.resolve(process.env.DODECA_SITE ?? path.join(root, 'build-web/site'));
export const singleFile = path.resolve(
  process.env.DODECA_SINGLE_FILE ?? path.join(root, 'build-web/dodeca.html'),
);
export const nativeDodeca = path.resolve(process.env.DODECA_NATIVE ?? path.join(root, 'build/dodeca'));

// Serves the site from another process (tests/web/serve.mjs), as a static
// host would, so that serving it takes nothing from the process that drives
// the browser; `head`, a file of HTML to put first in each page's <head>.
// Resolves to { url, close() }.
export function serveSite(dir = site, head = null) {
  const server = spawn(process.execPath, [path.join(import.meta.dirname, 'serve.mjs'), dir, ...(head ? [head] : [])], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`serve.mjs ended with ${code}`)));
    server.stdout.setEncoding('utf8').once('data', (url) => {
      resolve({ url: url.trim(), close: () => server.stdin.end() });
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

// For the tests of a describe(): the site served and Chromium to open it in,
// from before the first test to after the last: `browser` and `url`.
export function chromiumServing() {
  const chromium = {};
  let server;
  before(async () => {
    server = await serveSite();
    chromium.url = server.url;
    chromium.browser = await launchChromium();
  });
  after(async () => {
    await chromium.browser?.close();
    server?.close();
  });
  return chromium;
}

// The transcript of the run going on as the page shows it, and by kind:
// 'out' and 'err' for what the program wrote, 'in' for the echoed lines,
// 'cut' for what says how much of a long one is not shown, 'note' for the
// page's own lines.
export function transcript(page) {
  // page.evaluate, which Playwright's pages and those of engines.mjs share.
  return page.evaluate(() => {
    const log = document.getElementById('transcript');
    const parts = { text: log.textContent, out: '', err: '', in: '', cut: '', note: '', program: '' };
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

export const prompt = 'Entre la serie: ';

// Opens the page at `url` and waits until the transcript ends with `until`:
// by default the prompt, before anything is typed.
// What goes wrong in the page (an error, a failed request, a fetch of anything
// but the page's own files) is gathered in `page.errors`.
export async function open(browser, url, { viewport = { width: 1024, height: 900 }, until = prompt } = {}) {
  const page = await browser.newPage({ viewport });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  page.on('requestfailed', (request) => errors.push(new Error(`${request.url()} failed`)));
  // The page's own files and what it makes itself; from disk, not even
  // those, but for Verovio beside it, when a score is drawn.
  const own = url.startsWith('file:') ? new URL(url).href.replace(/#.*/, '') : `${new URL(url).origin}/`;
  const beside = new URL('verovio-toolkit-wasm.js', url).href;
  page.on('request', (request) => {
    const fetched = request.url();
    if (!/^(data|blob):/.test(fetched) && !fetched.startsWith(own) && fetched !== beside) errors.push(new Error(`fetched ${fetched}`));
  });
  await page.goto(url);
  await waitForEnding(page, until);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'entry', 'the console has focus');
  page.errors = errors;
  return page;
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

// Pitch classes: x mod 12, also for a negative x.
export const mod = (x) => ((x % 12) + 12) % 12;

// The 48 forms of `row` by their definitions, by label, in the page's
// numbering: with 'primera' the row's first note is 0, with 'do' Do is 0.
// Pn begins on n and keeps the row's intervals, In begins on n and inverts
// them; Rn and RIn are Pn and In read backwards.
export function formsOf(row, numbering) {
  const base = row.map((p) => mod(p - (numbering === 'do' ? 0 : row[0])));
  const forms = {};
  for (let n = 0; n < 12; n++) {
    const p = base.map((x) => mod(x - base[0] + n));
    const i = base.map((x) => mod(n - (x - base[0])));
    Object.assign(forms, { [`P${n}`]: p, [`I${n}`]: i, [`R${n}`]: [...p].reverse(), [`RI${n}`]: [...i].reverse() });
  }
  return forms;
}

// The eight rotational arrays of `row` (0 = Do) by their definition, in the
// order P, I, R, RI, two hexachords each: I is the inversion that begins on
// the row's first note, R and RI read P and I backwards. Line r of a
// hexachord has its first r notes moved to its end, and is transposed to
// begin on the hexachord's own first note.
export function rotationalArrays(row) {
  const inversion = row.map((p) => mod(2 * row[0] - p));
  const forms = [row, inversion, [...row].reverse(), [...inversion].reverse()];
  return forms.flatMap((form) => [form.slice(0, 6), form.slice(6)]).map((hexachord) =>
    [0, 1, 2, 3, 4, 5].map((r) => {
      const turned = [...hexachord.slice(r), ...hexachord.slice(0, r)];
      return turned.map((p) => mod(p - turned[0] + hexachord[0]));
    }));
}

// Types `row` into the page and waits for the labelled matrix.
export async function enterRow(page, row) {
  await page.keyboard.type(row.join(' '));
  await page.keyboard.press('Enter');
  await page.locator('#matriz').waitFor();
}

const axe = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The WCAG 2.2 A and AA rules, no violation, in a page of Playwright's. In
// forced colours the system sets every colour, so contrast is its own; and
// Chromium's computed style then still gives the page's text fill colour,
// which axe-core takes for the text's, so the contrast rule is left out
// there.
export async function checkAxe(page, state, forced = false) {
  if (!(await page.evaluate(() => 'axe' in globalThis))) await page.addScriptTag({ content: axe });
  const { violations } = await page.evaluate((rules) => globalThis.axe.run({
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21aa', 'wcag22aa'] },
    rules,
  }), forced ? { 'color-contrast': { enabled: false } } : {});
  assert.deepEqual(violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(' ')})`), [], state);
}
