// What the page exports, read back by programs that did not write it: the
// MIDI file by mido and played by TiMidity++, the MusicXML score by Python's
// XML parser and engraved by LilyPond, the CSV by Python's csv module; the
// matrix copied as text. Each is checked against the forms of the row worked
// out here from their definitions.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { chromiumServing, mod, open } from './harness.mjs';

const row = [4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10];

// The 48 forms in the files' order, the row as typed first: the matrix's
// lines (line i begins on the interval from note i to note 0) as P and as R,
// then its columns as I and as RI; each labelled in `numbering` and given as
// MIDI notes of the octave from middle C.
function expectedForms(numbering) {
  const shift = numbering === 'do' ? row[0] : 0;
  const line = (i) => row.map((p) => mod(p - row[i]));
  const keys = (entries) => entries.map((e) => 60 + mod(e + row[0]));
  const lines = row.map((_, i) => line(i));
  const columns = row.map((_, j) => lines.map((l) => l[j]));
  return [
    ...lines.map((l) => ({ label: `P${mod(l[0] + shift)}`, keys: keys(l) })),
    ...lines.map((l) => ({ label: `R${mod(l[0] + shift)}`, keys: keys([...l].reverse()) })),
    ...columns.map((c) => ({ label: `I${mod(c[0] + shift)}`, keys: keys(c) })),
    ...columns.map((c) => ({ label: `RI${mod(c[0] + shift)}`, keys: keys([...c].reverse()) })),
  ];
}

function run(command, args, cwd) {
  const result = spawnSync(command, args, { cwd, encoding: 'utf8' });
  if (result.error) throw new Error(`${command}: ${result.error.message}`);
  assert.equal(result.status, 0, `${command} ${args.join(' ')}:\n${result.stderr}`);
  return result.stdout;
}
const reader = path.join(import.meta.dirname, 'read_export.py');
// Debian's Python, with Debian's mido, whatever python3 comes first in PATH.
const readBack = (kind, file) => JSON.parse(run('/usr/bin/python3', [reader, kind, file]));

