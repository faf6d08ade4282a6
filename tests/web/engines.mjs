// The three browser engines the page is checked in, behind one small driver,
// so that a test is written once and run in each:
//   chromium  Debian's Chromium, headless, through Playwright;
//   firefox   Debian's Firefox ESR, headless, through Puppeteer over
//             WebDriver BiDi;
//   webkit    Debian's WebKitGTK MiniBrowser through its W3C WebDriver
//             (WebKitWebDriver), in an X server of the test's own (Xvfb), as
//             the MiniBrowser has no headless mode.
// DODECA_ENGINES (for instance "chromium,firefox") picks some of them.
//
// launch(engine) resolves to a browser with open(url, { viewport }) and
// close(). A page has goto(url), type(text), press(key) (Enter, Backspace,
// Tab, Space, the arrows, Home, End, Control+d), click(selector), tap(selector)
// (a finger on a touch screen), evaluate(fn, arg),
// waitFor(fn, arg), paste(text), errors() and close(). Errors are caught in the page by the
// script that pageScripts() gives, which the tests put first in the pages
// they serve: the WebKit driver has no other way to learn of them.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';

import puppeteer from 'puppeteer-core';

import { launchChromium, serveSite } from './harness.mjs';

export const engines = (process.env.DODECA_ENGINES ?? 'chromium,firefox,webkit').split(',');

// The script that gathers the page's errors, for the start of its <head>.
export const errorCatcher = `<script>
globalThis.dodecaErrors = [];
addEventListener('error', (e) => dodecaErrors.push(String(e.message)));
addEventListener('unhandledrejection', (e) => dodecaErrors.push(String(e.reason)));
</script>`;

const timeout = 30000;

// What a page shows is waited for by asking again until it is so: a few
// milliseconds apart, so that the asking does not keep the browser, the
// driver and this process busy, and slow the page it waits for.
async function poll(evaluate, fn, arg, what) {
  const start = Date.now();
  for (;;) {
    if (await evaluate(fn, arg)) return;
    if (Date.now() - start > timeout) throw new Error(`waited ${timeout} ms for ${what ?? fn}`);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

async function chromium() {
  const browser = await launchChromium();
  return {
    async open(url, { viewport = { width: 1024, height: 900 } } = {}) {
      const page = await browser.newPage({ viewport, hasTouch: true });
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      await page.goto(url);
      return {
        goto: (to) => page.goto(to),
        type: (text) => page.keyboard.type(text),
        press: (key) => page.keyboard.press(key),
        click: (selector) => page.click(selector),
        tap: (selector) => page.tap(selector),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitFor: (fn, arg) => page.waitForFunction(fn, arg, { timeout }),
        paste: (text) => syntheticPaste((fn, arg) => page.evaluate(fn, arg), text),
        errors: async () => [...errors, ...(await page.evaluate(() => globalThis.dodecaErrors ?? []))],
        close: () => page.close(),
      };
    },
    close: () => browser.close(),
  };
}

// A paste event made in the page, with the text in its clipboard data.
function syntheticPaste(evaluate, text) {
  return evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.activeElement.dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

async function firefox() {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
    headless: true,
    protocol: 'webDriverBiDi',
  });
  return {
    async open(url, { viewport = { width: 1024, height: 900 } } = {}) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      await page.goto(url);
      const press = async (key) => {
        const [modifier, name] = key.includes('+') ? key.split('+') : [null, key];
        if (modifier) await page.keyboard.down(modifier);
        await page.keyboard.press(name === 'Space' ? ' ' : name);
        if (modifier) await page.keyboard.up(modifier);
      };
      return {
        goto: (to) => page.goto(to),
        type: (text) => page.keyboard.type(text),
        press,
        click: (selector) => page.click(selector),
        tap: (selector) => page.tap(selector),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitFor: (fn, arg) => page.waitForFunction(fn, { timeout, polling: 'raf' }, arg),
        // Firefox hands a paste event made in the page no clipboard data: the
        // text is copied from a field of its own and pasted, with the keys.
        async paste(text) {
          await page.evaluate((pasted) => {
            const area = document.createElement('textarea');
            area.value = pasted;
            globalThis.dodecaPaste = { area, back: document.activeElement };
            document.body.append(area);
            area.select();
          }, text);
          await press('Control+c');
          await page.evaluate(() => {
            dodecaPaste.area.remove();
            dodecaPaste.back.focus();
          });
          await press('Control+v');
        },
        errors: async () => [...errors, ...(await page.evaluate(() => globalThis.dodecaErrors ?? []))],
        close: () => page.close(),
      };
    },
    close: () => browser.close(),
  };
}

