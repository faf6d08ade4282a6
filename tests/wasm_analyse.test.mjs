// The WebAssembly module's analyse(row), under node, against the same
// analysis built natively (tests/analysis_json_dump.cc) for many rows, and
// its refusals of what is not a tone row:
//   node --test tests/wasm_analyse.test.mjs   (after scripts/web-check's builds)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { loadDodeca } from './wasm_module.mjs';

const root = path.resolve(import.meta.dirname, '..');
const program = path.resolve(process.env.DODECA_EXE ?? path.join(root, 'build-web/dodeca.js'));
const dump = path.join(root, 'build/tests/analysis_json_dump');

const dodeca = await loadDodeca(program);

// A row of twelve, shuffled with a seeded generator so that a failure can
// be run again.
function rows(count) {
  let seed = 12;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31);
  return Array.from({ length: count }, () => {
    const row = [...Array(12).keys()];
    for (let i = 11; i > 0; i--) {
      const j = next() % (i + 1);
      [row[i], row[j]] = [row[j], row[i]];
    }
    return row;
  });
}

test('analyse() gives what the native build gives, row for row', () => {
  const webern = [9, 6, 7, 8, 4, 5, 11, 10, 2, 1, 0, 3];
  const lyric = [5, 4, 0, 9, 7, 2, 8, 1, 3, 6, 10, 11];
  const all = [webern, lyric, ...rows(3000)];
  const native = spawnSync(dump, {
    input: all.map((r) => r.join(' ')).join('\n'),
    encoding: 'utf8',
    maxBuffer: 64 * 2 ** 20,
  });
  assert.equal(native.status, 0, native.stderr);
  const lines = native.stdout.trimEnd().split('\n');
  assert.equal(lines.length, all.length);
  all.forEach((row, i) => assert.deepEqual(dodeca.analyse(row), JSON.parse(lines[i]), row.join(' ')));
  // Two that are known: Webern's Symphony, its own retrograde at the tritone;
  // Berg's Lyric Suite, all-interval.
  assert.deepEqual(dodeca.analyse(webern).symmetries, [{ op: 'RT', n: 6 }]);
  assert.equal(dodeca.analyse(lyric).allInterval, true);
  assert.equal(dodeca.analyse(Int32Array.from(lyric)).allInterval, true, 'a typed array too');
});

test('analyse() refuses what is not a tone row, and says why', () => {
  const row = [4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10];
  for (const bad of [undefined, null, 'row', 12, {}, row.slice(0, 11), [...row, 0], [...row.slice(0, 11), 1.5],
    [...row.slice(0, 11), '10'], [...row.slice(0, 11), NaN], [...row.slice(0, 11), 2 ** 32 + 10]]) {
    assert.throws(() => dodeca.analyse(bad), TypeError, String(bad));
  }
  for (const bad of [[...row.slice(0, 11), 4], [...row.slice(0, 11), 12], [...row.slice(0, 11), -2], Array(12).fill(0)]) {
    assert.throws(() => dodeca.analyse(bad), /not a tone row/, String(bad));
  }
  assert.equal(dodeca.analyse(row).forms, 48, 'still answers after refusing');
});
