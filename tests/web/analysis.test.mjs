// The analysis below the matrix, in Chromium: what it says of published and
// plain rows, the forms it names checked against the 48 forms worked out in
// the test, in both numberings, and lit in the matrix when chosen.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';

import { chromiumServing, enterRow, formsOf, mod, open } from './harness.mjs';

const example = [4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10];
const lyricSuite = [5, 4, 0, 9, 7, 2, 8, 1, 3, 6, 10, 11];
const violinConcerto = [7, 10, 2, 6, 9, 0, 4, 8, 11, 1, 3, 5];

// The text of the entry `term` of the analysis, and the labels of its
// buttons.
function entry(page, term) {
  return page.locator('#propiedades dt').filter({ hasText: term }).evaluate((dt) => ({
    text: dt.nextElementSibling.textContent,
    buttons: [...dt.nextElementSibling.querySelectorAll('button')].map((b) => b.textContent),
  }));
}

// How many cells of the matrix are lit as named by the analysis.
const named = (page) => page.locator('#tabla tbody td.named').count();

const setNumbering = (page, value) => page.check(`input[name="numeracion"][value="${value}"]`);

describe('the analysis of the row', () => {
  const chromium = chromiumServing();

  test('the example row: all-combinatorial, at the levels worked out here, each lit in the matrix', async () => {
    const page = await open(chromium.browser, chromium.url);
    await enterRow(page, example);
    await page.locator('#analisis').waitFor();
    assert.match((await entry(page, 'Intervalos')).text, /^11 4 1 4 11 3 11 4 1 3 1:/);
    // Both halves are the hexatonic collection.
    assert.match((await entry(page, 'Hexacordos')).text, /Notas 1 a 6: 6-20, forma prima \(0 1 4 5 8 9\)/);
    for (const numbering of ['primera', 'do']) {
      await setNumbering(page, numbering);
      const forms = formsOf(example, numbering);
      // The row as typed, in this numbering, and its last six notes.
      const typed = example.map((x) => mod(x - (numbering === 'do' ? 0 : example[0])));
      const last = new Set(typed.slice(6));
      const expected = Object.keys(forms).filter((label) => {
        const first = new Set(forms[label].slice(0, 6));
        return [...first].every((x) => last.has(x));
      });
      const { text, buttons } = await entry(page, 'Combinatoriedad');
      assert.deepEqual([...buttons].sort(), expected.sort(), numbering);
      assert.match(text, /totalmente combinatoria/);

      const button = page.locator('#propiedades dt:has-text("Combinatoriedad") + dd button', { hasText: new RegExp(`^${buttons[1]}$`) });
      await button.click();
      assert.equal(await button.getAttribute('aria-pressed'), 'true');
      assert.equal(await named(page), 12, `the cells of ${buttons[1]}`);
      await button.click();
      assert.equal(await named(page), 0, 'and off again');
    }
    assert.match((await entry(page, 'Simetría')).text, /48 formas distintas/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("Berg's Violin Concerto up a tone and inverted: the work, and the form, in both numberings", async () => {
    const typed = violinConcerto.map((x) => mod(2 * violinConcerto[0] + 2 - x));
    assert.equal(typed[0], violinConcerto[0] + 2);
    const page = await open(chromium.browser, `${chromium.url}#serie=${typed.join(',')}`, { until: 'terminar: ' });
    await page.locator('#analisis').waitFor();
    // As an inversion of the work's own row, it begins a tone above it: I2
    // counted from the work's first note, I9 (La) counted from Do.
    for (const [numbering, form] of [['primera', 'I2'], ['do', 'I9']]) {
      await setNumbering(page, numbering);
      const { text, buttons } = await entry(page, 'Obras publicadas');
      assert.match(text, new RegExp(`^Berg, Concerto For Violin And Orchestra: la serie escrita es ${form} de la serie de la obra`));
      // The work's row in this matrix, lit when chosen.
      assert.equal(buttons.length, 1);
      const notes = formsOf(typed, numbering)[buttons[0]].map((x) => mod(x + (numbering === 'do' ? 0 : typed[0])));
      assert.deepEqual(notes, violinConcerto, `${buttons[0]} is the work's row`);
      await page.locator('#propiedades li button', { hasText: buttons[0] }).click();
      const lit = await page.locator('#tabla tbody td.named').evaluateAll((cells) => cells.map((c) => c.dataset.pc));
      assert.deepEqual(lit.map(Number).sort((a, b) => a - b), [...Array(12).keys()]);
    }
    assert.match((await entry(page, 'Hexacordos')).text, /6-Z24.*6-Z46/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("the Lyric Suite's row: all-interval, and found", async () => {
    const page = await open(chromium.browser, chromium.url);
    await enterRow(page, lyricSuite);
    await page.locator('#analisis').waitFor();
    assert.match((await entry(page, 'Intervalos')).text, /Es una serie de todos los intervalos/);
    assert.match((await entry(page, 'Obras publicadas')).text, /Berg, Lyric Suite Primary Row: la serie escrita es P0/);
    assert.equal(await page.getByText('no tiene ninguna de las propiedades').count(), 0);
    await page.close();
  });

  test('a row with nothing special: the page says so, briefly', async () => {
    const page = await open(chromium.browser, chromium.url);
    await enterRow(page, [3, 8, 1, 0, 11, 5, 6, 10, 2, 9, 4, 7]);
    await page.locator('#analisis').waitFor();
    await page.getByText('Esta serie no tiene ninguna de las propiedades especiales').waitFor();
    assert.match((await entry(page, 'Combinatoriedad')).text, /Solo se combina con su propio retrógrado/);
    assert.match((await entry(page, 'Derivación')).text, /No se deriva/);
    assert.match((await entry(page, 'Obras publicadas')).text, /No es la serie/);

    const axe = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
    await page.addScriptTag({ content: fs.readFileSync(axe, 'utf8') });
    await page.locator('#propiedades button').first().click();
    const { violations } = await page.evaluate(() => globalThis.axe.run());
    assert.deepEqual(violations.map((v) => `${v.id}: ${v.help}`), []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
