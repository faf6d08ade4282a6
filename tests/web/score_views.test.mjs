// A score drawn with its statements marked, in each browser engine
// (tests/web/engines.mjs): the study of tests/web/scores.mjs engraved by
// Verovio, every statement's notes in a colour of their own with their
// order numbers and labels, the near statements' differing notes ringed; a
// statement chosen in a table brought forward in the drawing, a note
// chosen said, a statement played note by note; the same study, as
// MusicXML and as MIDI, and a canon whose rows pass from instrument to
// instrument, as a piano roll whose paths go through each statement's
// notes in order.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { axeViolations, engineServing, engines, waitForEnding } from './engines.mjs';
import { formsOf, mod } from './harness.mjs';
import { canon, form, musicXml, study, studyMidi } from './scores.mjs';

const row = [4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10];
const forms = formsOf(row, 'primera');
const labelOf = (notes) => Object.keys(forms).find((l) => forms[l].join(' ') === notes.map((p) => mod(p - row[0])).join(' '));

// The study holds four statements and two near ones of twelve notes each,
// on notes of their own: P0, T9I, R and the four chords of T5 (which other
// forms state with the same notes), the near T5I backwards and T3I.
const studyGroups = 6;
const studyLabels = [labelOf(form(row, 'T', 0)), labelOf(form(row, 'TI', 9)), labelOf(form(row, 'RT', 0)),
  labelOf(form(row, 'T', 5)), `casi ${labelOf(form(row, 'RTI', 5))}`, `casi ${labelOf(form(row, 'TI', 3))}`];

const give = (page, name, bytes) => page.evaluate(({ name, data }) => {
  const transfer = new DataTransfer();
  transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
  const input = document.getElementById('abrir-partitura');
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
}, { name, data: Buffer.from(bytes).toString('base64') });

const press = (page, text) => page.evaluate((wanted) =>
  [...document.querySelectorAll('#en-partitura button')].find((b) => b.textContent === wanted).click(), text);
// The «Ver» or «Tocar» of the statement whose form is `label`.
const statementButton = (page, action, label) => page.evaluate(({ action, label }) =>
  document.querySelector(`#partitura-resultados button[aria-label="${action} ${label}${action === 'Ver' ? ' en la partitura' : ''}"]`).click(),
{ action, label });

// What the engraving shows: the marked notes grouped by colour, each group
// its notes' order numbers (the first line of numbers under each note, or
// under its chord, where a chord's are one: "4·5·6") and its colour; the
// labels above; the ringed notes' descriptions.
const drawn = (page) => page.evaluate(() => {
  const groups = {};
  const read = new Set();
  for (const g of document.querySelectorAll('#dibujo-caja g.note.marcada')) {
    const colour = [...g.classList].find((c) => c.startsWith('serie-'));
    groups[colour] ??= { numbers: [], fill: getComputedStyle(g).fill };
    const syllable = g.querySelector('.syl') ?? g.closest('g.chord')?.querySelector(':scope > .verse .syl');
    if (!syllable || read.has(syllable)) continue;
    read.add(syllable);
    groups[colour].numbers.push(...syllable.textContent.trim().split('·').map(Number));
  }
  for (const group of Object.values(groups)) group.numbers.sort((a, b) => a - b);
  return {
    groups: Object.values(groups),
    background: getComputedStyle(document.getElementById('dibujo-caja')).backgroundColor,
    labels: [...document.querySelectorAll('#dibujo-caja g.dir')].map((d) => d.textContent.trim()),
    rings: [...document.querySelectorAll('#dibujo-caja .difiere')].map((r) => r.closest('g.note').getAttribute('aria-label')),
  };
});

// What the roll shows: its bars, and each path's points with whether each
// lies on a bar of the path's colour, in time order.
const rolled = (page) => page.evaluate(() => {
  const bars = [...document.querySelectorAll('#rollo-caja rect.barra')];
  const paths = [...document.querySelectorAll('#rollo-caja polyline.camino')].map((line) => {
    const colour = [...line.classList].find((c) => c.startsWith('serie-'));
    const points = line.getAttribute('points').split(' ').map((p) => p.split(',').map(Number));
    const onBars = points.every(([x, y]) => bars.some((b) => {
      const [bx, by, bw, bh] = ['x', 'y', 'width', 'height'].map((a) => Number(b.getAttribute(a)));
      return b.classList.contains('marcada') && x >= bx && x <= bx + bw && y >= by && y <= by + bh;
    }));
    return { colour, points: points.length, onBars, forward: points.every((p, k) => k === 0 || p[0] >= points[k - 1][0]) };
  });
  return { bars: bars.length, marked: bars.filter((b) => b.classList.contains('marcada')).length, paths };
});

