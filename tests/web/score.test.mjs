// A score opened on the page, in each browser engine (tests/web/engines.mjs):
// the study of tests/web/scores.mjs, with no row typed and then with it, as
// partwise, timewise and compressed MusicXML and as MIDI, chosen and
// dropped; every statement, near statement and stray note against what the
// study was written to hold, each form named as the matrix labels it by its
// definition; a double canon whose rows pass from instrument to instrument,
// its woven statements against those it was written with; and the bad
// files, each said and changing nothing.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { axeViolations, engineServing, engines, waitForEnding } from './engines.mjs';
import { formsOf, mod, prompt } from './harness.mjs';
import { canon, container, form, musicXml, mxl, study, studyMidi, zipOf } from './scores.mjs';

const row = [4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10];
const xml = musicXml(study(row));

// The labels of the forms whose notes are `notes` (0 = Do), in `numbering`.
function labels(notes, numbering = 'primera') {
  const forms = formsOf(row, numbering);
  const shown = notes.map((p) => mod(p - (numbering === 'do' ? 0 : row[0])));
  return Object.keys(forms).filter((label) => forms[label].join(' ') === shown.join(' '));
}
const label = (notes, numbering) => labels(notes, numbering)[0];
const shown = (p) => String(mod(p - row[0]));
const melody = (notes) => notes.map(shown).join(' ');

// The four trichords of T5 as chords: every form whose trichords are those
// sets, in that order, states the row there.
const chords = [0, 3, 6, 9].map((k) => form(row, 'T', 5).slice(k, k + 3));
const setOf = (notes) => [...notes].sort((a, b) => a - b).join(' ');
const chordForms = Object.entries(formsOf(row, 'primera')).filter(([, notes]) =>
  chords.every((chord, k) => setOf(chord.map((p) => mod(p - row[0]))) === setOf(notes.slice(3 * k, 3 * k + 3)))).map(([l]) => l);

// What the tables should hold: part, voice, measure, beat, form, notes (and
// what differs).
function expectedStatements(numbering = 'primera') {
  const chordNotes = chords.map((c) => `(${c.map((p) => mod(p - row[0])).sort((a, b) => a - b).join(' ')})`).join(' ');
  return [
    ['Clarinete', '1', '1', '1', label(form(row, 'T', 0), numbering), melody(form(row, 'T', 0))],
    ['Piano', 'toda la parte', '2', '1', label(form(row, 'TI', 9), numbering), melody(form(row, 'TI', 9))],
    ['toda la partitura', 'toda la partitura', '11', '1', label(form(row, 'RT', 0), numbering), melody(form(row, 'RT', 0))],
    ...chordForms.map((l) => ['Piano', '1', '14', '1', numbering === 'do' ? `${l.replace(/\d+$/, '')}${mod(Number(/\d+$/.exec(l)[0]) + row[0])}` : l, chordNotes]),
  ];
}
function expectedNear(numbering = 'primera') {
  const changed = form(row, 'RTI', 5);
  const heard = [...changed];
  heard[6] = mod(heard[6] + 1);
  const swapped = form(row, 'TI', 3);
  const played = [...swapped];
  [played[3], played[4]] = [played[4], played[3]];
  return [
    ['Clarinete', '1', '5', '1', label(changed, numbering), melody(heard), `${shown(heard[6])} en lugar de ${shown(changed[6])}, nota 7`],
    ['Clarinete', '1', '8', '1', label(swapped, numbering), melody(played), 'notas 4 y 5 intercambiadas'],
  ];
}
const statementCount = 3 + chordForms.length;
const summary = `${statementCount} enunciados; 48 de 74 notas pertenecen a alguno; 2 casi enunciados.`;

