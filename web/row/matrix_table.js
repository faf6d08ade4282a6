// The labelled matrix as a table: each form's label on the side where the
// form starts, as a button that plays it; a pitch class pointed at or focused
// lit everywhere in the matrix; the arrow keys move from cell to cell, so the
// 144 cells cost one stop of the Tab key; cells chosen with a click, a tap or
// Space, a run of them with Shift, for the set they make.
import { NOTAS, notations, spoken } from './forms.js';

const numberings = {
  primera: (view) => `0 = primera nota (${view.prime} es la serie tal como se escribió)`,
  do: (view) => `0 = Do (${view.prime} es la serie tal como se escribió)`,
};
const notationNames = {
  numeros: 'números 0–11',
  te: 'números con T = 10 y E = 11',
  do_sostenidos: 'nombres de nota, con sostenidos',
  do_bemoles: 'nombres de nota, con bemoles',
  c_sostenidos: 'letras, con sostenidos',
  c_bemoles: 'letras, con bemoles',
};

// Shows pitch class `pc` in the cell `td` as `text`, named for a screen
// reader as it is said. A cell rewritten is laid out again: only one renamed
// is.
export function showNote(td, text, pc) {
  if (td.textContent !== text) td.textContent = text;
  td.dataset.pc = String(pc);
  if (spoken(text) !== text) td.setAttribute('aria-label', spoken(text));
  else td.removeAttribute('aria-label');
}

