// The page for a first-time student, and for everyone, in Chromium: the
// example to try, starting over, earlier runs kept, the help after a mistake,
// the single file's license texts; WCAG 2.2 AA by axe-core in light, dark and
// forced colours; a 320-pixel screen and text at 200 %; targets and focus.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  checkAxe, chromiumServing, endLine, enterRow, native, open, prompt, singleFile, transcript, waitForEnding,
} from './harness.mjs';

const row = '4 3 7 8 0 11 2 1 5 6 9 10';
const earlier = (page) => page.locator('#earlier').evaluate((e) => [...e.children].map((run) => run.textContent));

describe('the page for a first-time student', () => {
  const chromium = chromiumServing();

  test('"Probar con un ejemplo" types the example row and gives its matrix, as a terminal shows it', async () => {
    const page = await open(chromium.browser, chromium.url);
    await page.click('#ejemplo');
    await waitForEnding(page, 'terminar: ');
    const { out } = native(`${row}\n`);
    assert.equal((await transcript(page)).text, `${prompt}${row}\n${out.slice(prompt.length)}`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'entry', 'ready for the Enter');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the help after a mistake, "Empezar de nuevo" mid-row, and two runs one after the other', async () => {
    const page = await open(chromium.browser, chromium.url);
    assert.equal(await page.locator('#ayuda').isHidden(), true, 'no help before a mistake');
    await page.keyboard.type('4 3 x 7');
    await page.keyboard.press('Enter');
    await page.locator('#ayuda').waitFor();
    assert.match(await page.locator('#ayuda').textContent(), /se conservan[^]*se descarta el resto[^]*Empezar de nuevo/);

    await page.click('#otra-vez');
    await waitForEnding(page, prompt);
    assert.equal((await transcript(page)).text, prompt, 'a fresh run');
    assert.equal(await page.locator('#ayuda').isHidden(), true);
    assert.deepEqual(await earlier(page), [
      `${prompt}4 3 x 7\n${native('4 3 x 7\n').merged.slice(prompt.length).replace(/Error: la entrada terminó.*\n$/, '')}` +
        '[Serie abandonada: se empezó de nuevo]\n',
    ]);

    // The example, its closing Enter, and one more: nothing is lost.
    await page.keyboard.type(row);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await waitForEnding(page, endLine(0));
    assert.equal(await page.locator('#eof').isDisabled(), true, 'no input to close between runs');
    await page.keyboard.press('Enter');
    await waitForEnding(page, prompt);
    assert.equal(await page.locator('#eof').isEnabled(), true);
    const runs = await earlier(page);
    assert.equal(runs.length, 2);
    assert.equal(runs[1], `${prompt}${row}\n${native(`${row}\n\n`).out.slice(prompt.length)}\n${endLine(0)}`);
    assert.equal(await page.locator('#matriz').isVisible(), true, 'the labelled matrix stays');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the single file, alone in a folder, shows its license texts', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dodeca-alone-'));
    try {
      const alone = path.join(dir, 'dodeca.html');
      fs.copyFileSync(singleFile, alone);
      const page = await open(chromium.browser, pathToFileURL(alone).href);
      assert.equal(await page.locator('a[href]:not([href^="#"])').count(), 0, 'no link to a file that is not there');
      await page.getByText('Licencias del código de terceros').click();
      await page.getByText('Apache License').first().waitFor();
      await page.getByText('Licencia', { exact: true }).click();
      await page.getByText('Permission is hereby granted').first().waitFor();
      assert.deepEqual(page.errors, []);
      await page.close();
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test('without WebAssembly, the page says so, and what to do', async () => {
    const page = await chromium.browser.newPage();
    await page.addInitScript(() => {
      delete globalThis.WebAssembly;
    });
    await page.goto(chromium.url);
    await waitForEnding(page, ']\n');
    assert.match((await transcript(page)).note, /^\[Este navegador tiene WebAssembly desactivado, y dodeca lo necesita[^]*otro navegador/);
    assert.equal((await transcript(page)).program, '');
    await page.close();
  });

  for (const colorScheme of ['light', 'dark']) {
    for (const forcedColors of ['none', 'active']) {
      test(`axe-core, WCAG 2.2 AA: ${colorScheme}${forcedColors === 'active' ? ', forced colours' : ''}; targets and focus`, async () => {
        const page = await chromium.browser.newPage();
        await page.emulateMedia({ colorScheme, forcedColors });
        await page.goto(chromium.url);
        await waitForEnding(page, prompt);
        await checkAxe(page, 'before typing', forcedColors === 'active');
        await page.keyboard.type('x');
        await page.keyboard.press('Enter');
        await page.locator('#ayuda').waitFor();
        await checkAxe(page, 'after an error', forcedColors === 'active');
        await page.click('#otra-vez');
        await enterRow(page, row.split(' ').map(Number));
        await checkAxe(page, 'with the matrix shown', forcedColors === 'active');

        // The entry focused shows where to type, also in forced colours.
        await page.locator('#entry').focus();
        const ring = await page.evaluate(() => {
          const style = getComputedStyle(document.activeElement.closest('.console'));
          const entry = getComputedStyle(document.activeElement);
          return { console: style.outlineStyle, entry: entry.outlineStyle, width: parseFloat(entry.outlineWidth) };
        });
        assert.equal(ring.console, 'solid', 'the console outlined');
        if (forcedColors === 'active') assert.ok(ring.entry === 'solid' && ring.width >= 1, 'the entry outlined');

        const small = await page.evaluate(() => [...document.querySelectorAll('button, a[href], summary')]
          .filter((e) => e.getClientRects().length > 0)
          .map((e) => ({ name: e.textContent.trim(), box: e.getBoundingClientRect() }))
          .filter(({ box }) => box.width < 24 || box.height < 24)
          .map(({ name, box }) => `${name} ${box.width}x${box.height}`));
        assert.deepEqual(small, [], 'every button and link at least 24 by 24');
        await page.close();
      });
    }
  }

  // At 320 CSS pixels (a 640-pixel window at 200 % zoom), with the text
  // alone at 200 % in a 640-pixel window, and both at once.
  for (const [name, width, textSize] of [
    ['320 pixels wide', 320, '100%'],
    ['text at 200 %', 640, '200%'],
    ['320 pixels wide with text at 200 %', 320, '200%'],
  ]) {
    test(`${name}: the page reflows, the console's type stays readable, matrix lines stay whole`, async () => {
      const page = await open(chromium.browser, chromium.url, { viewport: { width, height: 800 } });
      await page.evaluate((size) => {
        document.documentElement.style.fontSize = size;
      }, textSize);
      await page.keyboard.type(row);
      await page.keyboard.press('Enter');
      await page.locator('#matriz').waitFor();
      const fit = await page.evaluate(() => {
        const log = document.getElementById('transcript');
        // Each matrix line on one line of the screen.
        const lines = log.textContent.split('La matriz es:\n\n')[1].split('\n').slice(0, 12);
        const walker = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
        const texts = [];
        for (let node; (node = walker.nextNode());) texts.push(node);
        const whole = lines.map((line) => {
          const at = log.textContent.lastIndexOf(line);
          const range = document.createRange();
          let seen = 0;
          for (const text of texts) {
            if (at >= seen && at < seen + text.length) range.setStart(text, at - seen);
            if (at + line.length > seen && at + line.length <= seen + text.length) range.setEnd(text, at + line.length - seen);
            seen += text.length;
          }
          return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size === 1;
        });
        return {
          whole,
          font: parseFloat(getComputedStyle(log).fontSize),
          width: document.documentElement.clientWidth,
          scrollWidth: document.documentElement.scrollWidth,
        };
      });
      assert.deepEqual(fit.whole, Array(12).fill(true), 'each matrix line on one line');
      assert.ok(fit.font >= 12, `the console's type ${fit.font} pixels`);
      assert.ok(fit.scrollWidth <= fit.width, `the page ${fit.scrollWidth} wide in ${fit.width}`);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