// The double canon: its woven table as it should read, a statement a row in
// score order: form, first note, last note, instruments, notes.
const woven = canon(row);
const canonXml = musicXml(woven.score);
function expectedWoven(numbering = 'primera') {
  const place = ({ part, measure, beat }) => `${part}, compás ${measure}, tiempo ${beat}`;
  const time = ({ measure, beat }) => 4 * Number(measure) + Number(beat.replace(',', '.'));
  return [...woven.statements].sort((a, b) => time(a.notes[0]) - time(b.notes[0])).map(({ op, n, notes }) => [
    label(form(row, op, n), numbering), place(notes[0]), place(notes[11]),
    notes.map((x) => x.part).filter((part, k, parts) => k === 0 || part !== parts[k - 1]).join(' → '),
    melody(form(row, op, n)),
  ]);
}

// A texture too tangled to search: four measures of quarter-note chords in
// eight parts, each moment every note but one, each note in two parts.
function tangle() {
  const parts = Array.from({ length: 8 }, (_, p) => ({ name: `Parte ${p + 1}`, measures: [] }));
  for (let m = 0; m < 4; m++) {
    parts.forEach((part) => part.measures.push([]));
    for (let beat = 0; beat < 4; beat++) {
      const missing = (4 * m + beat) % 12;
      parts.forEach((part, p) => {
        const pcs = [...Array(12).keys()].filter((q) => q !== missing && (q % 8 === p || (q + 3) % 8 === p));
        part.measures[m].push(...(pcs.length ? pcs.map((q, k) => ({ key: 60 + q, dur: 1, chord: k > 0 })) : [{ rest: true, dur: 1 }]));
      });
    }
  }
  return musicXml({ parts });
}

// The file, as a person would give it: chosen in the file input, or dropped
// on the section.
const give = (page, name, bytes, how = 'choose') => page.evaluate(({ name, data, how }) => {
  const transfer = new DataTransfer();
  transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
  if (how === 'drop') {
    document.getElementById('en-partitura').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  } else {
    const input = document.getElementById('abrir-partitura');
    input.files = transfer.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }
}, { name, data: Buffer.from(bytes).toString('base64'), how });

const status = (page) => page.evaluate(() => document.getElementById('partitura-estado').textContent);
const waitForStatus = (page, pattern) => page.waitFor((source) => new RegExp(source).test(document.getElementById('partitura-estado').textContent), pattern.source);

// The tables as shown, a row of cells each; and the section's texts.
const read = (page) => page.evaluate(() => {
  const rows = (caption) => {
    const table = [...document.querySelectorAll('#partitura-resultados table')].find((t) => t.caption.textContent.startsWith(caption));
    // The cells that say what is where; not the buttons that show and play it.
    return table ? [...table.tBodies[0].rows].map((tr) => [...tr.querySelectorAll('td:not(.en-partitura)')].map((td) => td.textContent)) : [];
  };
  return {
    about: document.getElementById('partitura-datos').textContent,
    statements: rows('Enunciados de las formas'),
    near: rows('Casi'),
    woven: rows('Enunciados repartidos'),
    stray: [...document.querySelectorAll('#partitura-resultados ul.stray li')].map((li) => li.textContent),
    text: document.getElementById('partitura-resultados').textContent,
    html: document.getElementById('partitura-resultados').innerHTML,
  };
});

// The numbering chosen above the matrix (the browser keeps it for the next
// page).
const number = (page, value) => page.evaluate((chosen) => {
  const radio = document.querySelector(`input[name="numeracion"][value="${chosen}"]`);
  radio.checked = true;
  radio.dispatchEvent(new Event('change', { bubbles: true }));
}, value);

// Rows in score order, their order among those of one moment aside.
const byMoment = (rows) => [...rows].sort((a, b) => Number(a[2]) - Number(b[2]) || Number(a[3].replace(',', '.')) - Number(b[3].replace(',', '.')) || a.join().localeCompare(b.join()));
function assertInScoreOrder(rows) {
  rows.forEach((r, i) => {
    if (i > 0) assert.ok(Number(r[2]) >= Number(rows[i - 1][2]), `${rows.map((x) => x.join(' | ')).join('\n')}`);
  });
}

