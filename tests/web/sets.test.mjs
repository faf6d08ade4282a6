// A set of notes named on the page, in each browser engine: cells chosen in
// the matrix by click, Shift-click and Space, and notes typed as numbers and
// as names; what the page says of the set against a brute force written
// here, and the runs of its class lit in the matrix and listed, against the
// forms' definitions.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { axeViolations, engineServing, engines, waitForEnding } from './engines.mjs';
import { checkAxe, chromiumServing, enterRow, formsOf, mod, open, prompt } from './harness.mjs';

// Its first four notes are 4-Z15, the all-interval tetrachord.
const row = [4, 5, 8, 10, 0, 1, 2, 3, 6, 7, 9, 11];

// The class's prime form by brute force: of the 24 images of the set moved
// to 0, the one whose notes compare smallest from the highest down.
function prime(notes) {
  const fromTop = (a, b) => {
    for (let k = a.length - 1; k >= 0; k--) if (a[k] !== b[k]) return a[k] - b[k];
    return 0;
  };
  let best = null;
  for (let n = 0; n < 12; n++) {
    for (const image of [notes.map((p) => mod(p + n)), notes.map((p) => mod(n - p))]) {
      const sorted = [...new Set(image)].sort((a, b) => a - b);
      if (sorted[0] === 0 && (!best || fromTop(sorted, best) < 0)) best = sorted;
    }
  }
  return best.join(' ');
}

// The runs of the row's P and I forms, as the page numbers them, whose notes
// are of the class of prime form `wanted`: "label, notas a a b", and the
// matrix cells they light ("line,column").
function runsOf(wanted, size) {
  const forms = formsOf(row, 'primera');
  const lines = [...Array(12).keys()].map((i) => forms[`P${forms.I0[i]}`]);
  const runs = [];
  const cells = new Set();
  for (const [label, notes] of Object.entries(forms)) {
    if (!/^[PI]\d/.test(label)) continue;
    for (let first = 0; first + size <= 12; first++) {
      if (prime(notes.slice(first, first + size)) !== wanted) continue;
      runs.push(`${label}, notas ${first + 1} a ${first + size}`);
      const n = Number(label.slice(1));
      for (let k = first; k < first + size; k++) {
        cells.add(label[0] === 'P' ? `${lines.findIndex((l) => l[0] === n)},${k}` : `${k},${lines[0].indexOf(n)}`);
      }
    }
  }
  return { runs: runs.sort(), cells: [...cells].sort() };
}

// What the section shows.
const shown = (page) => page.evaluate(() => {
  const cells = [...document.querySelectorAll('#tabla tbody td')];
  const where = (name) => cells.flatMap((td, k) => (td.classList.contains(name) ? [`${Math.floor(k / 12)},${k % 12}`] : []));
  const terms = [...document.querySelectorAll('#conjunto-datos dt')].map((dt) => [dt.textContent, dt.nextElementSibling.textContent]);
  return {
    status: document.getElementById('conjunto-aviso').textContent,
    field: document.getElementById('conjunto').value,
    details: Object.fromEntries(terms),
    runs: [...document.querySelectorAll('#conjunto-datos .segmentos button')].map((b) => b.textContent).sort(),
    found: where('found').sort(),
    selected: where('selected'),
    said: cells.filter((td) => td.classList.contains('selected')).map((td) => td.getAttribute('aria-label')),
  };
});
const waitForStatus = (page, pattern) =>
  page.waitFor((source) => new RegExp(source).test(document.getElementById('conjunto-aviso').textContent), pattern.source);
// A click with Shift held, on cell `k` of the matrix.
const shiftClick = (page, k) => page.evaluate((k) => document.querySelectorAll('#tabla tbody td')[k]
  .dispatchEvent(new MouseEvent('click', { bubbles: true, shiftKey: true })), k);
async function typeSet(page, text) {
  await page.evaluate((text) => {
    document.getElementById('conjunto').value = text;
    document.getElementById('conjunto-form').requestSubmit();
  }, text);
}

