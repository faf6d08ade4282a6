// The WebAssembly module's setClass(pcs), segmentsOfClass(row, forte) and
// primeForm(forte), under node, against the same code built natively
// (tests/set_class_json_dump.cc), and their refusals:
//   node --test tests/wasm_set_classes.test.mjs   (after scripts/web-check's builds)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { loadDodeca } from './wasm_module.mjs';

const root = path.resolve(import.meta.dirname, '..');
const program = path.resolve(process.env.DODECA_EXE ?? path.join(root, 'build-web/dodeca.js'));
const dump = path.join(root, 'build/tests/set_class_json_dump');

const dodeca = await loadDodeca(program);

const native = (...args) => {
  const run = spawnSync(dump, args, { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.trimEnd().split('\n');
};

test('setClass() and primeForm() give what the native build gives for all 4,095 sets', () => {
  const lines = native();
  assert.equal(lines.length, 4095);
  lines.forEach((line, k) => {
    const set = k + 1;
    // The notes from the highest down, the lowest twice: order and
    // repetition do not matter.
    const notes = [...Array(12).keys()].filter((p) => set & (1 << p)).reverse();
    notes.push(notes.at(-1));
    const described = JSON.parse(line);
    assert.deepEqual(dodeca.setClass(notes), described, `set ${notes.join(' ')}`);
    assert.deepEqual(dodeca.primeForm(described.forte), described.prime, described.forte);
  });
});

test('segmentsOfClass() gives what the native build gives', () => {
  const rows = [[4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10], [9, 6, 7, 8, 4, 5, 11, 10, 2, 1, 0, 3],
    [0, 11, 7, 8, 3, 1, 2, 10, 6, 5, 4, 9], [0, 1, 3, 9, 2, 11, 4, 8, 7, 10, 6, 5]];
  for (const row of rows) {
    const lines = native(...row.map(String));
    assert.equal(lines.length, 221);
    for (const line of lines) {
      const [forte, json] = line.split('\t');
      assert.deepEqual(dodeca.segmentsOfClass(row, forte), JSON.parse(json), `${forte} in ${row.join(' ')}`);
    }
  }
});

test('the fields as the README gives them', () => {
  // Published facts: the augmented triad is kept by T0, T4, T8 and three
  // TnI; the all-interval tetrachord 4-Z15 pairs with 4-Z29; the rules part
  // on 6-31.
  const triad = dodeca.setClass([0, 4, 8]);
  assert.equal(triad.forte, '3-12');
  assert.deepEqual(triad.t, [0, 4, 8]);
  assert.equal(triad.ti.length, 3);
  const z15 = dodeca.setClass([4, 3, 7, 9]);
  assert.deepEqual([z15.forte, z15.z, z15.vector.join('')], ['4-Z15', '4-Z29', '111111']);
  assert.deepEqual(z15.prime, [0, 1, 4, 6]);
  const hexachord = dodeca.setClass([0, 1, 4, 5, 7, 9]);
  assert.deepEqual([hexachord.prime, hexachord.primeForte], [[0, 1, 4, 5, 7, 9], [0, 1, 3, 5, 8, 9]]);
  const all = dodeca.setClass([...Array(12).keys()]);
  assert.deepEqual([all.forte, all.complement, all.z], ['12-1', null, null]);
  const runs = dodeca.segmentsOfClass([4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10], '3-3');
  assert.deepEqual(Object.keys(runs[0]), ['op', 'n', 'first', 'length']);
});

test('anything but pitch classes, or a class that is not one of 2 to 11 notes, is refused', () => {
  const row = [4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10];
  const refusals = [
    [() => dodeca.setClass([]), RangeError, /no notes/],
    [() => dodeca.setClass([0, 12]), RangeError, /0 to 11, got 12/],
    [() => dodeca.setClass([-1]), RangeError, /got -1/],
    [() => dodeca.setClass([1.5]), TypeError, /integer, got 1.5/],
    [() => dodeca.setClass(['3']), TypeError, /integer, got 3/],
    [() => dodeca.setClass('0 4 7'), TypeError, /must be an array/],
    [() => dodeca.setClass(null), TypeError, /must be an array/],
    [() => dodeca.segmentsOfClass(row, '1-1'), RangeError, /"1-1"/],
    [() => dodeca.segmentsOfClass(row, '12-1'), RangeError, /"12-1"/],
    [() => dodeca.segmentsOfClass(row, '4-15'), RangeError, /"4-15"/],
    [() => dodeca.segmentsOfClass(row, '4-Z15\u0000'), RangeError, /no class/],
    [() => dodeca.segmentsOfClass(row, 415), TypeError, /string, got 415/],
    [() => dodeca.primeForm('6-Z31'), RangeError, /"6-Z31"/],
    [() => dodeca.primeForm(['4-Z15']), TypeError, /string/],
    [() => dodeca.segmentsOfClass(row.slice(1), '4-Z15'), RangeError, /not a tone row/],
    [() => dodeca.segmentsOfClass([...row.slice(1), 3], '4-Z15'), RangeError, /not a tone row/],
  ];
  for (const [call, type, message] of refusals) assert.throws(call, (e) => e instanceof type && message.test(e.message), String(call));
});
