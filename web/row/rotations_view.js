// The row's rotational arrays, as the core's analysis gives them: each a
// table of six lines ("Rotación 0" to 5) and six verticals, its notes named
// as in the matrix. A line's heading plays it as a melody; a vertical's, as
// a chord.
import { labelOf, NOTAS } from './forms.js';
import { showNote } from './matrix_table.js';

const hexachordNames = ['primer hexacordo (notas 1 a 6)', 'segundo hexacordo (notas 7 a 12)'];
const SIZE = 6;

// `container` holds the tables and `status` says what sounds;
// `onLine(pitches, { onNote, onEnd })` plays the pitch classes (0 = Do) of a
// line one after the other, calling onNote(k) as note k starts and onEnd()
// once they have ended or been stopped; `onChord(pitches, { onEnd })` plays a
// vertical's together.
export function createRotationsView(container, { status, onLine, onChord }) {
  let arrays = null;
  // The tables, built once for each analysis; another view only renames.
  let built = null;

  function sounding(cells, text) {
    for (const td of container.querySelectorAll('td.sounding')) td.classList.remove('sounding');
    for (const td of cells) td.classList.add('sounding');
    status.textContent = text;
  }

  // What a table's line or vertical is called while it sounds.
  const named = (table, what, cells) =>
    `Suena ${what} de ${table.caption.textContent}: ${cells.map((td) => td.textContent).join(' ')}.`;

  const heading = (text, scope, play) => {
    const th = document.createElement('th');
    th.scope = scope;
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    button.addEventListener('click', play);
    th.append(button);
    return th;
  };

  function build() {
    const figures = arrays.map((array) => {
      const table = document.createElement('table');
      table.className = 'rotacion';
      const cells = array.lines.map(() => [...Array(SIZE)].map(() => document.createElement('td')));
      const vertical = (j) => cells.map((row) => row[j]);
      const pitches = (tds) => tds.map((td) => Number(td.dataset.pc));

      // The verticals under one heading, each headed by its number alone, so
      // that the array fits a phone.
      const head = document.createElement('thead');
      const over = document.createElement('tr');
      const all = document.createElement('th');
      all.scope = 'colgroup';
      all.colSpan = SIZE;
      all.textContent = 'Verticales';
      over.append(document.createElement('td'), all);
      const top = document.createElement('tr');
      top.append(document.createElement('td'));
      for (let j = 0; j < SIZE; j++) {
        const th = heading(String(j + 1), 'col', () => {
          const chord = vertical(j);
          onChord(pitches(chord), { onEnd: () => sounding([], '') });
          sounding(chord, named(table, `la vertical ${j + 1}`, chord));
        });
        th.firstChild.setAttribute('aria-label', `Vertical ${j + 1}`);
        top.append(th);
      }
      head.append(over, top);
      const body = document.createElement('tbody');
      array.lines.forEach((_, r) => {
        const tr = document.createElement('tr');
        tr.append(heading(`Rotación ${r}`, 'row', () => {
          const melody = cells[r];
          onLine(pitches(melody), {
            onNote: (k) => sounding([melody[k]], status.textContent),
            onEnd: () => sounding([], ''),
          });
          sounding([], named(table, `la rotación ${r}`, melody));
        }), ...cells[r]);
        body.append(tr);
      });
      table.append(document.createElement('caption'), head, body);
      const box = document.createElement('div');
      box.className = 'rotacion-box';
      box.append(table);
      return box;
    });
    container.replaceChildren(...figures);
  }

  return {
    // The arrays of `analysis`, named in `view` (forms.js's viewMatrix) and
    // labelled in its numbering.
    show(analysis, view) {
      arrays = analysis.rotations;
      if (built !== arrays) build();
      built = arrays;
      // The row's first note, 0 = Do; pitch class p is the matrix's entry
      // p - first.
      const first = view.row[0];
      const name = (p) => view.name((p - first + NOTAS) % NOTAS);
      [...container.querySelectorAll('table')].forEach((table, i) => {
        const array = arrays[i];
        table.caption.textContent =
          `${labelOf(array, first, view.numbering)}, ${hexachordNames[array.hexachord - 1]}`;
        table.querySelectorAll('tbody td').forEach((td, k) => {
          const p = array.lines[Math.floor(k / SIZE)][k % SIZE];
          showNote(td, name(p), p);
        });
      });
    },
  };
}