describe('the exports', () => {
  const chromium = chromiumServing();
  let dir;
  before(() => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dodeca-exports-'));
  });
  after(() => {
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });

  // The example row's matrix on a page, in `numbering` and `notation`.
  async function matrixPage(numbering, notation) {
    const context = await chromium.browser.newContext();
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await open(context, chromium.url);
    await page.keyboard.type(row.join(' '));
    await page.keyboard.press('Enter');
    await page.locator('#matriz').waitFor();
    await page.check(`input[name="numeracion"][value="${numbering}"]`);
    await page.selectOption('#notacion', notation);
    return page;
  }

  async function download(page, button) {
    const [file] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
    const saved = path.join(dir, file.suggestedFilename());
    await file.saveAs(saved);
    return saved;
  }

  for (const numbering of ['primera', 'do']) {
    test(`MIDI, numbered ${numbering}: the 48 forms after their markers, read by mido${numbering === 'primera' ? ', played by TiMidity++' : ''}`, async () => {
      const page = await matrixPage(numbering, 'numeros');
      await page.fill('#tempo', '240');
      const midi = await download(page, '#midi');
      assert.equal(path.basename(midi), 'serie-4-3-7-8-0-11-2-1-5-6-9-10.mid');
      const read = readBack('midi', midi);
      assert.equal(read.type, 0);
      assert.deepEqual(read.forms, expectedForms(numbering));
      assert.equal(read.length, (48 * 12 * 60) / 240, 'a quarter note each, at the tempo set');

      // Played once: the other numbering changes only the markers.
      if (numbering === 'primera') {
        const wav = path.join(dir, 'serie.wav');
        run('timidity', ['-Ow', '--output-mono', '-s', '11025', '-o', wav, midi]);
        assert.ok(readBack('wav', wav) > 0.05, 'TiMidity++ plays it aloud');
      }
      await page.context().close();
    });
  }

  for (const [notation, alter] of [['c_sostenidos', 1], ['do_bemoles', -1]]) {
    test(`MusicXML, spelled as ${notation}: a measure a form, read back and spelled as the staff${alter === 1 ? ', engraved by LilyPond' : ''}`, async () => {
      const page = await matrixPage('do', notation);
      const score = await download(page, '#musicxml');
      const measures = readBack('musicxml', score);
      assert.deepEqual(measures.map((m) => ({ label: m.words, keys: m.keys })), expectedForms('do'));
      assert.ok(measures.flatMap((m) => m.alters).every((a) => a === 0 || a === alter), 'one kind of sign');

      run('musicxml2ly', ['--output=serie.ly', score], dir);
      // The staff spells each form as LilyPond read it from the score: the
      // pitches of its measure, by their LilyPond names (dis, es, bes...),
      // against the signs the staff draws, each sign holding for its letter
      // to the end of the form.
      const ly = fs.readFileSync(path.join(dir, 'serie.ly'), 'utf8');
      const engraved = new Map([...ly.matchAll(/^\s*(.*?)\^ "(\w+)"([^|\n]*)/gm)].map(([, first, label, rest]) =>
        [label, `${first} ${rest}`.split(/\s+/).filter((token) => /^[a-g]/.test(token)).map((token) => {
          const [, step, sign] = /^([a-g])(is|es|s)?/.exec(token);
          return `${step.toUpperCase()}${{ is: '#', es: 'b', s: 'b' }[sign] ?? ''}`;
        })]));
      assert.equal(engraved.size, 48);
      for (const button of await page.locator('#tabla button[data-form]').all()) {
        const label = await button.textContent();
        await button.click();
        const drawn = await page.locator('#partitura').evaluate((svg) => ({
          name: svg.getAttribute('aria-label'),
          notes: [...svg.querySelectorAll('g.nota')].map((g) => ({
            y: Number(g.querySelector('use[href="#cabeza"]').getAttribute('y')),
            sign: g.querySelector('use:not([href="#cabeza"])')?.getAttribute('href') ?? null,
          })),
        }));
        assert.ok(drawn.name.startsWith(`${label}:`), `the staff shows ${label}`);
        const held = new Map();
        const signs = drawn.notes.map(({ y, sign }) => {
          if (sign) held.set(y, { '#sostenido': '#', '#bemol': 'b', '#becuadro': '' }[sign]);
          return held.get(y) ?? '';
        });
        const names = engraved.get(label);
        assert.deepEqual(signs, names.map((name) => name.slice(1)), `${label}: the signs`);
        // The same letter at the same height, a higher letter higher.
        const steps = 'CDEFGAB';
        for (let a = 0; a < 12; a++) {
          for (let b = 0; b < 12; b++) {
            const order = Math.sign(steps.indexOf(names[a][0]) - steps.indexOf(names[b][0]));
            assert.equal(Math.sign(drawn.notes[b].y - drawn.notes[a].y), order, `${label}: notes ${a + 1} and ${b + 1}`);
          }
        }
      }
      // Engraved once, slow as it is: the other spelling differs only in its
      // signs, which musicxml2ly has read.
      if (alter === 1) {
        const lily = spawnSync('lilypond', ['--loglevel=WARNING', '--pdf', 'serie.ly'], { cwd: dir, encoding: 'utf8' });
        assert.equal(lily.status, 0, lily.stderr);
        assert.equal(lily.stderr.trim(), '', 'LilyPond has nothing to say');
        const text = run('pdftotext', [path.join(dir, 'serie.pdf'), '-']);
        for (const form of expectedForms('do')) assert.match(text, new RegExp(`\\b${form.label}\\b`), `${form.label} engraved`);
      }
      await page.context().close();
    });
  }

  test('CSV and the matrix copied as text: the table as the page shows it', async () => {
    const page = await matrixPage('primera', 'do_sostenidos');
    const table = await page.locator('#tabla').evaluate((t) =>
      [...t.rows].map((tr) => [...tr.cells].map((cell) => cell.textContent)));
    assert.equal(table[1][1], 'Mi');
    const csv = readBack('csv', await download(page, '#csv'));
    assert.deepEqual(csv, table);

    await page.click('#copiar-matriz');
    await page.locator('#exportado', { hasText: 'Matriz copiada' }).waitFor();
    const text = await page.evaluate(() => navigator.clipboard.readText());
    const [heading, lines] = text.split('\n\n');
    assert.equal(heading, 'Serie: 4 3 7 8 0 11 2 1 5 6 9 10\nNumeración: 0 = primera nota');
    const columns = lines.trimEnd().split('\n');
    assert.deepEqual(columns.map((l) => l.trim().split(/\s+/)), table.map((r) => r.filter((c) => c !== '')));
    // Aligned: every cell ends in the same column on every line.
    const ends = (l) => [...l.matchAll(/\S+/g)].map((m) => m.index + m[0].length);
    assert.deepEqual(ends(columns[1]), ends(columns[2]));
    assert.deepEqual(ends(columns[0]), ends(columns[1]).slice(1, 13));
    await page.context().close();
  });
});