for (const engine of engines) {
  describe(`a score opened in ${engine}`, () => {
    const serving = engineServing(engine);

    async function opened() {
      const page = await serving.browser.open(serving.server.url);
      await waitForEnding(page, prompt);
      return page;
    }

    test('no row typed: the row proposed and typed; every statement, near statement and stray note, labelled as the matrix is', async () => {
      const page = await opened();
      await give(page, 'estudio.musicxml', xml);
      await waitForStatus(page, /enunciados;/);
      assert.equal(await status(page), summary);
      let shown = await read(page);
      assert.equal(shown.about, '«Estudio en doce sonidos», de Ana Serrano.Partes: Clarinete, Piano. 74 notas leídas. ' +
        '1 nota microtonal no se tiene en cuenta.');
      assert.match(shown.text, /La serie parece ser 4 3 7 8 0 11 2 1 5 6 9 10, tal como suena por primera vez \(Clarinete, compás 1\)\./);

      await page.evaluate(() => [...document.querySelectorAll('#partitura-resultados button')].find((b) => b.textContent === 'Usar esta serie').click());
      await waitForEnding(page, 'terminar: ');
      await page.waitFor(() => !document.getElementById('matriz').hidden && !/parece ser/.test(document.getElementById('partitura-resultados').textContent));
      shown = await read(page);
      assert.deepEqual(byMoment(shown.statements), byMoment(expectedStatements()));
      assertInScoreOrder(shown.statements);
      assert.deepEqual(shown.near, expectedNear());
      assert.match(shown.text, /26 notas no pertenecen a ningún enunciado:/);
      assert.deepEqual(shown.stray.slice(0, 3), ['Piano, compás 1, tiempo 2: 9', 'Piano, compás 1, tiempo 2: 8', 'Clarinete, compás 5, tiempo 1: 3']);
      assert.equal(shown.stray.length, 26);

      // A form's button lights it in the matrix and puts it on the staff.
      const pointed = label(form(row, 'TI', 9));
      await page.evaluate((wanted) => [...document.querySelectorAll('#partitura-resultados td button')].find((b) => b.textContent === wanted).click(), pointed);
      await page.waitFor((wanted) => document.getElementById('pentagrama-forma').textContent.startsWith(`${wanted}:`), pointed);

      // The other numbering relabels the forms.
      await number(page, 'do');
      shown = await read(page);
      assert.deepEqual(shown.statements.map((r) => r[4]).sort(), expectedStatements('do').map((r) => r[4]).sort());
      assert.deepEqual(shown.near.map((r) => r[4]), expectedNear('do').map((r) => r[4]));
      assert.deepEqual(await axeViolations(page), []);
      await number(page, 'primera');
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    test('the score given back marked is the file given, byte for byte, with only the marks put in', async () => {
      const page = await opened();
      // The study as a notation program lays it out, a line an element.
      const given = Buffer.from(musicXml({ ...study(row), layout: true }));
      await give(page, 'estudio.musicxml', given);
      await waitForStatus(page, /enunciados;/);
      // The file the page saves, as it makes it.
      const marked = Buffer.from(await page.evaluate(async () => {
        const make = URL.createObjectURL;
        const saved = await new Promise((resolve) => {
          URL.createObjectURL = (blob) => {
            resolve(blob);
            return make.call(URL, blob);
          };
          [...document.querySelectorAll('#partitura-resultados button')]
            .find((b) => b.textContent === 'Descargar la partitura con las formas marcadas').click();
        });
        URL.createObjectURL = make;
        return [...new Uint8Array(await saved.arrayBuffer())];
      }));
      const text = marked.toString('latin1');
      const directions = /<direction placement="above" id="serie-\d+">.*?<\/direction>/g;
      const lyrics = /<lyric number="\d+" name="serie" placement="below">.*?<\/lyric>/g;
      assert.equal(text.match(directions).length, statementCount);
      assert.ok(text.match(lyrics).length >= 12 * statementCount);
      assert.ok(text.replace(directions, '').replace(lyrics, '') === given.toString('latin1'), 'the marks taken out, the file given');
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    test('a double canon passed among eight instruments: the row proposed, every woven statement as written', async () => {
      const page = await opened();
      await give(page, 'canon.musicxml', canonXml);
      await waitForStatus(page, /pertenecen a alguno/);
      assert.equal(await status(page), '8 enunciados (8 repartidos entre instrumentos); 96 de 96 notas pertenecen a alguno.');
      let shown = await read(page);
      assert.match(shown.text, /La serie parece ser 4 3 7 8 0 11 2 1 5 6 9 10, tal como suena por primera vez \(Trompa 1, compás 1\)\./);
      assert.deepEqual(shown.statements, []);
      await page.evaluate(() => [...document.querySelectorAll('#partitura-resultados button')].find((b) => b.textContent === 'Usar esta serie').click());
      await waitForEnding(page, 'terminar: ');
      await page.waitFor(() => !document.getElementById('matriz').hidden && !/parece ser/.test(document.getElementById('partitura-resultados').textContent));
      shown = await read(page);
      assert.deepEqual(shown.woven, expectedWoven());
      assert.match(shown.text, /Ninguna: todas las notas pertenecen a algún enunciado\./);
      // A woven form's button lights it in the matrix and puts it on the
      // staff; the other numbering relabels them.
      const pointed = label(form(row, 'RT', 6));
      await page.evaluate((wanted) => [...document.querySelectorAll('#partitura-resultados td button')].find((b) => b.textContent === wanted).click(), pointed);
      await page.waitFor((wanted) => document.getElementById('pentagrama-forma').textContent.startsWith(`${wanted}:`), pointed);
      await number(page, 'do');
      shown = await read(page);
      assert.deepEqual(shown.woven.map((r) => r[0]), expectedWoven('do').map((r) => r[0]));
      await number(page, 'primera');
      assert.deepEqual(await axeViolations(page), []);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    test('a texture too tangled to search exactly: its measures said, no woven statement made up there', async () => {
      const page = await opened();
      await page.type(`${row.join(' ')}`);
      await page.press('Enter');
      await waitForEnding(page, 'terminar: ');
      await give(page, 'maraña.musicxml', tangle());
      await waitForStatus(page, /pertenecen a alguno/);
      const shown = await read(page);
      assert.match(shown.text, /Compases 1 a 4: demasiadas combinaciones; se muestran los enunciados de cada línea\./);
      assert.deepEqual(shown.woven, []);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    test('the same study timewise, compressed and as MIDI, dropped on the section, and a row typed first', async () => {
      const page = await opened();
      await page.type(`${row.join(' ')}`);
      await page.press('Enter');
      await waitForEnding(page, 'terminar: ');
      await number(page, 'primera');
      const files = [
        ['estudio-timewise.xml', musicXml({ ...study(row), timewise: true })],
        ['estudio.mxl', mxl(xml)],
        ['estudio.mid', studyMidi(row)],
      ];
      for (const [name, bytes] of files) {
        await page.evaluate(() => { document.getElementById('partitura-estado').textContent = ''; });
        await give(page, name, bytes, 'drop');
        await waitForStatus(page, /enunciados;/);
        assert.equal(await status(page), summary, name);
        const shown = await read(page);
        assert.deepEqual(byMoment(shown.statements), byMoment(expectedStatements()), name);
        assert.deepEqual(shown.near, expectedNear(), name);
        assert.doesNotMatch(shown.text, /parece ser/, name);
        if (name.endsWith('.mid')) {
          assert.equal(shown.about, '«Estudio en doce sonidos».Partes: Clarinete, Piano. 74 notas leídas.');
          // A MIDI file has no grace notes: the note before its beat is heard a 32nd early.
          assert.equal(shown.stray[0], 'Piano, compás 1, tiempo 1,88: 9');
        }
      }
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    test('a bad file is said, in Spanish, and changes nothing; the next good one is read', async () => {
      const page = await opened();
      await give(page, 'estudio.musicxml', xml);
      await waitForStatus(page, /enunciados;/);
      const before = await read(page);
      const laughs = `<?xml version="1.0"?>\n<!DOCTYPE score-partwise [\n<!ENTITY a "jajajajaja">\n${
        [...'bcdefghij'].map((e, i) => `<!ENTITY ${e} "${`&${'abcdefghij'[i]};`.repeat(10)}">`).join('\n')}\n]>\n<score-partwise>&j;</score-partwise>\n`;
      const midi = studyMidi(row);
      const random = Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 7919 + 13) % 251));
      const rests = musicXml({ parts: [{ name: 'Flauta', measures: [[{ rest: true, dur: 4 }]] }] });
      const bomb = Buffer.alloc(100 * 2 ** 20 + 1);
      const bad = [
        ['ruido.mid', random, /no es una partitura MusicXML \(.musicxml, .xml, .mxl\) ni MIDI/],
        ['pagina.html', '<!doctype html><html><head><title>Hola</title></head><body><p>Hola<br></body></html>', /XML está mal formado|no es una partitura MusicXML/],
        ['documento.pdf', '%PDF-1.4\n%âãÏÓ\n1 0 obj\n<< /Type /Catalog >>\nendobj\n', /no es una partitura MusicXML/],
        ['vacio.musicxml', '', /^El archivo está vacío\.$/],
        ['roto.musicxml', '<?xml version="1.0"?>\n<score-partwise>\n<part-list>\n</score-partwise>\n', /^El archivo XML está mal formado \(línea 4\): no se puede leer\.$/],
        ['dibujo.xml', '<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg"/>\n', /^El archivo XML no es una partitura MusicXML\.$/],
        ['cortado.mxl', mxl(xml).subarray(0, 900), /^El archivo .mxl está dañado o incompleto/],
        ['bomba.mxl', zipOf([{ name: 'META-INF/container.xml', data: container('s.musicxml') }, { name: 's.musicxml', data: bomb }]), /más de 100 MB al descomprimirla/],
        ['bomba-mentirosa.mxl', zipOf([{ name: 'META-INF/container.xml', data: container('s.musicxml') }, { name: 's.musicxml', data: bomb, size: 1000 }]), /más de 100 MB al descomprimirla/],
        ['risas.musicxml', laughs, /entidades XML/],
        ['cortado.mid', midi.subarray(0, midi.length - 40), /^El archivo MIDI está incompleto o dañado \(pista 3\)\.$/],
        ['silencio.musicxml', rests, /^La partitura no tiene notas con altura\.$/],
      ];
      for (const [name, bytes, message] of bad) {
        await page.evaluate(() => { document.getElementById('partitura-estado').textContent = ''; });
        await give(page, name, Buffer.from(bytes));
        await page.waitFor(() => document.getElementById('partitura-estado').textContent !== '');
        await page.waitFor(() => document.getElementById('partitura-estado').textContent !== 'Leyendo la partitura…');
        assert.match(await status(page), message, name);
        assert.deepEqual(await read(page), before, name);
      }
      // Over 100 MB: refused before it is read.
      await page.evaluate(() => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(100 * 2 ** 20 + 1)], 'enorme.musicxml'));
        const input = document.getElementById('abrir-partitura');
        input.files = transfer.files;
        input.dispatchEvent(new Event('change', { bubbles: true }));
      });
      await waitForStatus(page, /100 MB/);
      assert.equal(await status(page), 'El archivo ocupa más de 100 MB: es demasiado grande para leerlo aquí.');
      assert.deepEqual(await read(page), before);
      // The score shown is still the one searched: asked again, it answers.
      await page.evaluate(() => document.getElementById('cual-es-la-serie').click());
      await waitForStatus(page, /enunciados;/);
      assert.deepEqual(await read(page), before);
      // The program's console is as it was, and the next good file is read.
      assert.equal(await page.evaluate(() => document.getElementById('transcript').textContent), prompt);
      await give(page, 'estudio.mid', midi);
      await waitForStatus(page, /enunciados;/);
      assert.match((await read(page)).about, /^«Estudio en doce sonidos»\./);
      // Firefox reports the parser's complaints about the malformed files as
      // the page's errors, though the page caught them.
      assert.deepEqual((await page.errors()).filter((e) => !/^Error: XML Parsing Error/.test(e)), []);
      await page.close();
    });
  });
}
