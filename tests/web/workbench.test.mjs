// The composer's workbench, in each browser engine (tests/web/engines.mjs):
// the row's trichords and tetrachords, the forms that keep each segment in
// place, and its rotational arrays, all checked against what is worked out
// here from the definitions and against the arrays of Stravinsky's
// Movements as published; a form pointed at, a line and a vertical heard.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { axeViolations, engineServing, engines, waitForEnding } from './engines.mjs';
import { formsOf, mod, prompt, rotationalArrays } from './harness.mjs';

// Stravinsky, Movements: Mi♭ Mi Si♭ La♭ La Re | Do Si Do♯ Fa♯ Sol Fa.
const movements = [3, 4, 10, 8, 9, 2, 0, 11, 1, 6, 7, 5];
// The arrays of its P hexachords, as printed in the analytical literature.
const publishedP = [
  [[3, 4, 10, 8, 9, 2], [3, 9, 7, 8, 1, 2], [3, 1, 2, 7, 8, 9], [3, 4, 9, 10, 11, 5], [3, 8, 9, 10, 4, 2], [3, 4, 5, 11, 9, 10]],
  [[0, 11, 1, 6, 7, 5], [0, 2, 7, 8, 6, 1], [0, 5, 6, 4, 11, 10], [0, 1, 11, 6, 5, 7], [0, 10, 5, 4, 6, 11], [0, 7, 6, 8, 1, 2]],
];
// A row drawn once, not special in any way known beforehand.
const drawn = [8, 1, 11, 4, 0, 9, 5, 2, 10, 7, 6, 3];

// How each notation writes pitch class p of a row beginning on `first`.
const flats = ['Do', 'Re♭', 'Re', 'Mi♭', 'Mi', 'Fa', 'Sol♭', 'Sol', 'La♭', 'La', 'Si♭', 'Si'];
const sharpLetters = ['C', 'C♯', 'D', 'D♯', 'E', 'F', 'F♯', 'G', 'G♯', 'A', 'A♯', 'B'];
function written(p, first, numbering, notation) {
  const number = mod(p - (numbering === 'primera' ? first : 0));
  return {
    numeros: String(number),
    te: ['T', 'E'][number - 10] ?? String(number),
    do_bemoles: flats[p],
    c_sostenidos: sharpLetters[p],
  }[notation];
}

// Records what the page asks Web Audio to sound: each oscillator's MIDI note
// and start time.
const soundRecorder = `<script>
globalThis.dodecaSounded = [];
if (globalThis.OscillatorNode) {
  const { start } = OscillatorNode.prototype;
  OscillatorNode.prototype.start = function (when) {
    dodecaSounded.push({ key: Math.round(69 + 12 * Math.log2(this.frequency.value / 440)), when });
    return start.call(this, when);
  };
}
</script>`;

// The arrays as shown: caption, headings and cells of each table.
const readArrays = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#matrices-rotacion table')].map((table) => ({
    caption: table.caption.textContent,
    lines: [...table.querySelectorAll('tbody th')].map((th) => th.textContent),
    verticals: [...table.querySelectorAll('thead button')].map((b) => b.getAttribute('aria-label')),
    cells: [...table.querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent)),
  })));

// The paragraphs of an entry of the analysis, each with its buttons' labels.
const readEntry = (page, term) => page.evaluate((wanted) => {
  const dt = [...document.querySelectorAll('#propiedades dt')].find((d) => d.textContent === wanted);
  return [...dt.nextElementSibling.querySelectorAll('p')].map((p) => ({
    text: p.textContent,
    buttons: [...p.querySelectorAll('button')].map((b) => b.textContent),
  }));
}, term);

// Whether `notes` (pitch classes) are some Tn or TnI of `prime`.
function inClass(notes, prime) {
  const wanted = [...notes].sort((a, b) => a - b).join(' ');
  for (let n = 0; n < 12; n++) {
    for (const image of [prime.map((x) => mod(x + n)), prime.map((x) => mod(n - x))]) {
      if (image.sort((a, b) => a - b).join(' ') === wanted) return true;
    }
  }
  return false;
}

