// The labelled matrix below the console, in Chromium: its labels on the four
// sides and its numbers checked against the forms of the row worked out here
// from their definitions, its notations, the highlight, a form heard, the
// printed pages, the link that types a row, random rows, axe-core and a
// phone's width.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  chromiumServing, endLine, enterRow, formsOf, mod, native, open, prompt, rotationalArrays, singleFile, transcript,
  waitForEnding,
} from './harness.mjs';

const example = [4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10];

// The table as text, row by row, with what kind of cell each is.
function readTable(page) {
  return page.locator('#tabla').evaluate((table) => ({
    caption: table.caption.textContent,
    rows: [...table.rows].map((tr) => [...tr.cells].map((cell) => cell.textContent)),
    kinds: [...table.rows].map((tr) => [...tr.cells].map((cell) => `${cell.localName}${cell.scope ? ` ${cell.scope}` : ''}`)),
  }));
}

// The matrix as the program printed it, from the transcript.
async function printedMatrix(page) {
  const { out } = await transcript(page);
  const lines = out.split('La matriz es:\n\n')[1].split('\n').slice(0, 12);
  return lines.map((line) => line.trim().split(/ +/).map(Number));
}

const setNumbering = (page, value) => page.check(`input[name="numeracion"][value="${value}"]`);

