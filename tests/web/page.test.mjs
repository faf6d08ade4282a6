// The page in each browser engine (tests/web/engines.mjs): sessions typed
// into its console, each compared with what the native dodeca writes for the
// same input; the restart, the single file opened from disk, a line of
// megabytes pasted, nothing fetched but the page's own files, a phone's
// width, the labelled matrix and the analysis, and axe-core.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  axeViolations, engines, errorCatcher, launch, typeInPhoneFrame, waitForEnding, withErrorCatcher,
} from './engines.mjs';
import { endLine, formsOf, native, prompt, serveSite, singleFile, transcript } from './harness.mjs';

const row = '4 3 7 8 0 11 2 1 5 6 9 10';
const shown = `
La serie propuesta es: 

 4  3  7  8  0 11  2  1  5  6  9 10 

La matriz es:

 0 11  3  4  8  7 10  9  1  2  5  6 
 1  0  4  5  9  8 11 10  2  3  6  7 
 9  8  0  1  5  4  7  6 10 11  2  3 
 8  7 11  0  4  3  6  5  9 10  1  2 
 4  3  7  8  0 11  2  1  5  6  9 10 
 5  4  8  9  1  0  3  2  6  7 10 11 
 2  1  5  6 10  9  0 11  3  4  7  8 
 3  2  6  7 11 10  1  0  4  5  8  9 
11 10  2  3  7  6  9  8  0  1  4  5 
10  9  1  2  6  5  8  7 11  0  3  4 
 7  6 10 11  3  2  5  4  8  9  0  1 
 6  5  9 10  2  1  4  3  7  8 11  0 

Presione enter para terminar: `;

// A session is what the person does, step by step: a string is typed and
// sent with Enter; the other steps are keys or the page's button. `input` is
// what reaches the program, for the native run to be given the same.
const sessions = [
  { name: 'the example row', steps: [row, ''], input: `${row}\n\n` },
  { name: 'a bad token with notes after it on its line', steps: ['4 x 3 7', `3 7 8 0 11 2 1 5 6 9 10`, ''], input: `4 x 3 7\n3 7 8 0 11 2 1 5 6 9 10\n\n` },
  { name: 'a number out of range', steps: [`12 ${row}`, ''], input: `12 ${row}\n\n` },
  { name: 'a repeated note', steps: ['4 3 7 3', '8 0 11 2 1 5 6 9 10', ''], input: '4 3 7 3\n8 0 11 2 1 5 6 9 10\n\n' },
  {
    name: 'Backspace over an accented letter before Enter',
    steps: [{ type: '4 3 7é' }, { press: 'Backspace' }, '', '8 0 11 2 1 5 6 9 10', ''],
    input: '4 3 7\n8 0 11 2 1 5 6 9 10\n\n',
  },
  { name: 'Ctrl-D before the row is complete', steps: ['4 3 7', { press: 'Control+d' }], input: '4 3 7\n' },
  { name: 'the end-of-input button before the row is complete', steps: ['4 3', { click: '#eof' }], input: '4 3\n' },
  { name: 'notes after the twelfth end the closing pause', steps: [`${row} x`], input: `${row} x\n` },
  { name: 'an accented letter sent as typed', steps: ['4 3 é 7', `7 8 0 11 2 1 5 6 9 10`, ''], input: '4 3 é 7\n7 8 0 11 2 1 5 6 9 10\n\n' },
  {
    name: 'a line edited with the arrows',
    steps: [{ type: '4 7' }, { press: 'ArrowLeft' }, { type: '3 ' }, { press: 'End' }, ' 8 0 11 2 1 5 6 9 10', ''],
    input: `${row}\n\n`,
  },
  // Each pasted line goes as if typed; the last stays in the line being edited.
  { name: 'lines pasted at once', steps: [{ paste: '4 3 7\n8 0 11\n2 1' }, ' 5 6 9 10', ''], input: '4 3 7\n8 0 11\n2 1 5 6 9 10\n\n' },
];

// What a terminal shows for the example row, with the page's end line.
const exampleTranscript = `${prompt}${row}\n${shown}\n${endLine(0)}`;

