// Scores to and from real programs, in Chromium: the study of
// tests/web/scores.mjs as MuseScore writes it (musescore3, headless, to .mxl
// and to MusicXML of its own, with its voices, staves and layout), read by
// the page as the test's own file is; the score given back with the forms
// marked, read by Python's XML parser (the input whole, the marks added) and
// engraved by MuseScore and by LilyPond into PDFs whose text shows the
// labels; the marked MIDI file read by mido, every event at its time and a
// marker at each statement; the list read by Python's csv module. Then the
// single file, which carries the reader inside it and draws the score with
// Verovio beside it (and says which file is missing without), the drawing
// printed, the section's accessibility with the score drawn in light, dark
// and forced colours, and its width on a phone.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { checkAxe, chromiumServing, enterRow, open, singleFile } from './harness.mjs';
import { canon, musicXml, study, studyMidi } from './scores.mjs';

const row = [4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10];

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', timeout: 120000, ...options });
  if (result.error) throw new Error(`${command}: ${result.error.message}`);
  assert.equal(result.status, 0, `${command} ${args.join(' ')}:\n${result.stderr}`);
  return result.stdout;
}
const reader = path.join(import.meta.dirname, 'read_export.py');
const readBack = (kind, ...files) => JSON.parse(run('/usr/bin/python3', [reader, kind, ...files]));
// MuseScore 3 without a display, its settings in a folder of the test's.
const museScore = (args, home) => run('mscore3', args, {
  env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', HOME: home, XDG_RUNTIME_DIR: home, XDG_CONFIG_HOME: home },
});
const pdfText = (pdf) => run('pdftotext', ['-layout', pdf, '-']);