// WCAG's contrast of two CSS colours.
function contrast(a, b) {
  const luminance = (css) => {
    const [r, g, bl] = css.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

for (const engine of engines) {
  describe(`a score drawn in ${engine}`, () => {
    const serving = engineServing(engine);

    async function withRow(file, name) {
      const page = await serving.browser.open(serving.server.url);
      await waitForEnding(page, 'Entre la serie: ');
      await page.type(row.join(' '));
      await page.press('Enter');
      await waitForEnding(page, 'terminar: ');
      await give(page, name, file);
      await page.waitFor(() => /pertenecen a alguno/.test(document.getElementById('partitura-estado').textContent));
      return page;
    }
    const engraved = (page) => page.waitFor(() => document.querySelector('#dibujo-caja g.note.marcada') &&
      document.getElementById('dibujo-estado').textContent === '');

    test('engraved: each statement in its colour with its numbers and label, a note chosen, a statement shown and played', async () => {
      const page = await withRow(musicXml(study(row)), 'estudio.musicxml');
      await press(page, 'Ver la partitura');
      await engraved(page);
      const shown = await drawn(page);
      assert.equal(shown.groups.length, studyGroups);
      for (const group of shown.groups) {
        assert.deepEqual(group.numbers, [...Array(12).keys()].map((k) => k + 1));
        assert.ok(contrast(group.fill, shown.background) >= 3, `${group.fill} on ${shown.background}`);
      }
      assert.equal(new Set(shown.groups.map((g) => g.fill)).size, studyGroups);
      for (const label of studyLabels) assert.ok(shown.labels.includes(label), `${label} in ${shown.labels}`);
      assert.equal(shown.rings.length, 3);
      assert.equal(shown.rings.filter((d) => /en lugar de/.test(d)).length, 1);
      assert.equal(shown.rings.filter((d) => /intercambiadas/.test(d)).length, 2);

      // A note chosen by keyboard: its statements and its number in each.
      const choose = (selector) => page.evaluate((s) => {
        const g = document.querySelector(s);
        g.focus();
        return g.id;
      }, selector);
      const told = () => page.evaluate(() => document.getElementById('nota-elegida').textContent);
      const chordNote = await page.evaluate(() => [...document.querySelectorAll('#dibujo-caja g.note.marcada')]
        .find((g) => g.closest('g.chord')?.querySelectorAll(':scope > .verse').length === 2).id);
      await choose(`[id="${chordNote}"]`);
      await page.press('Enter');
      await page.waitFor(() => document.getElementById('nota-elegida').textContent !== '');
      const chord = form(row, 'T', 5);
      const other = Object.keys(forms).find((l) => l !== studyLabels[3] &&
        [0, 3, 6, 9].every((k) => [...forms[l].slice(k, k + 3)].sort().join() === chord.slice(k, k + 3).map((p) => mod(p - row[0])).sort().join()));
      assert.match(await told(), new RegExp(`^Piano, compás 14: nota \\d+ de (${studyLabels[3]}|${other}) y nota \\d+ de (${studyLabels[3]}|${other})$`));
      // The first note outside: the grace note at the piano's start.
      const grace = await page.evaluate(() => document.querySelector('#dibujo-caja g.note:not(.marcada)[id^="nota-"]').id);
      await page.evaluate((id) => document.getElementById('dibujo-caja').querySelector(`[id="${id}"]`).dispatchEvent(new MouseEvent('click', { bubbles: true })), grace);
      await page.waitFor(() => /fuera de la serie/.test(document.getElementById('nota-elegida').textContent));

      // «Ver» brings R, passed from the clarinet to the piano, forward.
      await statementButton(page, 'Ver', studyLabels[2]);
      await page.waitFor(() => document.querySelectorAll('#dibujo-caja .delante').length === 12);
      const inView = await page.evaluate(() => {
        const box = document.getElementById('dibujo-caja').getBoundingClientRect();
        const first = document.querySelector('#dibujo-caja .delante').getBoundingClientRect();
        return first.top >= box.top && first.bottom <= box.bottom && first.left >= box.left && first.right <= box.right;
      });
      assert.ok(inView, 'R\'s first note is in the drawing\'s box');

      // «Tocar» lights P0's notes in order, as fast as the page plays.
      await page.evaluate(() => {
        const tempo = document.getElementById('tempo');
        tempo.value = '300';
        tempo.dispatchEvent(new Event('change', { bubbles: true }));
        globalThis.lit = [];
        new MutationObserver(() => {
          const g = document.querySelector('#dibujo-caja g.note.sonando');
          const n = g?.querySelector('.syl')?.textContent.trim();
          if (n && n !== globalThis.lit.at(-1)) globalThis.lit.push(n);
        }).observe(document.getElementById('dibujo-caja'), { attributes: true, subtree: true, attributeFilter: ['class'] });
      });
      // A click of the person's, which lets the page make sound.
      await page.click(`#partitura-resultados button[aria-label="Tocar ${studyLabels[0]}"]`);
      await page.waitFor(() => globalThis.lit.length === 12);
      assert.deepEqual(await page.evaluate(() => globalThis.lit), [...Array(12).keys()].map((k) => String(k + 1)));
      // Its button stops it, if it has not ended: nothing lit.
      await page.evaluate((label) => document.querySelector(`button[aria-label="Detener ${label}"]`)?.click(), studyLabels[0]);
      await page.waitFor(() => !document.querySelector('#dibujo-caja .sonando'));

      await press(page, 'Ver como rollo');
      await page.waitFor(() => document.querySelector('#rollo-caja svg'));
      assert.deepEqual(await axeViolations(page), []);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    test('as a roll, from MusicXML and from MIDI: a bar for each note, a path through each statement in order', async () => {
      const page = await withRow(musicXml(study(row)), 'estudio.musicxml');
      for (const [name, bytes] of [['estudio.musicxml', null], ['estudio.mid', studyMidi(row)]]) {
        if (bytes) {
          await page.evaluate(() => { document.getElementById('partitura-estado').textContent = ''; });
          await give(page, name, bytes);
          await page.waitFor(() => /pertenecen a alguno/.test(document.getElementById('partitura-estado').textContent));
          // A MIDI file has no engraving: «Ver» opens the roll.
          assert.equal(await page.evaluate(() => document.getElementById('ver-partitura').hidden), true);
          await statementButton(page, 'Ver', studyLabels[0]);
        } else {
          await press(page, 'Ver como rollo');
        }
        await page.waitFor(() => document.querySelector('#rollo-caja svg'));
        const shown = await rolled(page);
        assert.equal(shown.bars, 74, name);
        assert.equal(shown.marked, 72, name);
        assert.equal(shown.paths.length, 7, name);
        for (const path of shown.paths) assert.deepEqual(path, { ...path, points: 12, onBars: true, forward: true }, name);
        const measures = await page.evaluate(() => [...document.querySelectorAll('#rollo-caja .compases text')].map((t) => t.textContent));
        assert.deepEqual(measures.slice(0, 3), ['1', '2', '3'], name);
      }
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    test('a canon passed among eight instruments: eight woven statements, eight colours, eight paths', async () => {
      const woven = canon(row);
      const page = await withRow(musicXml(woven.score), 'canon.musicxml');
      await press(page, 'Ver la partitura');
      await engraved(page);
      const shown = await drawn(page);
      assert.equal(shown.groups.length, 8);
      assert.equal(new Set(shown.groups.map((g) => g.fill)).size, 8);
      for (const group of shown.groups) assert.deepEqual(group.numbers, [...Array(12).keys()].map((k) => k + 1));
      await press(page, 'Ver como rollo');
      await page.waitFor(() => document.querySelector('#rollo-caja svg'));
      const roll = await rolled(page);
      assert.equal(roll.paths.length, 8);
      for (const path of roll.paths) assert.deepEqual(path, { ...path, points: 12, onBars: true, forward: true });
      assert.deepEqual(await axeViolations(page), []);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });
  });
}