async function act(page, step) {
  if (typeof step === 'string') {
    await page.type(step);
    await page.press('Enter');
  } else if (step.type !== undefined) await page.type(step.type);
  else if (step.press) await page.press(step.press);
  else if (step.paste) await page.paste(step.paste);
  else await page.click(step.click);
}

// What went wrong in the page: its errors, and anything fetched that is not
// the page's own (over http, from its origin; from disk, nothing).
async function problems(page) {
  const fetched = await page.evaluate(() => performance.getEntriesByType('resource').map((r) => r.name)
    .filter((name) => !/^(data|blob):/.test(name) && (location.protocol === 'file:' || !name.startsWith(location.origin))));
  return [...(await page.errors()), ...fetched.map((name) => `fetched ${name}`)];
}

for (const engine of engines) {
  describe(`the page in ${engine}`, () => {
    let browser;
    let server;
    let catcher;
    before(async () => {
      catcher = fs.mkdtempSync(path.join(os.tmpdir(), 'dodeca-engine-'));
      fs.writeFileSync(path.join(catcher, 'head.html'), errorCatcher);
      server = await serveSite(undefined, path.join(catcher, 'head.html'));
      browser = await launch(engine);
    });
    after(async () => {
      await browser?.close();
      server?.close();
      if (catcher) fs.rmSync(catcher, { recursive: true, force: true });
    });

    // Opens the page at `url` and waits for the prompt, before anything is
    // typed; the console has the focus.
    async function open(url, options) {
      const page = await browser.open(url, options);
      await waitForEnding(page, prompt);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'entry', 'the console has focus');
      return page;
    }

    for (const session of sessions) {
      test(`${session.name}: as the native dodeca`, async () => {
        const expected = native(session.input);
        const page = await open(server.url);
        for (const step of session.steps) await act(page, step);
        await waitForEnding(page, endLine(expected.status));
        const seen = await transcript(page);
        assert.equal(seen.out, expected.out, 'standard output');
        assert.equal(seen.err, expected.err, 'standard error');
        assert.equal(seen.program, expected.merged, 'both, in the order written');
        assert.equal(seen.in, session.input, 'the echoed lines');
        // A line break before the end line only where the transcript lacks one.
        const before = seen.text.slice(0, -seen.note.length);
        assert.equal(seen.note, (before.endsWith('\n') ? '' : '\n') + endLine(expected.status));
        if (expected.err) {
          const color = await page.evaluate(() => getComputedStyle(document.querySelector('#transcript .err')).color);
          assert.equal(color, 'rgb(255, 128, 128)', 'standard error in red');
        }
        assert.deepEqual(await problems(page), []);
        await page.close();
      });
    }

    test('the example row, exactly as a terminal shows it; Enter then starts again, below', async () => {
      const page = await open(server.url);
      await page.type(row);
      await page.press('Enter');
      await waitForEnding(page, shown);
      assert.equal((await transcript(page)).text, `${prompt}${row}\n${shown}`);
      await page.press('Enter');
      await waitForEnding(page, endLine(0));
      assert.equal((await transcript(page)).text, exampleTranscript);

      await page.press('Enter');
      await waitForEnding(page, prompt);
      assert.equal((await transcript(page)).text, prompt, 'a fresh run');
      assert.equal(await page.evaluate(() => document.getElementById('earlier').textContent), exampleTranscript);
      assert.deepEqual(await problems(page), []);
      await page.close();
    });

    test('the single file, opened from disk', async () => {
      const page = await open(pathToFileURL(withErrorCatcher(singleFile, catcher)).href);
      await page.type(row);
      await page.press('Enter');
      await page.press('Enter');
      await waitForEnding(page, endLine(0));
      assert.equal((await transcript(page)).text, exampleTranscript);
      assert.deepEqual(await problems(page), []);
      await page.close();
    });

    // A line of megabytes pasted by mistake: the program gets every byte and
    // answers; the echo shows its start and how much more there is, and the
    // page goes on as before.
    test('a line of 4 MB pasted, then the example row', async () => {
      const page = await open(server.url);
      const garbage = 'x'.repeat(4_000_000);
      const expected = native(`${garbage}\n${row}\n\n`);
      await page.paste(`${garbage}\n`);
      await waitForEnding(page, 'Notas disponibles: 0 1 2 3 4 5 6 7 8 9 10 11 \n');
      await page.type(row);
      await page.press('Enter');
      await page.press('Enter');
      await waitForEnding(page, endLine(0));
      const seen = await transcript(page);
      assert.equal(seen.program, expected.merged, 'the program, byte for byte');
      assert.equal(seen.in, `${'x'.repeat(2000)}\n${row}\n\n`, 'the long line shortened');
      assert.equal(seen.cut, '… (3 998 000 caracteres más)');
      assert.deepEqual(await problems(page), []);
      await page.close();
    });

    test('the labelled matrix and the analysis of the example row', async () => {
      const page = await open(server.url);
      await page.type(row);
      await page.press('Enter');
      await page.waitFor(() => !document.getElementById('analisis').hidden);
      const table = await page.evaluate(() =>
        [...document.getElementById('tabla').rows].map((tr) => [...tr.cells].map((c) => c.textContent)));
      const forms = formsOf(row.split(' ').map(Number), 'primera');
      for (let i = 1; i <= 12; i++) {
        const line = table[i].slice(1, 13).map(Number);
        assert.deepEqual(forms[table[i][0]], line, `${table[i][0]} on line ${i}`);
        assert.deepEqual(forms[table[i][13]], [...line].reverse(), `${table[i][13]} on line ${i}`);
        const column = table.slice(1, 13).map((tr) => Number(tr[i]));
        assert.deepEqual(forms[table[0][i]], column, `${table[0][i]} on column ${i}`);
        assert.deepEqual(forms[table[13][i]], [...column].reverse(), `${table[13][i]} on column ${i}`);
      }
      const analysis = await page.evaluate(() => document.getElementById('propiedades').textContent);
      assert.match(analysis, /6-20, forma prima \(0 1 4 5 8 9\)/);
      assert.match(analysis, /Es totalmente combinatoria/);
      assert.deepEqual(await problems(page), []);
      await page.close();
    });

    test('axe-core finds no violation of WCAG 2.2 AA after an error and with the matrix shown', async () => {
      const page = await open(server.url);
      const check = async (state) => assert.deepEqual(await axeViolations(page), [], state);
      await page.type('x');
      await page.press('Enter');
      await waitForEnding(page, 'Notas disponibles: 0 1 2 3 4 5 6 7 8 9 10 11 \n');
      await check('after an error');
      await page.type(row);
      await page.press('Enter');
      await page.waitFor(() => !document.getElementById('analisis').hidden);
      await check('with the matrix shown');
      assert.deepEqual(await problems(page), []);
      await page.close();
    });

    // In a frame 390 pixels wide, the width of a phone: a window cannot be
    // made that narrow in every engine.
    test('at 390 pixels a matrix line shows whole, without scrolling sideways', async () => {
      const page = await open(server.url);
      await typeInPhoneFrame(page, server.url, row);
      await page.waitFor(() => frames[0].document.getElementById('transcript').textContent.includes('terminar: '));
      const fit = await page.evaluate(() => {
        const { document } = frames[0];
        // The matrix line that starts with 11, wherever the writes split it.
        const log = document.getElementById('transcript');
        const at = log.textContent.indexOf('\n11 10  2  3') + 1;
        const walker = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
        const range = document.createRange();
        for (let text, seen = 0; (text = walker.nextNode()); seen += text.length) {
          if (at >= seen && at < seen + text.length) range.setStart(text, at - seen);
          if (at + 36 > seen && at + 36 <= seen + text.length) range.setEnd(text, at + 36 - seen);
        }
        const rects = [...range.getClientRects()];
        return {
          lines: new Set(rects.map((r) => Math.round(r.top))).size,
          right: Math.max(...rects.map((r) => r.right)),
          width: document.documentElement.clientWidth,
          scrollWidth: document.documentElement.scrollWidth,
        };
      });
      assert.equal(fit.lines, 1, 'one line on screen');
      assert.ok(fit.right <= fit.width, `ends at ${fit.right} of ${fit.width}`);
      assert.ok(fit.scrollWidth <= fit.width, 'no sideways scrolling');
      await page.close();
    });
  });
}
