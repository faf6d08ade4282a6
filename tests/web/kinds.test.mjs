// "Serie al azar" of a kind, in each browser engine (tests/web/engines.mjs):
// each kind chosen, the row typed into the program, the property checked on
// it by its definition here and shown by the analysis, the count said; and
// many draws of the kind with fewest rows spread over all of them.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';

import { loadDodeca } from '../wasm_module.mjs';
import { engineServing, engines, waitForEnding } from './engines.mjs';
import { mod, prompt } from './harness.mjs';

// Each kind's definition, written out; a form is Tn, TnI, or either read
// backwards.
const forms = (notes) => [...Array(48).keys()].map((k) => {
  const n = k % 12;
  const inverted = Math.floor(k / 12) % 2 === 1;
  const image = notes.map((x) => mod(inverted ? n - x : n + x));
  return k >= 24 ? image.reverse() : image;
});
const same = (a, b) => a.join(' ') === b.join(' ');
const setOf = (notes) => [...notes].sort((a, b) => a - b).join(' ');
// Whether some Tn (or TnI) of the first hexachord is the second (or itself).
const combines = (row, inverted, itself) => [...Array(12).keys()].some((n) =>
  setOf(row.slice(0, 6).map((x) => mod(inverted ? n - x : n + x))) === setOf(row.slice(itself ? 0 : 6, itself ? 6 : 12)));
const properties = {
  'todos-los-intervalos': (row) => new Set(row.slice(1).map((x, j) => mod(x - row[j]))).size === 11,
  'totalmente-combinatoria': (row) => combines(row, false, false) && combines(row, true, false) && combines(row, true, true),
  'combinatoria-por-inversion': (row) => combines(row, true, false),
  'derivada-de-un-tricordio': (row) => [3, 6, 9].every((at) =>
    forms(row.slice(0, 3)).some((image) => same(image, row.slice(at, at + 3)))),
  simetrica: (row) => forms(row).slice(1).some((image) => same(image, row)),
};

// How many rows of each kind begin on Do, as the census of every such row
// in bench/run counts them (tests/row_census.cc); the first as Morris and
// Starr published it (1974). Written as Spanish writes numbers: in groups of
// three, from 10 000 on, joined by no-break spaces.
const counts = {
  'todos-los-intervalos': '3856',
  'totalmente-combinatoria': '2\u00a0073\u00a0600',
  'combinatoria-por-inversion': '15\u00a0033\u00a0600',
  'derivada-de-un-tricordio': '22\u00a0272',
  simetrica: '26\u00a0880',
};
const plural = {
  'todos-los-intervalos': 'de todos los intervalos',
  'totalmente-combinatoria': 'totalmente combinatorias',
  'combinatoria-por-inversion': 'combinatorias con su inversión',
  'derivada-de-un-tricordio': 'derivadas de un tricordio',
  simetrica: 'simétricas',
};

// What the analysis says of a row of each kind.
const analysed = {
  'todos-los-intervalos': /Es una serie de todos los intervalos/,
  'totalmente-combinatoria': /Es totalmente combinatoria/,
  'combinatoria-por-inversion': /Se combina con [^.]*\bI\d/,
  'derivada-de-un-tricordio': /Derivada de su primer tricordio/,
  simetrica: /La serie es igual a su/,
};

// The module the page runs, here under node: where a row falls among those
// of its kind, by halving.
const dodeca = await loadDodeca(path.resolve(import.meta.dirname, '../../build-web/dodeca.js'));
function indexOf(property, row) {
  const key = (r) => r.map((x) => String(x).padStart(2, '0')).join(' ');
  let [low, high] = [0, dodeca.countRows(property)];
  while (high - low > 1) {
    const middle = Math.floor((low + high) / 2);
    if (key(row) < key(dodeca.nthRow(property, middle))) high = middle;
    else low = middle;
  }
  assert.equal(key(dodeca.nthRow(property, low)), key(row));
  return low;
}

for (const engine of engines) {
  describe(`rows of a kind at random in ${engine}`, () => {
    const serving = engineServing(engine);

    async function opened() {
      const page = await serving.browser.open(serving.server.url);
      await waitForEnding(page, prompt);
      return page;
    }

    const choose = (page, value) => page.evaluate((chosen) => {
      const select = document.getElementById('tipo-de-serie');
      select.value = chosen;
      select.dispatchEvent(new Event('change'));
    }, value);

    // Asks for a row and waits for its matrix: the row typed, and what the
    // page said.
    async function draw(page) {
      await page.click('#azar');
      await waitForEnding(page, 'terminar: ');
      return page.evaluate(() => ({
        row: /^Serie ((?:\d+ ){11}\d+)\./.exec(document.getElementById('tabla').caption.textContent)[1]
          .split(' ').map(Number),
        said: document.getElementById('aviso').textContent,
      }));
    }

    test('each kind: a row of it typed, the count said, the analysis showing it', async () => {
      const page = await opened();
      for (const property of Object.keys(properties)) {
        await choose(page, property);
        const many = `Hay ${counts[property]} series ${plural[property]} que empiezan en Do`;
        assert.equal(await page.evaluate(() => document.getElementById('aviso').textContent), `${many}.`);
        const { row, said } = await draw(page);
        assert.ok(properties[property](row), `${row.join(' ')} ${property}`);
        assert.equal(said, `${many}; esta es una de ellas${row[0] === 0 ? '' : ', transportada'}.`);
        await page.waitFor(() => !document.getElementById('analisis').hidden);
        const analysis = await page.evaluate(() => document.getElementById('propiedades').textContent);
        assert.match(analysis, analysed[property], row.join(' '));
      }
      // "cualquiera" is any row, as before, and says nothing.
      await choose(page, 'cualquiera');
      const { row, said } = await draw(page);
      assert.deepEqual([...row].sort((a, b) => a - b), [...Array(12).keys()]);
      assert.equal(said, '');
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    test('draws of all-interval rows come from all over the 3856 and begin on many notes', async () => {
      const page = await opened();
      await choose(page, 'todos-los-intervalos');
      const quarters = new Set();
      const firsts = new Set();
      for (let k = 0; k < 48; k++) {
        const { row } = await draw(page);
        firsts.add(row[0]);
        const onDo = row.map((x) => mod(x - row[0]));
        quarters.add(Math.floor((4 * indexOf('todos-los-intervalos', onDo)) / 3856));
      }
      // A uniform draw misses some quarter of the range 48 times running
      // once in 250,000 runs, and begins on fewer than six notes far more
      // rarely still.
      assert.deepEqual([...quarters].sort(), [0, 1, 2, 3]);
      assert.ok(firsts.size >= 6, `first notes ${[...firsts]}`);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });
  });
}