// A port free on 127.0.0.1 a moment ago.
async function freePort() {
  const server = net.createServer().listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  return port;
}

// Starts `command` in a process group of its own that ends, whole, when its
// standard input does: when stop() is called, or when this process has
// gone, however it went.
function watched(command, args, options = {}) {
  const { stdio = [], ...rest } = options;
  const child = spawn('sh', ['-c', '"$@" </dev/null & cat >/dev/null; kill -TERM 0', 'sh', command, ...args], {
    ...rest,
    detached: true,
    stdio: ['pipe', ...(stdio.length ? stdio : ['ignore', 'ignore'])],
  });
  child.stop = () => child.stdin.end();
  return child;
}

// WebKit: the W3C WebDriver protocol, spoken with fetch, in one browser
// session that each page opened takes over.
async function webkit() {
  const xvfb = watched('Xvfb', ['-displayfd', '3', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'pipe'] });
  const port = await freePort();
  let driver = null;
  const stopAll = () => {
    driver?.stop();
    xvfb.stop();
  };
  try {
    const [display] = await once(xvfb.stdio[3], 'data');
    driver = watched('WebKitWebDriver', [`--port=${port}`], {
      env: { ...process.env, DISPLAY: `:${String(display).trim()}` },
    });
    const base = `http://127.0.0.1:${port}`;
    const call = async (method, path, body) => {
      const response = await fetch(base + path, {
        method,
        headers: { 'content-type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const { value } = await response.json();
      if (value?.error) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
      return value;
    };
    // The driver takes a moment to listen.
    for (let tries = 0; ; tries++) {
      try {
        await call('GET', '/status');
        break;
      } catch (error) {
        if (tries > 200) throw error;
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    }
    const { sessionId } = await call('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': {
            binary: process.env.MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
            args: ['--automation'],
          },
        },
      },
    });
    const session = `/session/${sessionId}`;
    const keys = {
      Enter: '\uE007', Backspace: '\uE003', Tab: '\uE004', Space: '\uE00D', End: '\uE010', Home: '\uE011',
      ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Control: '\uE009',
    };
    const evaluate = (fn, arg) => call('POST', `${session}/execute/async`, {
      script: `const done = arguments[1];
        Promise.resolve().then(() => (${fn})(arguments[0])).then(done, (e) => done({ dodecaFailed: String(e) }));`,
      args: [arg ?? null],
    }).then((value) => {
      if (value?.dodecaFailed) throw new Error(value.dodecaFailed);
      return value;
    });
    const keyActions = (values) => call('POST', `${session}/actions`, {
      actions: [{ type: 'key', id: 'keyboard', actions: values }],
    });
    return {
      async open(url, { viewport = { width: 1024, height: 900 } } = {}) {
        // It keeps to its own narrowest width, about 447 pixels.
        await call('POST', `${session}/window/rect`, viewport);
        await call('POST', `${session}/url`, { url });
        return {
          goto: (to) => call('POST', `${session}/url`, { url: to }),
          type: (text) => keyActions([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }])),
          press(key) {
            const parts = key.split('+').map((k) => keys[k] ?? k);
            return keyActions([
              ...parts.map((value) => ({ type: 'keyDown', value })),
              ...parts.reverse().map((value) => ({ type: 'keyUp', value })),
            ]);
          },
          async click(selector) {
            const element = await call('POST', `${session}/element`, { using: 'css selector', value: selector });
            await call('POST', `${session}/element/${Object.values(element)[0]}/click`, {});
          },
          async tap(selector) {
            const element = await call('POST', `${session}/element`, { using: 'css selector', value: selector });
            await call('POST', `${session}/actions`, {
              actions: [{
                type: 'pointer',
                id: 'finger',
                parameters: { pointerType: 'touch' },
                actions: [
                  { type: 'pointerMove', origin: element, x: 0, y: 0 },
                  { type: 'pointerDown', button: 0 },
                  { type: 'pointerUp', button: 0 },
                ],
              }],
            });
          },
          evaluate,
          waitFor: (fn, arg) => poll(evaluate, fn, arg),
          paste: (text) => syntheticPaste(evaluate, text),
          errors: () => evaluate(() => globalThis.dodecaErrors ?? ['the error catcher is missing']),
          close: () => call('POST', `${session}/url`, { url: 'about:blank' }),
        };
      },
      async close() {
        try {
          await call('DELETE', session);
        } finally {
          stopAll();
        }
      },
    };
  } catch (error) {
    stopAll();
    throw error;
  }
}

