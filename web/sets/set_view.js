// Any set of notes named: chosen in the matrix or typed, its class and what
// describes it as the core gives them (setClass), and where its class sounds
// in the row's forms (segmentsOfClass), lit in the matrix and listed. Numbers
// follow the page's numbering, names its notation, as the matrix's cells do.
import { element } from '../row/analysis_view.js';
import { labelOf, NOTAS } from '../row/forms.js';

const solfege = { do: 0, re: 2, mi: 4, fa: 5, sol: 7, la: 9, si: 11 };
const letterNames = { c: 0, d: 2, e: 4, f: 5, g: 7, a: 9, b: 11 };
const accidentals = { '♯': 1, '#': 1, '♭': -1, b: -1 };

// The pitch classes (0 = Do) written in `text`, or the word not understood.
// Numbers count from `offset` (0 = Do, or the row's first note); "E" alone
// is 11 among numbers and Mi among letter names.
function readNotes(text, offset, lettersFirst) {
  const words = text.split(/[\s,;]+/).filter(Boolean);
  const named = lettersFirst || words.some((w) => /^[a-gA-G][♯#♭b]*$/.test(w) && !/^[eE]$/.test(w));
  const pcs = [];
  for (const word of words) {
    let pc = null;
    const name = /^(do|re|mi|fa|sol|la|si|[a-g])([♯#♭b]*)$/i.exec(word);
    if (/^\d{1,2}$/.test(word) && Number(word) < NOTAS) pc = Number(word) + offset;
    else if (/^[tT]$/.test(word)) pc = 10 + offset;
    else if (/^[eE]$/.test(word) && !named) pc = 11 + offset;
    else if (name) {
      const base = name[1].toLowerCase();
      pc = (base.length > 1 ? solfege : letterNames)[base] + [...name[2]].reduce((sum, s) => sum + accidentals[s], 0);
    }
    if (pc === null) return { unknown: word };
    pcs.push(((pc % NOTAS) + NOTAS) % NOTAS);
  }
  return { pcs: [...new Set(pcs)] };
}

// `parts`: the form, its field, the button that clears the selection, a
// live region for what it says, and where the set is described. `core()`
// gives the program; `onClear()` clears the matrix's selection; `onRuns(runs)`
// lights runs ({ label, first, length }) in the matrix; `onForm(label)` puts
// a form on the staff; `onChord(pcs)` and `onLine(pcs)` play notes.
export function createSetView({ form, input, clear, status, details }, { core, onClear, onRuns, onForm, onChord, onLine }) {
  // The row and how the page names notes: { row, numbering, notation, name(pc) }.
  let page = null;
  let pcs = [];

  const offset = () => (page.numbering === 'do' ? 0 : page.row[0]);
  const number = (pc) => (pc - offset() + NOTAS) % NOTAS;
  const names = (list) => list.map(page.name).join(' ');
  const button = (text, act, label) => {
    const b = element('button', text);
    b.type = 'button';
    if (label) b.setAttribute('aria-label', label);
    b.addEventListener('click', act);
    return b;
  };
  // A class's name as a button that writes its prime form in the field.
  const classButton = (forte) => button(forte, () => {
    const prime = core().primeForm(forte).map((p) => (p + offset()) % NOTAS);
    input.value = names(prime);
    name(prime);
    input.focus();
  }, `${forte}, escribir su forma prima`);

  function describe() {
    onRuns([]);
    details.replaceChildren();
    if (!pcs.length || !page) return;
    const c = core().setClass(pcs);
    const sorted = [...pcs].sort((a, b) => number(a) - number(b));
    const list = element('dl');
    const entry = (term, ...parts) => {
      const dd = element('dd');
      dd.append(...parts);
      list.append(element('dt', term), dd);
    };
    // TnI turns x into n - x: counted from the first note f, into n - 2f - x.
    const levels = (kind, found) => found.map((n) => (kind === 'T' ? n : (n - 2 * offset() + 2 * NOTAS) % NOTAS))
      .sort((a, b) => a - b).map((n) => (kind === 'T' ? `T${n}` : `T${n}I`));
    entry('Notas', names(sorted));
    entry('Orden normal', names(c.normal));
    entry('Forma prima', c.prime.join(' ') +
      (c.primeForte.join(' ') !== c.prime.join(' ') ? `; según Forte, ${c.primeForte.join(' ')}` : ''));
    entry('Clase', classButton(c.forte));
    entry('Vector interválico', element('span', c.vector.join('')), element('br'),
      element('small', 'Cuántos pares de notas hay de cada clase de intervalo, de 1 (semitono o séptima mayor) a 6 (tritono).'));
    entry('Z', c.z ? classButton(c.z) : 'ninguna: ninguna otra clase tiene el mismo vector.');
    entry('Complemento', c.complement ? classButton(c.complement) : 'ninguno: son las doce notas.');
    const ti = levels('TI', c.ti);
    entry('Lo mantienen', `${levels('T', c.t).join(', ')}; ${ti.length ? ti.join(', ') : 'ninguna TnI'}`);
    entry('M5', classButton(c.m5));
    const play = element('p');
    play.append(button('Tocar como acorde', () => onChord(sorted)), ' ', button('Tocar como línea', () => onLine(sorted)));
    details.append(list, play);
    where(c);
  }

  // The runs of the row's P and I forms of the set's class.
  function where(c) {
    const h = element('h3', 'Dónde suena en la serie');
    if (pcs.length < 2 || pcs.length > 11) {
      details.append(h, element('p', 'Solo se buscan conjuntos de 2 a 11 notas.'));
      return;
    }
    const runs = core().segmentsOfClass(page.row, c.forte).map((run) => ({ ...run, label: labelOf(run, page.row[0], page.numbering) }));
    onRuns(runs);
    details.append(h, element('p', runs.length
      ? `${runs.length === 1 ? 'Un segmento' : `${runs.length} segmentos`} de las formas de la serie ${runs.length === 1 ? 'es' : 'son'} ${c.forte}, señalados en la matriz` +
        ' (cada segmento de un retrógrado es también uno de la forma original o de la inversión).'
      : `Ninguna forma de la serie tiene ${pcs.length} notas seguidas de la clase ${c.forte}.`));
    if (!runs.length) return;
    const ul = element('ul');
    ul.className = 'segmentos';
    for (const run of runs) {
      const li = element('li');
      li.append(button(`${run.label}, notas ${run.first + 1} a ${run.first + run.length}`, () => onForm(run.label)));
      ul.append(li);
    }
    details.append(ul);
  }

  function name(chosen) {
    pcs = chosen;
    status.textContent = pcs.length ? `${names(pcs)}: ${core().setClass(pcs).forte}.` : '';
    describe();
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (!page) return;
    const read = readNotes(input.value, offset(), page.notation.startsWith('c_'));
    if (read.unknown !== undefined) {
      status.textContent = `No entiendo «${read.unknown}»: escriba números del 0 al 11 (T y E son 10 y 11), ` +
        'nombres como Do Mi♭ Sol♯ o letras como C E♭ G♯.';
      return;
    }
    if (!read.pcs.length) {
      status.textContent = 'Escriba alguna nota, o elíjala en la matriz.';
      return;
    }
    onClear();
    name(read.pcs);
  });
  clear.addEventListener('click', () => {
    onClear();
    input.value = '';
    name([]);
  });

  return {
    // The row of the matrix shown and how the page names notes: the set is
    // described again in them.
    show(newPage) {
      const newRow = !page || page.row !== newPage.row;
      page = newPage;
      if (newRow) {
        input.value = '';
        pcs = [];
        status.textContent = '';
      } else if (pcs.length) {
        // The field follows the page's numbering and notation, as the set.
        input.value = names([...pcs].sort((a, b) => number(a) - number(b)));
      }
      describe();
    },
    // The notes chosen in the matrix.
    choose(chosen) {
      input.value = chosen.map(page.name).join(' ');
      name(chosen);
    },
  };
}