describe('scores to and from real programs', () => {
  const chromium = chromiumServing();
  let dir;
  before(() => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dodeca-scores-'));
  });
  after(() => {
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });

  // The page with the row typed, and the score at `file` opened.
  async function scorePage(file, options = {}, done = /enunciados;/) {
    const page = await open(chromium.browser, chromium.url, options);
    await enterRow(page, row);
    await page.check('input[name="numeracion"][value="primera"]');
    await page.setInputFiles('#abrir-partitura', file);
    await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('partitura-estado').textContent), done.source);
    return page;
  }
  const tables = (page) => page.evaluate(() =>
    [...document.querySelectorAll('#partitura-resultados table')].map((t) => [...t.tBodies[0].rows]
      .map((tr) => [...tr.querySelectorAll('td:not(.en-partitura)')].map((c) => c.textContent))));
  async function download(page, text) {
    const [file] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: text }).click()]);
    const saved = path.join(dir, file.suggestedFilename());
    await file.saveAs(saved);
    return saved;
  }

  test('the study as MuseScore saves it, compressed and not, reads as the study itself; with no row typed, the row proposed and typed', async () => {
    const original = path.join(dir, 'estudio.musicxml');
    fs.writeFileSync(original, musicXml(study(row)));
    const page = await scorePage(original);
    const expected = await tables(page);
    const status = await page.locator('#partitura-estado').textContent();
    await page.close();
    for (const saved of ['estudio-musescore.mxl', 'estudio-musescore.musicxml']) {
      museScore(['-o', path.join(dir, saved), original], dir);
      const other = await scorePage(path.join(dir, saved));
      assert.deepEqual(await tables(other), expected, saved);
      assert.equal(await other.locator('#partitura-estado').textContent(), status, saved);
      assert.deepEqual(other.errors, [], saved);
      await other.close();
    }
    // The student's way: MuseScore's .mxl opened first, the row asked for.
    const student = await open(chromium.browser, chromium.url);
    await student.setInputFiles('#abrir-partitura', path.join(dir, 'estudio-musescore.mxl'));
    await student.getByText(/^La serie parece ser 4 3 7 8 0 11 2 1 5 6 9 10, tal como suena por primera vez \(Clarinete, compás 1\)/).waitFor();
    await student.getByRole('button', { name: 'Usar esta serie' }).click();
    await student.locator('#matriz').waitFor();
    await student.waitForFunction(() => !/parece ser/.test(document.getElementById('partitura-resultados').textContent));
    assert.deepEqual(await tables(student), expected);
    assert.deepEqual(student.errors, []);
    await student.close();
    assert.match(fs.readFileSync(path.join(dir, 'estudio-musescore.musicxml'), 'utf8'), /<software>MuseScore 3/);
  });

  test('the score given back marked: the original whole, the forms above and the numbers below, engraved by MuseScore and LilyPond', async () => {
    const original = path.join(dir, 'marcas.musicxml');
    fs.writeFileSync(original, musicXml(study(row)));
    const page = await scorePage(original);
    const [statements] = await tables(page);
    const marked = await download(page, 'Descargar la partitura con las formas marcadas');
    assert.equal(path.basename(marked), 'marcas-formas.musicxml');
    const read = readBack('marked', marked, original);
    assert.ok(read.same, 'without the marks, the score is the original');
    // In the file's order: the clarinet's part, then the piano's.
    assert.deepEqual([...read.labels].sort(), statements.map((r) => r[4]).sort());
    // Each statement's numbers, 1 to 12 (a chord's notes each their own);
    // the two forms of the chords share their notes, and so have a line
    // each.
    assert.equal(read.lines.flat().length, 12 * statements.length);
    for (const line of read.lines) assert.ok(line.every((n) => n >= 1 && n <= 12));
    assert.ok(read.lines.length >= 2);

    museScore(['-o', path.join(dir, 'marcas-musescore.pdf'), marked], dir);
    const engraved = pdfText(path.join(dir, 'marcas-musescore.pdf'));
    for (const label of statements.map((r) => r[4])) assert.match(engraved, new RegExp(`\\b${label}\\b`), `MuseScore: ${label}`);

    run('musicxml2ly', ['--output=marcas.ly', marked], { cwd: dir });
    run('lilypond', ['--pdf', '-o', 'marcas-lilypond', 'marcas.ly'], { cwd: dir });
    const lily = pdfText(path.join(dir, 'marcas-lilypond.pdf'));
    for (const label of statements.map((r) => r[4])) assert.match(lily, new RegExp(`\\b${label}\\b`), `LilyPond: ${label}`);
    assert.match(lily, /\b12\b/);

    // The list: a line a statement and a near statement.
    const list = readBack('csv', await download(page, 'Descargar la lista (CSV)'));
    assert.deepEqual(list[0], ['tipo', 'parte', 'voz', 'compás', 'tiempo', 'forma', 'notas', 'diferencia', 'instrumentos']);
    const [, near] = await tables(page);
    // The instruments a statement passes through: the score's passes from
    // the clarinet to the piano.
    const through = (part) => (part === 'toda la partitura' ? 'Clarinete → Piano' : part);
    assert.deepEqual(list.slice(1), [...statements.map((r) => ['enunciado', ...r, '', through(r[0])]),
      ...near.map((r) => ['casi', ...r, through(r[0])])]);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the MIDI file given back: every event at its time, a marker at each statement', async () => {
    const original = path.join(dir, 'marcas.mid');
    fs.writeFileSync(original, studyMidi(row));
    const page = await scorePage(original);
    const [statements] = await tables(page);
    const marked = await download(page, 'Descargar la partitura con las formas marcadas');
    assert.equal(path.basename(marked), 'marcas-formas.mid');
    const before = readBack('timed', original);
    const after = readBack('timed', marked);
    const markers = after.map((track) => track.filter(([, m]) => m.startsWith('MetaMessage(\'marker\'')));
    assert.deepEqual(after.map((track) => track.filter(([, m]) => !m.startsWith('MetaMessage(\'marker\''))), before);
    // At the first note of each statement, in score order: measure m, beat b
    // is tick 480 (4 (m - 1) + b - 1).
    const expected = statements.map(([part, , measure, beat, label]) => ({
      track: part === 'Piano' ? 2 : 1,
      tick: 480 * (4 * (Number(measure) - 1) + Number(beat.replace(',', '.')) - 1),
      label,
    }));
    const found = markers.flatMap((track, t) => track.map(([tick, m]) => ({ track: t, tick, label: /text='([^']*)'/.exec(m)[1] })));
    const order = (list) => [...list].sort((a, b) => a.tick - b.tick || a.label.localeCompare(b.label));
    assert.deepEqual(order(found), order(expected));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a double canon given back: each woven statement\'s label, and its order numbers under its notes in whatever part; printed by MuseScore', async () => {
    const { score, statements } = canon(row);
    const original = path.join(dir, 'canon.musicxml');
    fs.writeFileSync(original, musicXml(score));
    const page = await scorePage(original, {}, /pertenecen a alguno/);
    const [woven] = await tables(page);
    assert.equal(woven.length, 8);
    const marked = await download(page, 'Descargar la partitura con las formas marcadas');
    const read = readBack('marked', marked, original);
    assert.ok(read.same, 'without the marks, the score is the original');
    assert.deepEqual([...read.labels].sort(), woven.map((r) => r[0]).sort());
    // Every note of every statement numbered by its place in the form, and
    // nothing else numbered.
    const expected = statements.flatMap(({ notes }) => notes.map(({ part, measure, beat }, i) => [part, measure, beat, i + 1]));
    const order = (list) => list.map((x) => x.join(' | ')).sort();
    assert.deepEqual(order(read.placed), order(expected));

    museScore(['-o', path.join(dir, 'canon-musescore.pdf'), marked], dir);
    const engraved = pdfText(path.join(dir, 'canon-musescore.pdf'));
    for (const label of woven.map((r) => r[0])) assert.match(engraved, new RegExp(`\\b${label}\\b`), `MuseScore: ${label}`);
    // The list names each woven statement's instruments.
    const list = readBack('csv', await download(page, 'Descargar la lista (CSV)'));
    assert.deepEqual(list.slice(1).map((r) => [r[0], r[5], r[8]]), woven.map((r) => ['repartido', r[0], r[3]]));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the single file, opened from disk, carries the score reader inside', async () => {
    const file = path.join(dir, 'solo.musicxml');
    fs.writeFileSync(file, musicXml(study(row)));
    const page = await open(chromium.browser, pathToFileURL(singleFile).href);
    await page.setInputFiles('#abrir-partitura', file);
    await page.waitForFunction(() => /enunciados;/.test(document.getElementById('partitura-estado').textContent));
    assert.match(await page.locator('#partitura-resultados').textContent(), /La serie parece ser 4 3 7 8 0 11 2 1 5 6 9 10/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // The score engraved and rolled, once drawn.
  async function drawBoth(page) {
    await page.getByRole('button', { name: 'Ver la partitura' }).click();
    await page.getByRole('button', { name: 'Ver como rollo' }).click();
    await page.waitForFunction(() => document.querySelector('#dibujo-caja g.note.marcada') && document.querySelector('#rollo-caja svg') &&
      document.getElementById('dibujo-estado').textContent === '');
  }

  test('the single file from disk draws the score with Verovio beside it, and says which file to put there without', async () => {
    const file = path.join(dir, 'solo.musicxml');
    fs.writeFileSync(file, musicXml(study(row)));
    const alone = path.join(dir, 'solo');
    fs.mkdirSync(alone);
    fs.copyFileSync(singleFile, path.join(alone, 'dodeca.html'));
    const opened = async () => {
      const page = await open(chromium.browser, pathToFileURL(path.join(alone, 'dodeca.html')).href);
      await page.setInputFiles('#abrir-partitura', file);
      await page.waitForFunction(() => /enunciados;/.test(document.getElementById('partitura-estado').textContent));
      await page.getByRole('button', { name: 'Ver la partitura' }).click();
      return page;
    };
    let page = await opened();
    await page.getByText('Para ver la partitura hace falta el archivo verovio-toolkit-wasm.js junto a esta página; ' +
      'póngalo en la misma carpeta y vuelva a pulsar «Ver la partitura».').waitFor();
    // The rest goes on: the roll, the tables.
    await page.getByRole('button', { name: 'Ver como rollo' }).click();
    await page.locator('#rollo-caja rect.barra.marcada').first().waitFor();
    assert.deepEqual(page.errors.filter((e) => !/verovio-toolkit-wasm\.js failed/.test(e.message)), []);
    await page.close();
    fs.copyFileSync(path.join(path.dirname(singleFile), 'verovio-toolkit-wasm.js'), path.join(alone, 'verovio-toolkit-wasm.js'));
    page = await opened();
    await page.locator('#dibujo-caja g.note.marcada').first().waitFor();
    assert.equal(await page.locator('#dibujo-caja g.note.marcada').count(), 72);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('printed with the drawing open: the score in its colours, as wide as the paper, the rest of the section left out', async () => {
    const file = path.join(dir, 'impresa.musicxml');
    fs.writeFileSync(file, musicXml(study(row)));
    const page = await scorePage(file);
    await drawBoth(page);
    await page.emulateMedia({ media: 'print', colorScheme: 'light' });
    const printed = await page.evaluate(() => {
      const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
      const note = document.querySelector('#dibujo-caja g.note.marcada.serie-0');
      return {
        drawing: shown('dibujo'), roll: shown('rollo'), tables: shown('partitura-resultados'), bar: getComputedStyle(document.querySelector('nav.indice')).display,
        fill: getComputedStyle(note).fill, first: getComputedStyle(document.documentElement).getPropertyValue('--serie-0').trim(),
      };
    });
    assert.deepEqual(printed, { drawing: true, roll: true, tables: false, bar: 'none', fill: 'rgb(198, 40, 40)', first: '#c62828' });
    const pdf = path.join(dir, 'impresa.pdf');
    await page.pdf({ path: pdf, format: 'A4', printBackground: true });
    const text = pdfText(pdf);
    for (const label of ['Estudio en doce sonidos', 'casi']) assert.match(text, new RegExp(label));
    await page.close();
  });

  test('axe-core, WCAG 2.2 AA, with a score\'s results: light and dark, each with forced colours too', async () => {
    const file = path.join(dir, 'axe.musicxml');
    fs.writeFileSync(file, musicXml(study(row)));
    const page = await scorePage(file);
    await drawBoth(page);
    for (const colorScheme of ['light', 'dark']) {
      for (const forcedColors of ['none', 'active']) {
        await page.emulateMedia({ colorScheme, forcedColors });
        await checkAxe(page, `${colorScheme}, forced colours ${forcedColors}`, forcedColors === 'active');
      }
    }
    await page.close();
  });

  test('on a phone, 390 pixels wide: the page does not scroll sideways, the tables, the drawings and the bar of links do inside their boxes', async () => {
    const file = path.join(dir, 'movil.musicxml');
    fs.writeFileSync(file, musicXml(study(row)));
    const page = await scorePage(file, { viewport: { width: 390, height: 844 } });
    await drawBoth(page);
    const widths = await page.evaluate(() => ({
      page: document.documentElement.scrollWidth,
      boxes: [...document.querySelectorAll('#partitura-resultados .table-box, .vista-caja, nav.indice')].map((box) => box.getBoundingClientRect().right),
    }));
    assert.ok(widths.page <= 390, `the page is ${widths.page} pixels wide`);
    for (const right of widths.boxes) assert.ok(right <= 390, `a table's box ends at ${right}`);
    await page.close();
  });
});
