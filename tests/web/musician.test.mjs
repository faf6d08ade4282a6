// The page as musicians read and play a row, in each browser engine
// (tests/web/engines.mjs): each form on the staff, spelled as worked out here
// and as the MusicXML export spells it; the piano keyboard typing a row by
// mouse, by touch and by keys; a MIDI keyboard, through a stand-in for Web
// MIDI; the matrix on a phone's width; the single file without the means to
// inflate its program.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { engines, errorCatcher, launch, typeInPhoneFrame, waitForEnding } from './engines.mjs';
import { endLine, formsOf, mod, native, prompt, serveSite, singleFile, transcript } from './harness.mjs';

// How a note is written, worked out from the rules a musician follows:
// sharps for the numbers and sharp notations, flats for the flat ones; a
// natural where a letter comes back unaltered after it was altered in the
// same form.
const sharpSpelling = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
const flatSpelling = ['C', 'Db', 'D', 'Eb', 'E', 'F', 'Gb', 'G', 'Ab', 'A', 'Bb', 'B'];
const solfege = { C: 'Do', D: 'Re', E: 'Mi', F: 'Fa', G: 'Sol', A: 'La', B: 'Si' };
function expectedSpelling(pitches, flats) {
  const altered = new Set();
  return pitches.map((p) => {
    const [step, sign] = (flats ? flatSpelling : sharpSpelling)[p];
    let accidental = { '#': 'sharp', b: 'flat' }[sign] ?? null;
    if (accidental) altered.add(step);
    else if (altered.has(step)) {
      altered.delete(step);
      accidental = 'natural';
    }
    return { step, accidental, name: solfege[step] + ({ '#': ' sostenido', b: ' bemol' }[sign] ?? '') };
  });
}

// The staff as drawn: its name, its caption, and for each note in order the
// glyphs it uses, its notehead's height and whether it has a ledger line.
function readStaff(page) {
  return page.evaluate(() => {
    const svg = document.getElementById('partitura');
    const notes = [...svg.querySelectorAll('g.nota')].map((g) => {
      const uses = [...g.querySelectorAll('use')];
      const head = uses.find((u) => u.getAttribute('href') === '#cabeza');
      const sign = uses.find((u) => u.getAttribute('href') !== '#cabeza');
      return {
        accidental: sign ? { '#sostenido': 'sharp', '#bemol': 'flat', '#becuadro': 'natural' }[sign.getAttribute('href')] : null,
        y: Number(head.getAttribute('y')),
        ledger: g.querySelector('line') !== null,
        glyphs: uses.length,
      };
    });
    const symbols = [...svg.querySelectorAll('defs > symbol')].map((s) => s.id).sort();
    return {
      role: svg.getAttribute('role'),
      name: svg.getAttribute('aria-label'),
      caption: document.getElementById('pentagrama-forma').textContent,
      symbols,
      notes,
    };
  });
}

// The MusicXML the page exports, caught as it is handed to the download.
function exportedMusicXml(page) {
  return page.evaluate(async () => {
    const original = URL.createObjectURL;
    let blob = null;
    URL.createObjectURL = (b) => {
      blob = b;
      return original.call(URL, b);
    };
    HTMLAnchorElement.prototype.click = () => {};
    document.getElementById('musicxml').click();
    URL.createObjectURL = original;
    return blob.text();
  });
}

// The notes of the measure labelled `label` in a MusicXML score: { step,
// accidental } each.
function measureOf(xml, label) {
  const measure = xml.split('<measure ').find((m) => m.includes(`<words>${label}</words>`));
  return [...measure.matchAll(/<note>(.*?)<\/note>/g)].map(([, note]) => ({
    step: /<step>(\w)<\/step>/.exec(note)[1],
    accidental: /<accidental>(\w+)<\/accidental>/.exec(note)?.[1] ?? null,
  }));
}

const diatonic = 'CDEFGAB';

