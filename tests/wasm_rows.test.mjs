// The WebAssembly module's countRows(property) and nthRow(property, i), under
// node, against the same functions built natively (tests/row_kinds_dump.cc),
// and their refusals of unknown properties and indices out of range:
//   node --test tests/wasm_rows.test.mjs   (after scripts/web-check's builds)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { loadDodeca } from './wasm_module.mjs';

const root = path.resolve(import.meta.dirname, '..');
const program = path.resolve(process.env.DODECA_EXE ?? path.join(root, 'build-web/dodeca.js'));
const dump = path.join(root, 'build/tests/row_kinds_dump');

const dodeca = await loadDodeca(program);
const properties = ['todos-los-intervalos', 'totalmente-combinatoria', 'combinatoria-por-inversion',
  'derivada-de-un-tricordio', 'simetrica'];

test('countRows() and nthRow() give what the native build gives', () => {
  // For each property, indices from both ends and spread between, some
  // side by side.
  const asked = properties.flatMap((property, p) => {
    const count = dodeca.countRows(property);
    const indices = [0, 1, count - 2, count - 1];
    for (let k = 1; k < 30; k++) indices.push(Math.floor((count * k) / 30) + (k % 3));
    return indices.map((i) => ({ property, p, i }));
  });
  const native = spawnSync(dump, { input: asked.map(({ p, i }) => `${p} ${i}`).join('\n'), encoding: 'utf8' });
  assert.equal(native.status, 0, native.stderr);
  const lines = native.stdout.trimEnd().split('\n');
  assert.equal(lines.length, asked.length);
  asked.forEach(({ property, i }, k) => {
    const [count, ...row] = lines[k].split(' ').map(Number);
    assert.equal(dodeca.countRows(property), count, property);
    assert.deepEqual(dodeca.nthRow(property, i), row, `${property} ${i}`);
  });
  // The figure published for all-interval rows (Morris and Starr, 1974).
  assert.equal(dodeca.countRows('todos-los-intervalos'), 3856);
});

test('an unknown property is a TypeError, an index out of range a RangeError', () => {
  for (const bad of [undefined, null, '', 'Simetrica', 'simétrica', 0, {}, ['simetrica']]) {
    assert.throws(() => dodeca.countRows(bad), TypeError, String(bad));
    assert.throws(() => dodeca.nthRow(bad, 0), TypeError, String(bad));
  }
  const count = dodeca.countRows('simetrica');
  for (const bad of [-1, count, count + 1, 0.5, NaN, Infinity, '0', null, undefined, 2 ** 32]) {
    assert.throws(() => dodeca.nthRow('simetrica', bad), RangeError, String(bad));
  }
  assert.deepEqual(dodeca.nthRow('simetrica', count - 1), dodeca.nthRow('simetrica', count - 1), 'still answers');
  assert.equal(dodeca.nthRow('simetrica', 0)[0], 0);
});