for (const engine of engines) {
  describe(`the composer's workbench in ${engine}`, () => {
    const serving = engineServing(engine, soundRecorder);

    // The page with `row` typed, in a numbering and a notation.
    async function typed(row, numbering, notation) {
      const page = await serving.browser.open(serving.server.url);
      await waitForEnding(page, prompt);
      await page.evaluate(([n, value]) => {
        localStorage.setItem('dodeca.numeracion', n);
        localStorage.setItem('dodeca.notacion', value);
      }, [numbering, notation]);
      await page.goto(serving.server.url);
      await waitForEnding(page, prompt);
      await page.type(row.join(' '));
      await page.press('Enter');
      await page.waitFor(() => !document.getElementById('rotaciones').hidden);
      return page;
    }

    async function choose(page, numbering, notation) {
      await page.click(`input[name="numeracion"][value="${numbering}"]`);
      await page.evaluate((value) => {
        const select = document.getElementById('notacion');
        select.value = value;
        select.dispatchEvent(new Event('change'));
      }, notation);
    }

    // Everything the workbench shows of `row`, against the definitions.
    async function check(page, row, numbering, notation) {
      const state = `${row.join(' ')}, ${numbering}, ${notation}`;
      const label = (kind) => `${kind}${numbering === 'primera' ? 0 : row[0]}`;
      const arrays = await readArrays(page);
      const expected = rotationalArrays(row);
      assert.equal(arrays.length, 8);
      arrays.forEach((array, i) => {
        const kind = ['P', 'I', 'R', 'RI'][Math.floor(i / 2)];
        const half = i % 2 === 0 ? 'primer hexacordo (notas 1 a 6)' : 'segundo hexacordo (notas 7 a 12)';
        assert.equal(array.caption, `${label(kind)}, ${half}`, state);
        assert.deepEqual(array.lines, [0, 1, 2, 3, 4, 5].map((r) => `Rotación ${r}`));
        assert.deepEqual(array.verticals, [1, 2, 3, 4, 5, 6].map((j) => `Vertical ${j}`));
        assert.deepEqual(array.cells, expected[i].map((line) => line.map((p) => written(p, row[0], numbering, notation))),
          `${state}: ${array.caption}`);
      });

      // Each trichord and tetrachord in the class it is named by.
      const [trichords, tetrachords] = await readEntry(page, 'Segmentos');
      for (const [{ text }, size, count] of [[trichords, 3, 4], [tetrachords, 4, 3]]) {
        const named = [...text.matchAll(/(\d)-Z?\d+ \(([\d ]+)\)/g)];
        assert.equal(named.length, count, text);
        named.forEach(([, cardinal, prime], k) => {
          assert.equal(Number(cardinal), size);
          const segment = row.slice(k * size, (k + 1) * size);
          assert.ok(inClass(segment, prime.split(' ').map(Number)), `${segment} in ${named[k][0]}`);
        });
      }

      // The forms that keep each segment's notes in place: all but the row.
      const forms = formsOf(row, numbering);
      const own = label('P');
      const kept = (await readEntry(page, 'Invariancia')).slice(0, 9);
      const segments = [[3, 4, 'Tricordio'], [4, 3, 'Tetracordio'], [6, 2, 'Hexacordo']]
        .flatMap(([size, count, noun]) => [...Array(count).keys()].map((k) => ({ size, k, noun })));
      segments.forEach(({ size, k, noun }, s) => {
        const notes = (label) => forms[label].slice(k * size, (k + 1) * size).sort((a, b) => a - b).join(' ');
        const keeping = Object.keys(forms).filter((l) => l !== own && notes(l) === notes(own));
        assert.ok(kept[s].text.startsWith(`${noun} ${k + 1} (notas ${k * size + 1} a ${(k + 1) * size}): `), kept[s].text);
        assert.deepEqual([...kept[s].buttons].sort(), keeping.sort(), `${state}: ${kept[s].text}`);
        if (keeping.length === 0) assert.match(kept[s].text, /: ninguna forma\.$/);
      });
    }

    test("Movements: its P arrays as published, every array, segment and invariant form, as the numbering and notation change", async () => {
      const page = await typed(movements, 'do', 'numeros');
      const arrays = await readArrays(page);
      assert.deepEqual(arrays.slice(0, 2).map((a) => a.cells), publishedP.map((a) => a.map((l) => l.map(String))));
      await check(page, movements, 'do', 'numeros');
      await choose(page, 'primera', 'do_bemoles');
      await page.waitFor(() => document.querySelector('#matrices-rotacion caption').textContent.startsWith('P0,'));
      await check(page, movements, 'primera', 'do_bemoles');
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    test('a drawn row, in both numberings and two more notations', async () => {
      const page = await typed(drawn, 'primera', 'te');
      await check(page, drawn, 'primera', 'te');
      await choose(page, 'do', 'c_sostenidos');
      await page.waitFor(() => document.querySelector('#matrices-rotacion caption').textContent.startsWith('P8,'));
      await check(page, drawn, 'do', 'c_sostenidos');
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    test('an invariant form lit in the matrix; a line heard as a melody, a vertical as a chord; axe-core', async () => {
      const page = await typed(movements, 'do', 'numeros');
      // Tetracordio 2 is kept by I8, R3 and RI8 (the first of them pressed).
      await page.evaluate(() => {
        const line = [...document.querySelectorAll('#propiedades p')].find((p) => p.textContent.startsWith('Tetracordio 2'));
        line.querySelector('button').id = 'probada';
      });
      const pressed = await page.evaluate(() => document.getElementById('probada').textContent);
      assert.equal(pressed, 'I8');
      await page.click('#probada');
      await page.waitFor(() => document.querySelectorAll('#tabla tbody td.named').length === 12);
      // The cells lit are I8's: the column that begins on 8.
      const lit = await page.evaluate(() => [...document.querySelectorAll('#tabla tbody td.named')].map((td) => Number(td.dataset.pc)));
      assert.deepEqual(lit, formsOf(movements, 'do').I8);

      const sounded = () => page.evaluate(() => {
        const notes = [...dodecaSounded].sort((a, b) => a.when - b.when);
        dodecaSounded.length = 0;
        return notes;
      });
      await sounded();
      // Scrolled to, as a reader would: the arrays are laid out only then.
      await page.evaluate(() => document.getElementById('matrices-rotacion').scrollIntoView());
      // Line 2 of P's first hexachord, then vertical 3 of the same array.
      await page.click('#matrices-rotacion .rotacion-box:nth-child(1) tbody tr:nth-child(3) button');
      await page.waitFor(() => document.getElementById('rotacion-sonando').textContent ===
        'Suena la rotación 2 de P3, primer hexacordo (notas 1 a 6): 3 1 2 7 8 9.');
      const melody = await sounded();
      assert.deepEqual(melody.map((n) => n.key), [3, 1, 2, 7, 8, 9].map((p) => 60 + p));
      assert.ok(melody.every((n, k) => k === 0 || n.when > melody[k - 1].when), 'one after another');

      await page.click('#matrices-rotacion .rotacion-box:nth-child(1) thead tr:nth-child(2) th:nth-child(4) button');
      await page.waitFor(() => document.getElementById('rotacion-sonando').textContent.startsWith('Suena la vertical 3 '));
      const chord = await sounded();
      assert.deepEqual(chord.map((n) => n.key).sort(), publishedP[0].map((line) => 60 + line[2]).sort());
      assert.ok(chord.every((n) => n.when === chord[0].when), 'together');
      assert.equal(await page.evaluate(() => document.querySelectorAll('.rotacion td.sounding').length), 6);

      assert.deepEqual(await axeViolations(page), []);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });
  });
}