// Checks that the staff shows `label`, a form of `row` in the 'primera'
// numbering, spelled with flats or not, and as the MusicXML export has it.
async function checkStaff(page, row, label, flats, xml) {
  const pitches = formsOf(row, 'primera')[label].map((x) => mod(x + row[0]));
  const expected = expectedSpelling(pitches, flats);
  const staff = await readStaff(page);
  assert.equal(staff.role, 'img');
  assert.deepEqual(staff.symbols, ['becuadro', 'bemol', 'cabeza', 'clave-sol', 'sostenido']);
  assert.equal(staff.name, `${label}: ${expected.map((n) => n.name).join(', ')}`, 'its accessible name');
  assert.ok(staff.caption.startsWith(`${label}:`), `the caption ${staff.caption} names ${label}`);
  assert.deepEqual(staff.notes.map((n) => n.accidental), expected.map((n) => n.accidental), `${label}: the signs`);
  assert.deepEqual(staff.notes.map((n) => n.glyphs), expected.map((n) => (n.accidental ? 2 : 1)));
  assert.deepEqual(staff.notes.map((n) => n.ledger), expected.map((n) => n.step === 'C'), 'a ledger line for Do');
  // Higher steps higher on the staff, the same step at the same height.
  for (let a = 0; a < 12; a++) {
    for (let b = 0; b < 12; b++) {
      const [sa, sb] = [diatonic.indexOf(expected[a].step), diatonic.indexOf(expected[b].step)];
      if (sa === sb) assert.equal(staff.notes[a].y, staff.notes[b].y);
      if (sa > sb) assert.ok(staff.notes[a].y < staff.notes[b].y, `${label}: note ${a + 1} above note ${b + 1}`);
    }
  }
  assert.deepEqual(measureOf(xml, label), expected.map(({ step, accidental }) => ({ step, accidental })),
    `${label}: as in the MusicXML export`);
}

// Rows that do not begin on Do, each with a notation: sharps or flats.
const staffSessions = [
  { row: [4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10], notation: 'numeros', flats: false, played: 'R9', pointed: 'I5' },
  // Berg's Violin Concerto.
  { row: [7, 10, 2, 6, 9, 0, 4, 8, 11, 1, 3, 5], notation: 'do_bemoles', flats: true, played: 'R3' },
  { row: [1, 8, 2, 7, 3, 9, 4, 10, 5, 11, 0, 6], notation: 'c_sostenidos', flats: false, played: 'R11' },
];

// Stands in for Web MIDI, first in the page: one input at first; the test
// sends messages with dodecaMidi.send(bytes) and plugs in another input with
// dodecaMidi.plug(); with dodecaMidi.refuse set first, access is refused.
const midiStandIn = `<script>
globalThis.dodecaMidi = { refuse: /refuse/.test(location.search) };
(() => {
  const inputs = new Map();
  const access = { inputs, outputs: new Map(), onstatechange: null };
  const input = (id) => ({ id, name: 'Teclado ' + id, type: 'input', state: 'connected', onmidimessage: null });
  inputs.set('1', input('1'));
  dodecaMidi.send = (bytes, id = '1') => inputs.get(id).onmidimessage?.({ data: new Uint8Array(bytes) });
  dodecaMidi.plug = () => {
    const port = input('2');
    inputs.set('2', port);
    access.onstatechange?.({ port });
  };
  navigator.requestMIDIAccess = () =>
    dodecaMidi.refuse ? Promise.reject(new DOMException('refused', 'SecurityError')) : Promise.resolve(access);
})();
</script>`;

const rowText = '4 3 7 8 0 11 2 1 5 6 9 10';
const keyOf = (pc) => `#teclado button[data-pc="${pc}"]`;