// Waits until the transcript of `page` (a page of launch()'s) ends with `text`.
export const waitForEnding = (page, text) =>
  page.waitFor((ending) => document.getElementById('transcript').textContent.endsWith(ending), text);

// Shows the site at `url` in a frame 390 pixels wide, the width of a phone,
// inside `page` (a window cannot be made that narrow in every engine), and
// types `typed` and Enter into it once its prompt shows.
export async function typeInPhoneFrame(page, url, typed) {
  await page.evaluate((src) => new Promise((resolve) => {
    document.body.replaceChildren();
    const frame = document.createElement('iframe');
    Object.assign(frame, { src, width: 390, height: 844, title: 'dodeca' });
    frame.addEventListener('load', resolve, { once: true });
    document.body.append(frame);
  }), url);
  await page.waitFor(() => frames[0].document.getElementById('transcript')?.textContent === 'Entre la serie: ');
  await page.evaluate((line) => {
    const { document } = frames[0];
    document.getElementById('entry').value = line;
    document.getElementById('line').requestSubmit();
  }, typed);
}

export function launch(engine) {
  return { chromium, firefox, webkit }[engine]();
}

// For the tests of a describe(): the site served with the error catcher and
// `head` first in each page's <head>, and `engine` launched to open it in,
// from before the first test to after the last: `server` and `browser`.
export function engineServing(engine, head = '') {
  const serving = {};
  let dir;
  before(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dodeca-engine-'));
    fs.writeFileSync(path.join(dir, 'head.html'), errorCatcher + head);
    serving.server = await serveSite(undefined, path.join(dir, 'head.html'));
    serving.browser = await launch(engine);
  });
  after(async () => {
    await serving.browser?.close();
    serving.server?.close();
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });
  return serving;
}

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// What axe-core finds against WCAG 2.2 AA in `page` as it stands: a line a
// violation.
export function axeViolations(page) {
  return page.evaluate(async (source) => {
    if (!globalThis.axe) {
      const script = document.createElement('script');
      script.textContent = source;
      document.head.append(script);
    }
    const results = await globalThis.axe.run({
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21aa', 'wcag22aa'] },
    });
    return results.violations.map((v) => `${v.id}: ${v.help}`);
  }, axeSource);
}

// A copy of `file` in `dir` with the error catcher first in its <head>.
export function withErrorCatcher(file, dir) {
  const copy = `${dir}/${file.split('/').pop()}`;
  fs.writeFileSync(copy, fs.readFileSync(file, 'utf8').replace('<head>', `<head>\n${errorCatcher}`));
  return copy;
}
