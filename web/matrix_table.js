// The labelled matrix as a table: each form's label on the side where the
// form starts, as a button that plays it; a pitch class pointed at or focused
// lit everywhere in the matrix; the arrow keys move from cell to cell, so the
// 144 cells cost one stop of the Tab key.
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

// `onPlay(form)` is called when a label is activated.
export function createMatrixTable(table, { onPlay }) {
  let view = null;
  // Where the Tab key enters the matrix: the cell last focused.
  let entry = [0, 0];
  const cells = () => table.querySelectorAll('td[data-pc]');

  function light(pc) {
    for (const cell of cells()) cell.classList.toggle('lit', cell.dataset.pc === pc);
  }

  function cell(e) {
    const td = document.createElement('td');
    const text = view.name(e);
    td.textContent = text;
    td.dataset.pc = String(view.pitch(e));
    if (spoken(text) !== text) td.setAttribute('aria-label', spoken(text));
    td.tabIndex = -1;
    return td;
  }

  function label(form, scope) {
    const th = document.createElement('th');
    th.scope = scope;
    th.className = `label ${form.kind}`;
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = form.label;
    button.dataset.form = form.label;
    button.addEventListener('click', () => onPlay(form));
    th.append(button);
    return th;
  }

  const corner = () => document.createElement('td');
  const byKind = (kind) => view.forms.filter((form) => form.kind === kind);

  function headerRow(kind) {
    const tr = document.createElement('tr');
    tr.append(corner(), ...byKind(kind).map((form) => label(form, 'col')), corner());
    return tr;
  }

  function render() {
    const focused = [...cells()].indexOf(document.activeElement);
    const caption = document.createElement('caption');
    const notes = view.row.map((e) => view.name((e - view.row[0] + NOTAS) % NOTAS));
    caption.textContent = `Serie ${view.row.join(' ')}` +
      (notations[view.notation]?.numbers ? '' : ` (${notes.join(', ')})`) +
      `. Numeración: ${numberings[view.numbering](view)}. Notación: ${notationNames[view.notation]}.`;
    const head = document.createElement('thead');
    head.append(headerRow('I'));
    const body = document.createElement('tbody');
    const ps = byKind('P');
    const rs = byKind('R');
    view.lines.forEach((line, i) => {
      const tr = document.createElement('tr');
      tr.append(label(ps[i], 'row'), ...line.map(cell), label(rs[i], 'row'));
      body.append(tr);
    });
    const foot = document.createElement('tfoot');
    foot.append(headerRow('RI'));
    table.replaceChildren(caption, head, body, foot);
    cellAt(entry).tabIndex = 0;
    if (focused >= 0) cells()[focused].focus();
  }

  const cellAt = ([i, j]) => cells()[i * NOTAS + j];

  function move(to) {
    cellAt(entry).tabIndex = -1;
    entry = to;
    const td = cellAt(entry);
    td.tabIndex = 0;
    td.focus();
  }

  table.addEventListener('keydown', (event) => {
    const index = [...cells()].indexOf(event.target);
    if (index < 0) return;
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
      render();
    },

    // Marks the form `label` as playing, and its note `k` as sounding (-1:
    // none yet); show(null) when nothing plays.
    playing(form, k) {
      for (const button of table.querySelectorAll('button[data-form]')) {
        button.classList.toggle('playing', form !== null && button.dataset.form === form.label);
      }
      for (const td of table.querySelectorAll('td.sounding')) td.classList.remove('sounding');
      if (form === null || k < 0) return;
      const vertical = form.kind === 'I' || form.kind === 'RI';
      const reversed = form.kind === 'R' || form.kind === 'RI';
      const step = reversed ? NOTAS - 1 - k : k;
      cellAt(vertical ? [step, form.at] : [form.at, step]).classList.add('sounding');
    },
  };
}
