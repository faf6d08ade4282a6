// The WebAssembly module's findStatements(row, lines) and proposeRow(lines),
// under node, against the same search built natively
// (tests/statements_json_dump.cc), and their refusals:
//   node --test tests/wasm_statements.test.mjs   (after scripts/web-check's builds)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { loadDodeca } from './wasm_module.mjs';

const root = path.resolve(import.meta.dirname, '..');
const program = path.resolve(process.env.DODECA_SCORES ?? path.join(root, 'build-web/dodeca_scores.js'));
const dump = path.join(root, 'build/tests/statements_json_dump');

const dodeca = await loadDodeca(program);

// A small generator of its own, so that a failure can be run again.
function generator(seed) {
  let state = seed;
  return (n) => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return Math.floor((state / 2 ** 31) * n);
  };
}

const shuffled = (random) => {
  const row = [...Array(12).keys()];
  for (let i = 11; i > 0; i--) {
    const j = random(i + 1);
    [row[i], row[j]] = [row[j], row[i]];
  }
  return row;
};

// Lines of random notes and chords, with forms of the row planted whole or
// with one note changed, and notes repeated.
function randomCase(random) {
  const row = shuffled(random);
  const lines = [];
  for (let l = 0, count = 1 + random(3); l < count; l++) {
    const line = [];
    while (line.length < 80) {
      const what = random(5);
      if (what < 2) {
        const [inverted, n] = [random(2), random(12)];
        let form = row.map((p) => (inverted ? n - p + 12 : p + n) % 12);
        if (random(2)) form.reverse();
        if (what === 1) form[random(12)] = random(12);
        form = form.map((p) => [p]);
        if (random(3) === 0) form.splice(3, 2, [...form[3], ...form[4]]);
        line.push(...form);
      } else if (what === 2) {
        line.push([...new Set([random(12), random(12), random(12)])]);
      } else {
        line.push([random(12)]);
        if (random(6) === 0) line.push([...line.at(-1)]);
      }
    }
    lines.push(line);
  }
  return { row, lines };
}

test('findStatements() and proposeRow() give what the native build gives', () => {
  const random = generator(32);
  const cases = Array.from({ length: 200 }, () => randomCase(random));
  cases.push({ row: [...Array(12).keys()], lines: [] }, { row: [...Array(12).keys()], lines: [[], [[0, 1, 2]]] });
  const input = cases.map(({ row, lines }) => [
    ...row, lines.length,
    ...lines.flatMap((line) => [line.length, ...line.map((event) => event.reduce((set, p) => set | (1 << p), 0))]),
  ].join(' ')).join('\n');
  const native = spawnSync(dump, { input, encoding: 'utf8', maxBuffer: 1 << 28 });
  assert.equal(native.status, 0, native.stderr);
  const answers = native.stdout.trimEnd().split('\n');
  assert.equal(answers.length, 2 * cases.length);
  let found = 0;
  cases.forEach(({ row, lines }, k) => {
    const statements = dodeca.findStatements(row, lines);
    assert.deepEqual(statements, JSON.parse(answers[2 * k]), `case ${k}`);
    found += statements.statements.length + statements.near.length;
    assert.deepEqual(dodeca.proposeRow(lines), JSON.parse(answers[2 * k + 1] === 'null' ? 'null' : `[${answers[2 * k + 1].split(' ')}]`), `case ${k}`);
  });
  assert.ok(found > 500, `only ${found} statements to compare`);
});

test('the fields as the README gives them', () => {
  const row = [4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10];
  const line = row.map((p) => [p]);
  line[6] = [5];
  const { statements, near } = dodeca.findStatements(row, [[[4], [4], ...row.map((p) => [p])], line]);
  assert.deepEqual(statements, [{ line: 0, first: 0, last: 13, op: 'T', n: 0 }]);
  assert.deepEqual(near, [{ line: 1, first: 0, last: 11, op: 'T', n: 0, kind: 'cambiada', position: 7, pc: 5 }]);
  assert.deepEqual(dodeca.proposeRow([line, [[4], [4], ...row.map((p) => [p])]]), row);
});

test('anything but arrays of pitch classes is refused', () => {
  const row = [...Array(12).keys()];
  for (const [bad, type] of [
    [undefined, TypeError], ['0 1 2', TypeError], [[0, 1, 2], RangeError], [[...row.slice(0, 11), 0], RangeError],
    [[...row.slice(0, 11), 12], RangeError], [[...row.slice(0, 11), 1.5], TypeError], [[...row.slice(0, 11), '11'], TypeError],
  ]) {
    assert.throws(() => dodeca.findStatements(bad, []), type, String(bad));
  }
  for (const [bad, type] of [
    [null, TypeError], [{}, TypeError], [[[0]], TypeError], [[[[0, 12]]], RangeError], [[[[-1]]], RangeError],
    [[[[NaN]]], TypeError], [[[['3']]], TypeError], [[[null]], TypeError],
  ]) {
    assert.throws(() => dodeca.findStatements(row, bad), type, JSON.stringify(bad));
    assert.throws(() => dodeca.proposeRow(bad), type, JSON.stringify(bad));
  }
  assert.deepEqual(dodeca.proposeRow([row.map((p) => [p])]), row, 'still answers');
});