for (const engine of engines) {
  describe(`a set named in ${engine}`, () => {
    const serving = engineServing(engine);

    async function withMatrix() {
      const page = await serving.browser.open(serving.server.url);
      await waitForEnding(page, prompt);
      await page.type(row.join(' '));
      await page.press('Enter');
      await waitForEnding(page, 'terminar: ');
      await page.waitFor(() => !document.getElementById('conjuntos').hidden);
      return page;
    }

    test('the first four notes chosen in the matrix by click and Shift-click, then by Space; the runs of their class lit and listed', async () => {
      const page = await withMatrix();
      await page.click('#tabla tbody tr:first-child td:nth-of-type(1)');
      await waitForStatus(page, /^0: 1-1\.$/);
      await shiftClick(page, 3);
      await waitForStatus(page, /4-Z15/);
      let set = await shown(page);
      assert.equal(set.status, '0 1 4 6: 4-Z15.');
      assert.deepEqual(set.selected, ['0,0', '0,1', '0,2', '0,3']);
      assert.deepEqual(set.said, ['0, seleccionada', '1, seleccionada', '4, seleccionada', '6, seleccionada']);
      assert.equal(set.details['Forma prima'], prime([0, 1, 4, 6]));
      assert.equal(set.details.Clase, '4-Z15');
      assert.match(set.details['Vector interválico'], /^111111/);
      assert.equal(set.details.Z, '4-Z29');
      assert.equal(set.details.Complemento, '8-Z15');
      assert.equal(set.details['Lo mantienen'], 'T0; ninguna TnI');
      const expected = runsOf('0 1 4 6', 4);
      assert.deepEqual(set.runs, expected.runs);
      assert.deepEqual(set.found, expected.cells);
      assert.ok(set.runs.includes('P0, notas 1 a 4'));

      // A run's button puts its form on the staff.
      await page.evaluate(() => document.querySelector('#conjunto-datos .segmentos button').click());
      await page.waitFor(() => /^[PI]\d+:/.test(document.getElementById('pentagrama-forma').textContent));
      assert.deepEqual(await axeViolations(page), []);

      // Cleared, then two cells by the keyboard: Space on the focused cell.
      await page.click('#borrar-seleccion');
      await page.waitFor(() => document.querySelectorAll('#tabla td.selected, #tabla td.found').length === 0);
      await page.click('#tabla tbody tr:nth-child(2) td:nth-of-type(1)');
      await page.press('Space');
      await page.waitFor(() => document.querySelectorAll('#tabla td.selected').length === 0);
      await page.press('ArrowRight');
      await page.press('Space');
      await page.press('ArrowDown');
      await page.press('Space');
      await waitForStatus(page, /2-/);
      set = await shown(page);
      assert.deepEqual(set.selected, ['1,1', '2,1']);
      const chosen = set.field.split(' ').map(Number);
      assert.equal(set.details['Forma prima'], prime(chosen));
      const pair = runsOf(prime(chosen), 2);
      assert.deepEqual(set.runs, pair.runs);
      await page.close();
    });

    test('notes typed as numbers, as names and as letters; a word not understood said; related classes a click away', async () => {
      const page = await withMatrix();
      await typeSet(page, 'Do Mi Sol♯');
      await waitForStatus(page, /3-12/);
      let set = await shown(page);
      // Mi, Sol♯ and Do are 0, 4 and 8 counted from Mi: n - x keeps them
      // for n = 0, 4 and 8.
      assert.equal(set.details['Lo mantienen'], 'T0, T4, T8; T0I, T4I, T8I');
      assert.equal(set.details['Forma prima'], '0 4 8');

      await typeSet(page, 'C Eb G#');
      await waitForStatus(page, /3-11/);
      await typeSet(page, 'c e g');
      await waitForStatus(page, /: 3-11\./);

      // In the page's numbering, 0 is the row's first note (Mi): 6-31, whose
      // prime forms part.
      await typeSet(page, '0 1 4 5 7 9');
      await waitForStatus(page, /6-31/);
      set = await shown(page);
      assert.equal(set.details['Forma prima'], '0 1 4 5 7 9; según Forte, 0 1 3 5 8 9');
      await typeSet(page, '0 1 4 T E');
      await waitForStatus(page, /5-/);
      set = await shown(page);
      assert.equal(set.details['Forma prima'], prime([4, 5, 8, 14, 15]));

      await typeSet(page, 'Do Mi Solx');
      await waitForStatus(page, /«Solx»/);
      await typeSet(page, '12');
      await waitForStatus(page, /«12»/);

      // 4-Z15's Z-related class, from its button.
      await typeSet(page, '0 1 4 6');
      await waitForStatus(page, /4-Z15/);
      await page.evaluate(() => [...document.querySelectorAll('#conjunto-datos button')].find((b) => b.textContent === '4-Z29').click());
      await waitForStatus(page, /: 4-Z29\.$/);
      set = await shown(page);
      assert.equal(set.details['Forma prima'], '0 1 3 7');
      assert.deepEqual(set.runs, runsOf('0 1 3 7', 4).runs);
      assert.deepEqual(await axeViolations(page), []);
      await page.close();
    });
  });
}

// In Chromium: the section with a set chosen and its runs lit, in every
// palette and on a phone; the set said again in another numbering and
// notation.
describe('a set named in Chromium, in every palette and on a phone', () => {
  const chromium = chromiumServing();

  async function chosen(viewport) {
    const page = await open(chromium.browser, chromium.url, { viewport });
    await enterRow(page, row);
    await page.locator('#tabla tbody td').first().click();
    await page.locator('#tabla tbody td').nth(3).click({ modifiers: ['Shift'] });
    await page.locator('#conjunto-aviso', { hasText: '4-Z15' }).waitFor();
    return page;
  }

  test('axe-core, WCAG 2.2 AA: light and dark, each with forced colours too', async () => {
    const page = await chosen();
    for (const colorScheme of ['light', 'dark']) {
      for (const forcedColors of ['none', 'active']) {
        await page.emulateMedia({ colorScheme, forcedColors });
        await checkAxe(page, `${colorScheme}, forced colours ${forcedColors}`, forcedColors === 'active');
        // The chosen cells and the lit ones are told apart without colour
        // (the chosen ones are lit too: P0's first four notes).
        const marks = await page.evaluate(() => ['td.selected', 'td.found:not(.selected)'].map((selector) => {
          const style = getComputedStyle(document.querySelector(`#tabla ${selector}`));
          return [style.outlineStyle, style.fontWeight, style.fontStyle, style.textDecorationLine].join(' ');
        }));
        assert.deepEqual(marks, ['solid 700 italic underline overline', 'none 400 italic overline'], `${colorScheme}, ${forcedColors}`);
      }
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('on a phone, 390 pixels wide: nothing scrolls the page sideways', async () => {
    const page = await chosen({ width: 390, height: 844 });
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= 390);
    await page.close();
  });

  test('another numbering and notation name the same set anew', async () => {
    const page = await chosen();
    await page.locator('input[name="numeracion"][value="do"]').check();
    await page.selectOption('#notacion', 'do_bemoles');
    await page.waitForFunction(() => document.getElementById('conjunto').value === 'Mi Fa La♭ Si♭');
    const details = await page.locator('#conjunto-datos dl').textContent();
    assert.match(details, /Orden normalMi Fa La♭ Si♭/);
    // In Do's numbering the TnI levels count from Do.
    assert.match(details, /Lo mantienenT0; ninguna TnI/);
    await page.close();
  });
});
