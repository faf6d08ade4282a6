// The WebAssembly module's findWovenStatements(row, notes) and
// proposeWovenRow(notes), under node, against the same search built natively
// (tests/woven_json_dump.cc), and their refusals:
//   node --test tests/wasm_woven.test.mjs   (after scripts/web-check's builds)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { loadDodeca } from './wasm_module.mjs';

const root = path.resolve(import.meta.dirname, '..');
const program = path.resolve(process.env.DODECA_SCORES ?? path.join(root, 'build-web/dodeca_scores.js'));
const dump = path.join(root, 'build/tests/woven_json_dump');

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

const formOf = (row, random) => {
  const [inverted, n] = [random(2), random(12)];
  const form = row.map((p) => (inverted ? n - p + 12 : p + n) % 12);
  return random(2) ? form.reverse() : form;
};

// Forms passed among four parts and interleaved, in triplets and eighths
// (times that doubles do not hold exactly), with stray notes among them.
function randomCase(random) {
  const row = shuffled(random);
  const notes = [];
  for (let k = 0, count = 1 + random(3); k < count; k++) {
    let t = random(8) / 3;
    for (const pc of formOf(row, random)) {
      const length = (1 + random(3)) / (random(2) ? 3 : 2);
      notes.push({ start: t, end: t + length, pc, part: random(4) });
      t += length + (random(4) === 0 ? 1 : 0);
    }
  }
  for (let k = random(6); k > 0; k--) {
    const start = random(24) / 3;
    notes.push({ start, end: start + 0.5, pc: random(12), part: random(4) });
  }
  // In no particular order: the indices are not the order in time.
  for (let i = notes.length - 1; i > 0; i--) {
    const j = random(i + 1);
    [notes[i], notes[j]] = [notes[j], notes[i]];
  }
  return { row, notes };
}

test('findWovenStatements() and proposeWovenRow() give what the native build gives', () => {
  const random = generator(36);
  const cases = Array.from({ length: 80 }, () => randomCase(random));
  cases.push({ row: [...Array(12).keys()], notes: [] });
  const input = cases.map(({ row, notes }) => [
    ...row, notes.length, ...notes.flatMap((n) => [n.start, n.end, n.pc, n.part]),
  ].join(' ')).join('\n');
  const native = spawnSync(dump, { input, encoding: 'utf8', maxBuffer: 1 << 28 });
  assert.equal(native.status, 0, native.stderr);
  const answers = native.stdout.trimEnd().split('\n');
  assert.equal(answers.length, 2 * cases.length);
  let found = 0;
  cases.forEach(({ row, notes }, k) => {
    const woven = dodeca.findWovenStatements(row, notes);
    // The native JSON gives the spans in ticks, 11,531,520 a quarter note.
    const expected = JSON.parse(answers[2 * k]);
    expected.unsearched = expected.unsearched.map(({ from, to }) => ({ from: from / 11531520, to: to / 11531520 }));
    assert.deepEqual(woven, expected, `case ${k}`);
    found += woven.statements.length;
    const proposed = answers[2 * k + 1] === 'null' ? null : answers[2 * k + 1].split(' ').map(Number);
    assert.deepEqual(dodeca.proposeWovenRow(notes), proposed, `case ${k}`);
  });
  assert.ok(found > 60, `only ${found} statements to compare`);
});

test('the fields as the README gives them', () => {
  const row = [4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10];
  // I3 of the row ("0 = primera nota": its inversion beginning 3 above the
  // row's first note, 7 = Sol), in triplets passed among three parts, its
  // last note repeated; a note of no form before it.
  const i3 = row.map((p) => (7 + 4 - p + 12) % 12);
  const notes = [{ start: 0, end: 1, pc: 1, part: 9 }];
  i3.forEach((pc, i) => notes.push({ start: 1 + i / 3, end: 1 + (i + 1) / 3, pc, part: i % 3 }));
  notes.push({ start: 1 + 12 / 3, end: 6, pc: i3[11], part: 11 % 3 });
  assert.equal(i3[0], 7);
  const woven = dodeca.findWovenStatements(row, notes);
  assert.deepEqual(woven, {
    statements: [{ op: 'I', n: 3, notes: [...Array(14).keys()].slice(1) }],
    left: [0],
    unsearched: [],
  });
  assert.deepEqual(dodeca.proposeWovenRow(notes.slice(1)), i3);
  // A chain over a silence longer than a measure is none.
  const apart = notes.slice(1, 13).map((n, i) => (i < 6 ? n : { ...n, start: n.start + 4.5, end: n.end + 4.5 }));
  assert.deepEqual(dodeca.findWovenStatements(row, apart).statements, []);
  // Where the search would explode, the span is said and nothing listed.
  const cluster = Array.from({ length: 1000 }, (_, i) => ({ start: 0, end: 4, pc: i % 12, part: i % 8 }));
  const tangled = dodeca.findWovenStatements(row, cluster);
  assert.deepEqual(tangled.statements, []);
  assert.deepEqual(tangled.unsearched, [{ from: 0, to: 4 }]);
  assert.equal(tangled.left.length, 1000);
});

test('anything but a row and notes is refused', () => {
  const row = [...Array(12).keys()];
  const note = { start: 0, end: 1, pc: 0, part: 0 };
  for (const [bad, type] of [[undefined, TypeError], [[0, 1, 2], RangeError], [[...row.slice(0, 11), 0], RangeError]]) {
    assert.throws(() => dodeca.findWovenStatements(bad, [note]), type, String(bad));
  }
  for (const [bad, type] of [
    [null, TypeError], [{}, TypeError], [[null], TypeError], [[{ ...note, start: '0' }], TypeError],
    [[{ end: 1, pc: 0, part: 0 }], TypeError], [[{ ...note, pc: 1.5 }], TypeError], [[{ ...note, part: undefined }], TypeError],
    [[{ ...note, pc: 12 }], RangeError], [[{ ...note, pc: -1 }], RangeError], [[{ ...note, end: NaN }], RangeError],
    [[{ ...note, start: -Infinity }], RangeError], [[{ ...note, end: -1 }], RangeError], [[{ ...note, start: 2e9, end: 2e9 }], RangeError],
  ]) {
    assert.throws(() => dodeca.findWovenStatements(row, bad), type, JSON.stringify(bad));
    assert.throws(() => dodeca.proposeWovenRow(bad), type, JSON.stringify(bad));
  }
  assert.deepEqual(dodeca.findWovenStatements(row, [note]).left, [0], 'still answers');
});
