// Any score read (MusicXML or MIDI) as a piano roll in SVG: time across,
// pitch up, a bar for each note as read (a tied note one bar, a grace note a
// short bar at its moment), each part's bars with an outline of their own,
// and each statement's notes in its colour joined by a line in order, so
// that a row passed from instrument to instrument reads as one path. Measure
// numbers along the top.
import { chooseNotes } from './note_choice.js';

// A quarter note's width and a semitone's height, in pixels; the band of
// the measure numbers; the narrowest bar.
const QUARTER = 20;
const SEMITONE = 5;
const TOP = 18;
const NARROWEST = 3;
// Outlines told apart, one for each part in turn.
const OUTLINES = 6;

const escape = (text) => String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');

// `elements`: the figure, its box and the legend of the parts; `describe(i)`
// says note i's statements; `onChoose(i)` is told the note chosen.
export function createRoll(elements, { describe, onChoose }) {
  const { figure, box, legend } = elements;
  let score = null;
  let marks = null;

  function draw() {
    const { notes, measures } = score;
    let low = 127;
    let high = 0;
    let last = 0;
    for (const n of notes) {
      low = Math.min(low, n.key);
      high = Math.max(high, n.key);
      last = Math.max(last, n.end);
    }
    const x = (time) => 4 + time * QUARTER;
    const y = (key) => TOP + (high - key) * SEMITONE;
    const width = Math.ceil(x(last)) + 8;
    const height = y(low) + SEMITONE + 4;
    const out = [`<svg xmlns="http://www.w3.org/2000/svg" role="group" aria-label="Rollo de la partitura" ` +
      `width="${width}" height="${height}" viewBox="0 0 ${width} ${height}"><g class="compases">`];
    // A number every measure, or every few where they are close.
    let labelled = -Infinity;
    for (const m of measures) {
      out.push(`<line x1="${x(m.time)}" x2="${x(m.time)}" y1="${TOP - 4}" y2="${height}"/>`);
      if (x(m.time) - labelled >= 28) {
        out.push(`<text x="${x(m.time) + 2}" y="${TOP - 6}">${escape(m.number)}</text>`);
        labelled = x(m.time);
      }
    }
    out.push('</g><g class="barras">');
    notes.forEach((n, i) => {
      const held = marks.of(i);
      const classes = [`barra parte-${n.part % OUTLINES}`];
      let more = '';
      if (held.length) {
        classes.push('marcada', `serie-${held[0].statement.colour}`);
        more = ` tabindex="0" role="button" aria-label="${escape(describe(i))}"`;
      }
      const w = Math.max(NARROWEST, (n.end - n.time) * QUARTER - 1);
      out.push(`<rect id="rollo-${i}" class="${classes.join(' ')}" x="${x(n.time)}" y="${y(n.key)}" ` +
        `width="${w}" height="${SEMITONE - 1}"${more}/>`);
    });
    out.push('</g><g class="caminos">');
    marks.statements.forEach((s, k) => {
      const points = s.notes.map((i) => {
        const n = notes[i];
        return `${x(n.time) + NARROWEST / 2},${y(n.key) + (SEMITONE - 1) / 2}`;
      });
      out.push(`<polyline id="camino-${k}" class="camino serie-${s.colour}" points="${points.join(' ')}"/>`);
    });
    out.push('</g></svg>');
    box.innerHTML = out.join('');
    legend.replaceChildren(...score.parts.map((name, p) => {
      const item = document.createElement('li');
      item.innerHTML = `<svg width="28" height="10" aria-hidden="true"><rect class="barra parte-${p % OUTLINES}" ` +
        'x="1" y="1" width="26" height="8"/></svg> ';
      item.append(name);
      return item;
    }));
  }

  const noteOf = (target) => {
    const rect = target.closest?.('rect.barra');
    return rect?.id.startsWith('rollo-') ? Number(rect.id.slice(6)) : -1;
  };
  chooseNotes(box, noteOf, onChoose);

  const bar = (i) => box.querySelector(`[id="rollo-${i}"]`);
  return {
    get open() {
      return !figure.hidden;
    },
    // The score and its marks: drawn again if open.
    set(read, noteMarks) {
      score = read;
      marks = noteMarks;
      if (!figure.hidden) draw();
    },
    toggle(open = figure.hidden) {
      figure.hidden = !open;
      if (open) draw();
      else box.replaceChildren();
    },
    // Brings `statement` forward, opening the roll if closed, and shows its
    // first note.
    focus(statement) {
      if (figure.hidden) this.toggle(true);
      const svg = box.querySelector('svg');
      svg.classList.add('enfoque');
      for (const e of svg.querySelectorAll('.delante')) e.classList.remove('delante');
      for (const i of statement.notes) bar(i).classList.add('delante');
      svg.getElementById(`camino-${marks.statements.indexOf(statement)}`)?.classList.add('delante');
      bar(statement.notes[0]).scrollIntoView({ block: 'center', inline: 'center' });
    },
    // Note `i` sounding (null: none).
    sound(i) {
      for (const e of box.querySelectorAll('.sonando')) e.classList.remove('sonando');
      if (i !== null) bar(i)?.classList.add('sonando');
    },
    close() {
      this.toggle(false);
      score = null;
    },
  };
}