for (const engine of engines) {
  describe(`the musician's page in ${engine}`, () => {
    let browser;
    let server;
    let midiServer;
    let dir;
    before(async () => {
      dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dodeca-musician-'));
      fs.writeFileSync(path.join(dir, 'head.html'), errorCatcher);
      fs.writeFileSync(path.join(dir, 'midi.html'), errorCatcher + midiStandIn);
      server = await serveSite(undefined, path.join(dir, 'head.html'));
      midiServer = await serveSite(undefined, path.join(dir, 'midi.html'));
      browser = await launch(engine);
    });
    after(async () => {
      await browser?.close();
      server?.close();
      midiServer?.close();
      if (dir) fs.rmSync(dir, { recursive: true, force: true });
    });

    async function open(url, options) {
      const page = await browser.open(url, options);
      await waitForEnding(page, prompt);
      return page;
    }

    for (const { row, notation, flats, played, pointed } of staffSessions) {
      test(`the staff of ${row.join(' ')} in ${notation}: the row, a form played, a form pointed at`, async () => {
        const page = await open(server.url);
        await page.evaluate((value) => {
          localStorage.setItem('dodeca.notacion', value);
          localStorage.setItem('dodeca.numeracion', 'primera');
        }, notation);
        await page.goto(server.url);
        await waitForEnding(page, prompt);
        await page.type(row.join(' '));
        await page.press('Enter');
        await page.waitFor(() => !document.getElementById('pentagrama').hidden);
        const xml = await exportedMusicXml(page);
        await checkStaff(page, row, 'P0', flats, xml);

        const form = await page.evaluate((label) =>
          [...document.querySelectorAll('#tabla button[data-form]')].find((b) => b.textContent === label).dataset.form, played);
        await page.click(`#tabla button[data-form="${form}"]`);
        await page.waitFor((label) => document.getElementById('partitura').getAttribute('aria-label').startsWith(`${label}:`), played);
        await checkStaff(page, row, played, flats, xml);

        // The first form the analysis names that is an I form, or the one given.
        const target = pointed ?? await page.evaluate(() =>
          [...document.querySelectorAll('#propiedades button')].map((b) => b.textContent).find((t) => /^I\d/.test(t)));
        if (target) {
          await page.evaluate((label) =>
            [...document.querySelectorAll('#propiedades button')].find((b) => b.textContent === label).click(), target);
          await page.waitFor((label) => document.getElementById('partitura').getAttribute('aria-label').startsWith(`${label}:`), target);
          await checkStaff(page, row, target, flats, xml);
        }
        assert.deepEqual(await page.errors(), []);
        await page.close();
      });
    }

    test('a label played lights its notes on the staff as they sound, and the staff keeps its form across numberings', async () => {
      const page = await open(server.url);
      await page.type(rowText);
      await page.press('Enter');
      await page.waitFor(() => !document.getElementById('pentagrama').hidden);
      // Each note lit, in the order lit, as the page records it: a note is
      // lit for a fifth of a second at this tempo, too short to be caught by
      // asking through a driver.
      await page.evaluate(() => {
        document.getElementById('tempo').value = '300';
        globalThis.dodecaLit = [];
        new MutationObserver(() => {
          const notes = [...document.querySelectorAll('#partitura g.nota')];
          const lit = notes.flatMap((g, k) => (g.classList.contains('sounding') ? [k] : [])).join();
          if (lit !== '' && lit !== dodecaLit.at(-1)) dodecaLit.push(lit);
        }).observe(document.querySelector('#partitura g.notas'), { subtree: true, childList: true, attributes: true });
      });
      await page.click('#tabla tbody tr:nth-child(2) th:last-child button');
      const label = await page.evaluate(() => document.querySelector('#tabla tbody tr:nth-child(2) th:last-child button').textContent);
      await page.waitFor(() => dodecaLit.length === 12);
      assert.deepEqual(await page.evaluate(() => dodecaLit), [...Array(12).keys()].map(String), 'one note at a time, in order');
      // Stopped, or ended: nothing lit.
      await page.evaluate(() => document.getElementById('detener').click());
      await page.waitFor(() => document.querySelectorAll('#partitura g.nota.sounding').length === 0);
      assert.ok((await readStaff(page)).name.startsWith(`${label}:`));
      await page.click('input[name="numeracion"][value="do"]');
      const renamed = await page.evaluate(() => document.querySelector('#tabla tbody tr:nth-child(2) th:last-child button').textContent);
      await page.waitFor((l) => document.getElementById('partitura').getAttribute('aria-label').startsWith(`${l}:`), renamed);
      assert.notEqual(renamed, label);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    // The row typed on the page's keyboard and sent with "Enviar": the
    // program gets each key's number and a blank, as if typed.
    for (const how of ['mouse', 'touch', 'keys']) {
      test(`a whole row played on the keyboard by ${how}, then "Enviar": as the native dodeca`, async () => {
        const notes = rowText.split(' ').map(Number);
        const typed = `${notes.join(' ')} `;
        const expected = native(`${typed}\n`);
        const page = await open(server.url);
        if (how === 'keys') {
          await page.press('Tab');
          let at = 0;
          for (const [k, pc] of notes.entries()) {
            while (at < pc) await page.press('ArrowRight'), at++;
            while (at > pc) await page.press('ArrowLeft'), at--;
            await page.press(k % 2 ? 'Space' : 'Enter');
          }
          assert.equal(await page.evaluate(() => document.activeElement.dataset.pc), String(notes.at(-1)), 'focus on the key');
        } else {
          for (const pc of notes) await page[how === 'mouse' ? 'click' : 'tap'](keyOf(pc));
          assert.equal(await page.evaluate(() => document.activeElement.id), 'entry', 'focus stays in the console');
        }
        assert.equal(await page.evaluate(() => document.getElementById('entry').value), typed);
        // The blank after the twelfth note is read by the closing pause, with
        // the line break: the run ends without a further Enter.
        await page[how === 'touch' ? 'tap' : 'click']('#enviar');
        await waitForEnding(page, endLine(0));
        assert.equal(await page.evaluate(() => document.getElementById('matriz').hidden), false, 'the matrix shown');
        const seen = await transcript(page);
        assert.equal(seen.program, expected.merged);
        assert.equal(seen.in, `${typed}\n`);
        assert.deepEqual(await page.errors(), []);
        await page.close();
      });
    }

    test('a key typed at the caret, and a note already in the row answered by the program', async () => {
      const page = await open(server.url);
      await page.evaluate(() => localStorage.setItem('dodeca.notacion', 'do_bemoles'));
      await page.goto(server.url);
      await waitForEnding(page, prompt);
      assert.deepEqual(await page.evaluate(() => {
        const key = document.querySelector('#teclado button[data-pc="3"]');
        return [key.textContent, key.getAttribute('aria-label')];
      }), ['Mi♭', 'Mi bemol, 3']);
      await page.type('4 7');
      await page.press('ArrowLeft');
      await page.click(keyOf(3));
      assert.equal(await page.evaluate(() => document.getElementById('entry').value), '4 3 7');
      await page.press('End');
      await page.type(' ');
      await page.click(keyOf(4));
      await page.click('#enviar');
      // The program waits for more, where the native one, its input ended,
      // says so last.
      const expected = native('4 3 7 4 \n').merged.replace('Error: la entrada terminó antes de completar la serie.\n', '');
      await waitForEnding(page, 'Notas disponibles: 0 1 2 5 6 8 9 10 11 \n');
      assert.equal((await transcript(page)).program, expected);
      await page.close();
    });

    test('a MIDI keyboard: note-ons in any octave type their pitch classes, nothing else types', async () => {
      const page = await open(midiServer.url);
      await page.click('#usar-midi');
      await page.waitFor(() => /Teclado 1/.test(document.getElementById('midi-estado').textContent));
      await page.evaluate(() => {
        dodecaMidi.send([0x90, 64, 100]); // Mi 4
        dodecaMidi.send([0x93, 27, 1]); // Re sostenido 1, on channel 4
        dodecaMidi.send([0x90, 43, 0]); // a note-on of velocity 0: a note-off
        dodecaMidi.send([0x80, 43, 64]); // a note-off
        dodecaMidi.send([0xb0, 64, 127]); // the sustain pedal
        dodecaMidi.send([0xe0, 0, 64]); // pitch bend
        dodecaMidi.send([0x9f, 127, 127]); // Sol 9, on channel 16
        dodecaMidi.plug();
        dodecaMidi.send([0x90, 56, 90], '2'); // La bemol 3, on the input plugged in later
      });
      await page.waitFor(() => /Teclado 2/.test(document.getElementById('midi-estado').textContent));
      assert.equal(await page.evaluate(() => document.getElementById('entry').value), '4 3 7 8 ');
      await page.close();

      const refused = await open(`${midiServer.url}?refuse`);
      await refused.click('#usar-midi');
      await refused.waitFor(() => /no dio acceso/.test(document.getElementById('midi-estado').textContent));
      assert.equal(await refused.evaluate(() => document.getElementById('entry').value), '');
      await refused.close();
    });

    test('without Web MIDI the button is disabled, and the page says why', async () => {
      const page = await open(server.url);
      const offered = await page.evaluate(() => typeof navigator.requestMIDIAccess === 'function');
      const state = await page.evaluate(() => ({
        disabled: document.getElementById('usar-midi').disabled,
        text: document.getElementById('midi-estado').textContent,
      }));
      if (offered) assert.equal(state.disabled, false);
      else assert.deepEqual(state, { disabled: true, text: 'Este navegador no da acceso a teclados MIDI en esta página.' });
      await page.close();
    });

    for (const notation of ['numeros', 'do_sostenidos']) {
      test(`at 390 pixels, in ${notation}: the labelled matrix on screen, its caption whole`, async () => {
        const page = await open(server.url);
        await page.evaluate((value) => localStorage.setItem('dodeca.notacion', value), notation);
        await typeInPhoneFrame(page, server.url, rowText);
        await page.waitFor(() => !frames[0].document.getElementById('matriz').hidden);
        const fit = await page.evaluate(() => {
          const { document } = frames[0];
          const box = document.querySelector('.table-box');
          const inside = (id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return r.left >= 0 && r.right <= document.documentElement.clientWidth;
          };
          return {
            page: [document.documentElement.scrollWidth, document.documentElement.clientWidth],
            box: [box.scrollWidth, box.clientWidth],
            caption: inside('tabla-leyenda'),
            captionText: document.getElementById('tabla-leyenda').textContent === document.querySelector('#tabla caption').textContent,
            choices: inside('notacion'),
            legend: [...document.querySelectorAll('#matriz .legend')].every((p) => p.getBoundingClientRect().right <= document.documentElement.clientWidth),
          };
        });
        assert.ok(fit.page[0] <= fit.page[1], `the page ${fit.page[0]} wide in ${fit.page[1]}`);
        if (notation === 'numeros') assert.ok(fit.box[0] <= fit.box[1], `all 14 columns in view: ${fit.box[0]} in ${fit.box[1]}`);
        assert.deepEqual([fit.caption, fit.captionText, fit.choices, fit.legend], [true, true, true, true]);
        await page.close();
      });
    }

    test('the single file without DecompressionStream says why it cannot run', async () => {
      const copy = path.join(dir, 'solo');
      fs.mkdirSync(copy, { recursive: true });
      fs.copyFileSync(singleFile, path.join(copy, 'dodeca.html'));
      fs.writeFileSync(path.join(dir, 'missing.html'), `${errorCatcher}<script>delete globalThis.DecompressionStream;</script>`);
      const solo = await serveSite(copy, path.join(dir, 'missing.html'));
      try {
        const page = await browser.open(`${solo.url}dodeca.html`);
        await page.waitFor(() => /DecompressionStream/.test(document.getElementById('transcript').textContent));
        assert.match((await transcript(page)).note, /^\[Este navegador no sabe descomprimir el programa/);
        await page.close();
      } finally {
        solo.close();
      }
    });
  });
}