describe('the labelled matrix', () => {
  const chromium = chromiumServing();

  const rows = [
    example,
    // Its matrix is printed in textbooks as a first example.
    [0, 2, 11, 7, 8, 3, 9, 1, 4, 10, 6, 5],
    [7, 6, 10, 1, 0, 9, 11, 3, 2, 5, 4, 8],
    [11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0],
  ];
  for (const row of rows) {
    test(`row ${row.join(' ')}: every form on its side, in both numberings`, async () => {
      const page = await open(chromium.browser, chromium.url);
      await enterRow(page, row);
      const printed = await printedMatrix(page);
      for (const numbering of ['primera', 'do']) {
        await setNumbering(page, numbering);
        const { caption, rows: cells, kinds } = await readTable(page);
        const forms = formsOf(row, numbering);
        const shift = numbering === 'do' ? row[0] : 0;
        const prime = Object.keys(forms).find((label) => label.startsWith('P') && forms[label].join() === row.map((p) => mod(p - row[0] + shift)).join());
        assert.match(caption, new RegExp(`Numeración: 0 = ${numbering === 'do' ? 'Do' : 'primera nota'} \\(${prime} es la serie`));

        assert.equal(cells.length, 14, 'fourteen rows');
        const header = ['td', ...Array(12).fill('th col'), 'td'];
        assert.deepEqual(kinds[0], header);
        assert.deepEqual(kinds[13], header);
        for (let i = 1; i <= 12; i++) assert.deepEqual(kinds[i], ['th row', ...Array(12).fill('td'), 'th row']);
        assert.equal(cells[0][0] + cells[0][13] + cells[13][0] + cells[13][13], '', 'empty corners');

        const labels = [];
        for (let i = 0; i < 12; i++) {
          const line = cells[i + 1].slice(1, 13).map(Number);
          assert.deepEqual(line, printed[i].map((e) => mod(e + shift)), `line ${i} as printed`);
          const [p, r] = [cells[i + 1][0], cells[i + 1][13]];
          assert.deepEqual(forms[p], line, `${p} at the left of line ${i}`);
          assert.deepEqual(forms[r], [...line].reverse(), `${r} at the right of line ${i}`);
          const column = cells.slice(1, 13).map((tr) => Number(tr[i + 1]));
          const [inv, ri] = [cells[0][i + 1], cells[13][i + 1]];
          assert.deepEqual(forms[inv], column, `${inv} above column ${i}`);
          assert.deepEqual(forms[ri], [...column].reverse(), `${ri} below column ${i}`);
          labels.push(p, r, inv, ri);
        }
        assert.deepEqual(labels.sort(), Object.keys(forms).sort(), 'each of the 48 labels once');
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('each notation names the real pitches; labels stay numbers; the choice is kept', async () => {
    const page = await open(chromium.browser, chromium.url);
    await enterRow(page, example);
    const firstLine = async () => (await readTable(page)).rows[1].slice(1, 13).join(' ');
    // The row begins on Mi: the printed 0 is Mi.
    const named = {
      numeros: ['0 11 3 4 8 7 10 9 1 2 5 6', '4 3 7 8 0 11 2 1 5 6 9 10'],
      te: ['0 E 3 4 8 7 T 9 1 2 5 6', '4 3 7 8 0 E 2 1 5 6 9 T'],
      do_sostenidos: ['Mi Re♯ Sol Sol♯ Do Si Re Do♯ Fa Fa♯ La La♯'],
      do_bemoles: ['Mi Mi♭ Sol La♭ Do Si Re Re♭ Fa Sol♭ La Si♭'],
      c_sostenidos: ['E D♯ G G♯ C B D C♯ F F♯ A A♯'],
      c_bemoles: ['E E♭ G A♭ C B D D♭ F G♭ A B♭'],
    };
    for (const [notation, [primera, doNumbering = primera]] of Object.entries(named)) {
      await page.selectOption('#notacion', notation);
      await setNumbering(page, 'primera');
      assert.equal(await firstLine(), primera, `${notation}, 0 = primera nota`);
      await setNumbering(page, 'do');
      assert.equal(await firstLine(), doNumbering, `${notation}, 0 = Do`);
      const { rows: cells } = await readTable(page);
      assert.deepEqual(cells.slice(1, 13).map((tr) => tr[0]),
        ['P4', 'P5', 'P1', 'P0', 'P8', 'P9', 'P6', 'P7', 'P3', 'P2', 'P11', 'P10'], `${notation}: numbered labels`);
    }
    // A sign is said in words.
    await page.selectOption('#notacion', 'do_sostenidos');
    assert.equal(await page.locator('#tabla tbody td').nth(1).getAttribute('aria-label'), 'Re sostenido');

    await page.reload();
    await waitForEnding(page, prompt);
    assert.equal(await page.locator('#notacion').inputValue(), 'do_sostenidos');
    assert.equal(await page.locator('input[name="numeracion"]:checked').inputValue(), 'do');
    await page.evaluate(() => localStorage.clear());
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a pitch class pointed at or focused is lit everywhere; the arrows move between cells', async () => {
    const page = await open(chromium.browser, chromium.url);
    await enterRow(page, example);
    const lit = () => page.locator('#tabla td.lit').evaluateAll((cells) => cells.map((c) => c.textContent));
    await page.locator('#tabla tbody tr').nth(2).locator('td').nth(3).hover();
    assert.deepEqual(await lit(), Array(12).fill('1'), 'the 1 of line 2 and every other 1');

    await page.locator('#tabla tbody td').first().focus();
    assert.deepEqual(await lit(), Array(12).fill('0'));
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), '0', 'line 1, column 1: the diagonal');
    await page.keyboard.press('End');
    assert.deepEqual(await lit(), Array(12).fill('7'));
    // One Tab stop for the whole matrix: out and back in to the same cell.
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), '7');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a label plays its form, note by note; another label stops it first', async () => {
    const page = await chromium.browser.newPage();
    // What the page asks Web Audio to sound: each oscillator's MIDI note and
    // start time, and the oscillators stopped at once.
    await page.addInitScript(() => {
      globalThis.sounded = [];
      globalThis.stoppedNow = 0;
      const { start, stop } = OscillatorNode.prototype;
      OscillatorNode.prototype.start = function (when) {
        sounded.push({ key: Math.round(69 + 12 * Math.log2(this.frequency.value / 440)), when });
        return start.call(this, when);
      };
      OscillatorNode.prototype.stop = function (when) {
        if (when === undefined) stoppedNow++;
        return stop.call(this, when);
      };
    });
    await page.goto(chromium.url);
    await waitForEnding(page, prompt);
    await enterRow(page, example);
    const keys = () => page.evaluate(() => sounded.sort((a, b) => a.when - b.when).map((s) => s.key));
    const midi = (label) => formsOf(example, 'primera')[label].map((e) => 60 + mod(e + example[0]));

    await page.getByRole('button', { name: 'P5', exact: true }).press('Enter');
    await page.getByRole('status').filter({ hasText: 'Suena P5.' }).waitFor();
    assert.deepEqual(await keys(), midi('P5'));
    assert.deepEqual(await keys(), [69, 68, 60, 61, 65, 64, 67, 66, 70, 71, 62, 63], 'P5 of the example: La, La♭, Do…');
    assert.equal(await page.locator('#detener').isEnabled(), true);

    await page.evaluate(() => { sounded = []; });
    await page.getByRole('button', { name: 'RI3', exact: true }).click();
    await page.getByRole('status').filter({ hasText: 'Suena RI3.' }).waitFor();
    assert.equal(await page.evaluate(() => stoppedNow), 12, 'P5 stopped');
    assert.deepEqual(await keys(), midi('RI3'));
    await page.click('#detener');
    assert.equal(await page.evaluate(() => stoppedNow), 24);
    assert.equal(await page.locator('#sonando').textContent(), '');
    assert.equal(await page.locator('#detener').isDisabled(), true);
    await page.close();
  });

  for (const format of ['A4', 'Letter']) {
    test(`printed on ${format}: the labelled matrix, its row and numbering, and the staff on one page; then each rotational array whole on a page`, async () => {
      const page = await open(chromium.browser, chromium.url);
      await enterRow(page, example);
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dodeca-print-'));
      try {
        const pdf = path.join(dir, 'matriz.pdf');
        await page.pdf({ path: pdf, format });
        const info = spawnSync('pdfinfo', [pdf], { encoding: 'utf8' });
        assert.equal(info.status, 0, info.stderr);
        const pages = Number(/^Pages:\s+(\d+)$/m.exec(info.stdout)[1]);
        const pageText = (n) => spawnSync('pdftotext', ['-layout', '-f', n, '-l', n, pdf, '-'], { encoding: 'utf8' }).stdout;
        const text = pageText(1);
        assert.doesNotMatch(text, /Entre la serie/, 'no console');
        assert.match(text.replace(/\s+/g, ' '), /Serie 4 3 7 8 0 11 2 1 5 6 9 10\. Numeración: 0 = primera nota/);
        const forms = formsOf(example, 'primera');
        const lines = text.split('\n').map((line) => line.trim().split(/\s+/));
        for (let n = 0; n < 12; n++) {
          assert.ok(lines.some((l) => l.join(' ') === [`P${n}`, ...forms[`P${n}`], `R${n}`].join(' ')), `P${n} and R${n}`);
        }
        const header = lines.find((l) => l[0] === 'I0');
        const footer = lines.find((l) => l[0] === 'RI0');
        assert.deepEqual(header, forms.P0.map((n) => `I${n}`));
        assert.deepEqual(footer, forms.P0.map((n) => `RI${n}`));
        assert.match(text, /La forma en el pentagrama\s+P0: la serie tal como se escribió\./, 'the staff, after the matrix');
        assert.doesNotMatch(text, /Rotación/, 'the arrays on pages of their own');

        // Each array's caption, verticals and six lines on one page (two
        // arrays may share its lines of text, side by side).
        const later = [...Array(pages - 1).keys()].map((k) => pageText(k + 2));
        const captions = ['P0', 'I0', 'R0', 'RI0'].flatMap((label) =>
          [`${label}, primer hexacordo`, `${label}, segundo hexacordo`]);
        rotationalArrays(example).forEach((array, i) => {
          // Not I0's within RI0's.
          const caption = new RegExp(`(^|\\s)${captions[i]}`);
          const on = later.filter((page) => caption.test(page));
          assert.equal(on.length, 1, `${captions[i]} printed once`);
          const rest = on[0].slice(on[0].search(caption));
          assert.match(rest, /Verticales\s+1\s+2\s+3\s+4\s+5\s+6\s/);
          array.forEach((line, r) => {
            const cells = line.map((p) => mod(p - example[0])).join('\\s+');
            assert.match(rest, new RegExp(`Rotación ${r}\\s+${cells}(\\s|$)`), `${captions[i]}, line ${r}`);
          });
        });
      } finally {
        fs.rmSync(dir, { recursive: true, force: true });
      }
      await page.close();
    });
  }

  // A link's text goes to the program as a line typed, so the page shows what
  // a terminal shows for that line; Ctrl-D then ends a run left waiting.
  const links = [
    { name: 'a row', hash: '#serie=4,3,7,8,0,11,2,1,5,6,9,10', input: '4 3 7 8 0 11 2 1 5 6 9 10\n' },
    { name: 'a row percent-encoded', hash: '#serie=4%2C3%207,8,0,11,2,1,5,6,9,10', input: '4 3 7 8 0 11 2 1 5 6 9 10\n' },
    { name: 'a bad row', hash: '#serie=4,3,x,7', input: '4 3 x 7\n' },
    { name: 'a repeated note', hash: '#serie=4,3,4,%C3%A9', input: '4 3 4 é\n' },
    { name: '200 characters, the longest typed', hash: `#serie=${' '.repeat(175)}4,3,7,8,0,11,2,1,5,6,9,10`, input: `${' '.repeat(175)}4 3 7 8 0 11 2 1 5 6 9 10\n` },
  ];
  for (const link of links) {
    test(`a link with ${link.name} types it into the program`, async () => {
      const expected = native(link.input);
      const page = await open(chromium.browser, chromium.url + link.hash, { until: expected.status === 0 ? 'terminar: ' : '\n' });
      await page.keyboard.press(expected.status === 0 ? 'Enter' : 'Control+d');
      await waitForEnding(page, endLine(expected.status));
      const seen = await transcript(page);
      assert.equal(seen.program, expected.merged);
      assert.equal(seen.in, link.input + (expected.status === 0 ? '\n' : ''));
      assert.equal(seen.text.indexOf(link.input), prompt.length, 'echoed after the prompt');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('a link too long or badly encoded is not typed, and the page says why', async () => {
    for (const [hash, said] of [
      [`#serie=${' '.repeat(176)}4,3,7,8,0,11,2,1,5,6,9,10`, /201 caracteres, más de 200: no se escribió/],
      ['#serie=4,3,%E9', /mal escrita/],
      ['#serie=4%0A3', /mal escrita/],
    ]) {
      const page = await open(chromium.browser, chromium.url + hash);
      await page.locator('#aviso', { hasText: said }).waitFor();
      assert.equal((await transcript(page)).text, prompt, hash);
      await page.keyboard.type(example.join(' '));
      await page.keyboard.press('Enter');
      await page.locator('#matriz').waitFor();
      await page.close();
    }
  });

  test('"Copiar enlace" copies a link that gives the same transcript, from disk too', async () => {
    const context = await chromium.browser.newContext();
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const url = pathToFileURL(singleFile).href;
    const page = await open(context, url);
    await enterRow(page, example);
    await page.click('#copiar-enlace');
    await page.locator('#exportado', { hasText: 'Enlace copiado.' }).waitFor();
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, `${url}#serie=4,3,7,8,0,11,2,1,5,6,9,10`);
    const typed = (await transcript(page)).text;

    const other = await open(context, copied, { until: 'terminar: ' });
    assert.equal((await transcript(other)).text, typed);
    await other.locator('#matriz').waitFor();
    assert.deepEqual([...page.errors, ...other.errors], []);
    await context.close();
  });

  test('"Serie al azar" types twelve different notes and the matrix follows', async () => {
    const page = await open(chromium.browser, chromium.url);
    await page.keyboard.type('4 3');
    const seen = new Set();
    for (let i = 0; i < 5; i++) {
      await page.click('#azar');
      await waitForEnding(page, 'terminar: ');
      const { text, in: typed } = await transcript(page);
      assert.ok(text.startsWith(prompt + typed), 'a fresh run');
      const notes = typed.trim().split(' ').map(Number);
      assert.deepEqual([...notes].sort((a, b) => a - b), [...Array(12).keys()]);
      assert.equal((await readTable(page)).caption.split('.')[0], `Serie ${notes.join(' ')}`);
      seen.add(typed);
    }
    assert.ok(seen.size > 1, 'not always the same row');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('axe-core finds no violation with the matrix shown, in each notation and while playing', async () => {
    const page = await open(chromium.browser, chromium.url);
    await enterRow(page, example);
    const axe = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
    await page.addScriptTag({ content: fs.readFileSync(axe, 'utf8') });
    const check = async (state) => {
      const { violations } = await page.evaluate(() => globalThis.axe.run());
      assert.deepEqual(violations.map((v) => `${v.id}: ${v.help}`), [], state);
    };
    for (const notation of ['numeros', 'te', 'do_sostenidos', 'do_bemoles', 'c_sostenidos', 'c_bemoles']) {
      await page.selectOption('#notacion', notation);
      await check(notation);
    }
    await page.locator('#tabla tbody td').nth(5).hover();
    await page.getByRole('button', { name: 'I0', exact: true }).click();
    await page.locator('#tabla td.sounding').waitFor();
    await check('playing');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('at 390 pixels the page does not scroll sideways', async () => {
    const page = await open(chromium.browser, chromium.url, { viewport: { width: 390, height: 844 } });
    await enterRow(page, example);
    await page.selectOption('#notacion', 'do_sostenidos');
    const { width, scrollWidth } = await page.evaluate(() => ({
      width: document.documentElement.clientWidth,
      scrollWidth: document.documentElement.scrollWidth,
    }));
    assert.ok(scrollWidth <= width, `${scrollWidth} wide in ${width}`);
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });
});