// `onPlay(form)` is called when a label is activated; `onSelect(pcs)` with
// the pitch classes (0 = Do) of the cells chosen; `shownCaption` shows the
// caption's text where it never scrolls with the table.
export function createMatrixTable(table, { onPlay, onSelect, shownCaption }) {
  let view = null;
  // The matrix the table was built for: another view of it only renames.
  let built = null;
  // Where the Tab key enters the matrix: the cell last focused.
  let entry = [0, 0];
  // The cells chosen, by index, and the last one clicked.
  let selected = new Set();
  let last = null;
  const cells = () => table.querySelectorAll('tbody td');
  const labels = () => table.querySelectorAll('button[data-form]');

  function light(pc) {
    for (const cell of cells()) cell.classList.toggle('lit', cell.dataset.pc === pc);
  }

  // The table's shape, once a matrix: a first row of I labels between two
  // corners, twelve lines each between its P and R labels, a last row of RI
  // labels. Each label plays the form at its place in view.forms.
  function build() {
    const label = (index, scope) => {
      const th = document.createElement('th');
      th.scope = scope;
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.form = String(index);
      button.addEventListener('click', () => onPlay(view.forms[index]));
      th.append(button);
      return th;
    };
    const corner = () => document.createElement('td');
    const labelRow = (first) => {
      const tr = document.createElement('tr');
      tr.append(corner(), ...[...Array(NOTAS).keys()].map((j) => label(first + j, 'col')), corner());
      return tr;
    };
    const head = document.createElement('thead');
    head.append(labelRow(2 * NOTAS));
    const body = document.createElement('tbody');
    for (let i = 0; i < NOTAS; i++) {
      const tr = document.createElement('tr');
      const line = [...Array(NOTAS)].map(() => {
        const td = document.createElement('td');
        td.tabIndex = -1;
        return td;
      });
      tr.append(label(i, 'row'), ...line, label(NOTAS + i, 'row'));
      body.append(tr);
    }
    const foot = document.createElement('tfoot');
    foot.append(labelRow(3 * NOTAS));
    table.replaceChildren(document.createElement('caption'), head, body, foot);
    entry = [0, 0];
    cellAt(entry).tabIndex = 0;
    selected = new Set();
    last = null;
  }

  // Chosen cells are marked by more than a colour, and said to be chosen.
  function showSelected() {
    cells().forEach((td, index) => {
      const on = selected.has(index);
      td.classList.toggle('selected', on);
      const said = spoken(td.textContent);
      if (on) td.setAttribute('aria-label', `${said}, seleccionada`);
      else if (said !== td.textContent) td.setAttribute('aria-label', said);
      else td.removeAttribute('aria-label');
    });
  }

  // Cell `index` chosen or no longer; with `run`, the cells from the last
  // one clicked to it along their line or column, all chosen.
  function choose(index, run) {
    const [i, j] = [Math.floor(index / NOTAS), index % NOTAS];
    if (run && last !== null && (Math.floor(last / NOTAS) === i || last % NOTAS === j)) {
      const step = Math.floor(last / NOTAS) === i ? 1 : NOTAS;
      for (let k = Math.min(last, index); k <= Math.max(last, index); k += step) selected.add(k);
    } else if (selected.has(index)) {
      selected.delete(index);
    } else {
      selected.add(index);
    }
    last = index;
    showSelected();
    const pcs = [...selected].sort((a, b) => a - b).map((k) => view.pitch(view.lines[Math.floor(k / NOTAS)][k % NOTAS]));
    onSelect([...new Set(pcs)]);
  }

  // The names and labels of the current view.
  function fill() {
    const notes = view.row.map((e) => view.name((e - view.row[0] + NOTAS) % NOTAS));
    table.caption.textContent = `Serie ${view.row.join(' ')}` +
      (notations[view.notation]?.numbers ? '' : ` (${notes.join(', ')})`) +
      `. Numeración: ${numberings[view.numbering](view)}. Notación: ${notationNames[view.notation]}.`;
    shownCaption.textContent = table.caption.textContent;
    // On a phone a label may break between its kind and its number.
    for (const button of labels()) {
      const { kind, label } = view.forms[button.dataset.form];
      if (button.textContent !== label) button.replaceChildren(kind, document.createElement('wbr'), label.slice(kind.length));
    }
    cells().forEach((td, index) => {
      const e = view.lines[Math.floor(index / NOTAS)][index % NOTAS];
      showNote(td, view.name(e), view.pitch(e));
    });
    if (selected.size) showSelected();
  }

  const cellAt = ([i, j]) => cells()[i * NOTAS + j];

  // The cell of note k of `form`, in its reading order.
  function cellOf(form, k) {
    const vertical = form.kind === 'I' || form.kind === 'RI';
    const step = form.kind === 'R' || form.kind === 'RI' ? NOTAS - 1 - k : k;
    return cellAt(vertical ? [step, form.at] : [form.at, step]);
  }

  function move(to) {
    cellAt(entry).tabIndex = -1;
    entry = to;
    const td = cellAt(entry);
    td.tabIndex = 0;
    td.focus();
  }

  table.addEventListener('click', (event) => {
    const index = [...cells()].indexOf(event.target.closest('td'));
    if (index >= 0) choose(index, event.shiftKey);
  });
  table.addEventListener('keydown', (event) => {
    const index = [...cells()].indexOf(event.target);
    if (index < 0) return;
    if (event.key === ' ') {
      event.preventDefault();
      choose(index, event.shiftKey);
      return;
    }
    const [i, j] = [Math.floor(index / NOTAS), index % NOTAS];
    const to = {
      ArrowUp: [Math.max(0, i - 1), j],
      ArrowDown: [Math.min(NOTAS - 1, i + 1), j],
      ArrowLeft: [i, Math.max(0, j - 1)],
      ArrowRight: [i, Math.min(NOTAS - 1, j + 1)],
      Home: [i, 0],
      End: [i, NOTAS - 1],
    }[event.key];
    if (!to) return;
    event.preventDefault();
    move(to);
  });
  table.addEventListener('pointerover', (event) => {
    const td = event.target.closest('td[data-pc]');
    if (td) light(td.dataset.pc);
  });
  table.addEventListener('pointerleave', () => {
    if (!table.contains(document.activeElement)) light(null);
  });
  table.addEventListener('focusin', (event) => {
    const index = [...cells()].indexOf(event.target);
    if (index < 0) return;
    light(event.target.dataset.pc);
    cellAt(entry).tabIndex = -1;
    entry = [Math.floor(index / NOTAS), index % NOTAS];
    event.target.tabIndex = 0;
  });
  table.addEventListener('focusout', (event) => {
    if (!table.contains(event.relatedTarget)) light(null);
  });

  return {
    show(newView) {
      view = newView;
      if (built !== view.lines) build();
      built = view.lines;
      fill();
    },

    // Marks the form `label` as playing, and its note `k` as sounding (-1:
    // none yet); show(null) when nothing plays.
    playing(form, k) {
      for (const button of labels()) {
        const label = view.forms[button.dataset.form];
        button.classList.toggle('playing', form !== null && label.kind === form.kind && label.at === form.at);
      }
      for (const td of table.querySelectorAll('td.sounding')) td.classList.remove('sounding');
      if (form !== null && k >= 0) cellOf(form, k).classList.add('sounding');
    },

    // No cell chosen.
    clearSelection() {
      selected.clear();
      last = null;
      showSelected();
    },

    // Lights the runs ({ label, first, length }: notes first + 1 to first +
    // length of the form `label`).
    showRuns(runs) {
      for (const td of table.querySelectorAll('td.found')) td.classList.remove('found');
      for (const run of runs) {
        const form = view.forms.find((f) => f.label === run.label);
        for (let k = run.first; k < run.first + run.length; k++) cellOf(form, k).classList.add('found');
      }
    },

    // Marks the forms whose labels are in `names`, their cells and labels.
    mark(names) {
      for (const td of table.querySelectorAll('.named')) td.classList.remove('named');
      for (const button of labels()) {
        const form = view.forms[button.dataset.form];
        if (!names.includes(form.label)) continue;
        button.classList.add('named');
        for (let k = 0; k < NOTAS; k++) cellOf(form, k).classList.add('named');
      }
    },
  };
}
