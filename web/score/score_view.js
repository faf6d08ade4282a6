// The row in a score: a MusicXML or MIDI file opened on the page, read and
// searched by the core in a worker (score_client.js), its notes in lines
// (each voice, each part, the whole score), and the core's statements of the
// row's forms in them laid out: where each is, the near ones, the rows woven through the
// texture from part to part among the notes no line holds, the notes that
// belong to none, and the row the score seems to use when none is typed.
// The score comes back with the forms marked, and the list as CSV; it is
// drawn with the statements marked (drawing_view.js, roll_view.js), and a
// statement is played as the score has it.
import { element } from '../row/analysis_view.js';
import { csv, saveFile } from '../row/exports.js';
import { formNotes, labelOf, notations } from '../row/forms.js';
import { createDrawing } from './drawing_view.js';
import { createRoll } from './roll_view.js';
import { createScoreClient, WorkerFailed } from './score_client.js';
import { scoreInSteps } from './score_notes.js';
import { whereOf } from './score_search.js';

// A number as the page writes it: a comma before the decimals, at most two.
const decimal = (x) => String(Math.round(x * 100) / 100).replace('.', ',');
const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;

// What a file the reader could not read is, said to the person.
const faultMessages = {
  'empty': () => 'El archivo está vacío.',
  'too-large': () => 'El archivo ocupa más de 100 MB: es demasiado grande para leerlo aquí.',
  'unknown': () => 'El archivo no es una partitura MusicXML (.musicxml, .xml, .mxl) ni MIDI (.mid).',
  'no-notes': () => 'La partitura no tiene notas con altura.',
  'malformed': (line) => `El archivo XML está mal formado${line ? ` (línea ${line})` : ''}: no se puede leer.`,
  'entities': () => 'El archivo declara entidades XML propias; por seguridad, esta página no lo lee.',
  'not-musicxml': () => 'El archivo XML no es una partitura MusicXML.',
  'mxl-damaged': () => 'El archivo .mxl está dañado o incompleto: no se puede leer.',
  'mxl-too-large': () => 'La partitura comprimida ocuparía más de 100 MB al descomprimirla: no se lee.',
  'mxl-no-score': () => 'El archivo .mxl no dice dónde está la partitura.',
  'midi-damaged': (track) => `El archivo MIDI está incompleto o dañado${track ? ` (pista ${track})` : ''}.`,
  'midi-format-2': () => 'Es un archivo MIDI de formato 2 (pistas independientes), que esta página no lee.',
};

// `elements`: the section's parts by role; `scoresSettings()` the settings
// (or their promise) for the module that searches scores, loaded when a
// score is first opened; `onShow(labels)` lights forms in the matrix and
// puts the first on the staff; `onUse(text)` types a row into the program;
// `player` plays a statement at `perMinute()` quarter notes a minute.
export function createScoreView(elements, { scoresSettings, onShow, onUse, player, perMinute }) {
  const { input, section, status, about, ask, results, views, chosen } = elements;
  // The worker that reads and searches the score.
  const worker = createScoreClient(scoresSettings);
  let score = null;
  // The row of the matrix shown, and whether the page proposes its own.
  let typed = null;
  let proposing = false;
  let row = null;
  let proposal = null;
  let found = null;
  let numbering = 'primera';
  let notation = 'numeros';

  const partName = (p) => score.parts[p];
  const where = (line) => whereOf(score, line);
  const noteName = (p) => {
    const { numbers, names } = notations[notation] ?? notations.numeros;
    return names[numbers && numbering === 'primera' ? (p - row[0] + 12) % 12 : p];
  };
  const label = (s) => labelOf(s, row[0], numbering);

  function differs(s, form) {
    const at = s.position;
    switch (s.kind) {
      case 'cambiada': return `${noteName(s.pc)} en lugar de ${noteName(form[at - 1])}, nota ${at}`;
      case 'intercambiadas': return `notas ${at} y ${at + 1} intercambiadas`;
      case 'falta': return `falta la nota ${at}, ${noteName(s.pc)}`;
      default: return `${noteName(s.pc)} de más entre las notas ${at} y ${at + 1}`;
    }
  }

  // A chord's notes from the lowest number shown, or from Do.
  const upward = (pcs) => {
    const from = notations[notation]?.numbers && numbering === 'primera' ? row[0] : 0;
    return [...pcs].sort((a, b) => ((a - from + 12) % 12) - ((b - from + 12) % 12));
  };
  // A statement's notes as heard, a chord in brackets: a line's events, or a
  // woven statement's notes, those that start together making a chord.
  const heardNotes = (s) => {
    // A line's event: its notes that begin together (a grace note alone),
    // each pitch class once; a woven statement's chord: its notes that do.
    const together = s.woven ? (a, b) => a.time === b.time
      : (a, b) => Math.round(a.time * 1e6) === Math.round(b.time * 1e6) && a.grace === b.grace;
    const events = [];
    s.notes.forEach((i, k) => {
      const note = score.notes[i];
      if (k > 0 && together(note, score.notes[s.notes[k - 1]])) events.at(-1).push(note.pc);
      else events.push([note.pc]);
    });
    const heard = s.woven ? events : events.map((pcs) => [...new Set(pcs)].sort((a, b) => a - b));
    return heard.map((pcs) => (pcs.length === 1 ? noteName(pcs[0]) : `(${upward(pcs).map(noteName).join(' ')})`)).join(' ');
  };

  // The parts a statement's notes pass through, in order, each change once.
  const instruments = (s) => s.notes.map((i) => partName(score.notes[i].part))
    .filter((name, k, names) => k === 0 || name !== names[k - 1]).join(' → ');
  const place = (i) => {
    const note = score.notes[i];
    return `${partName(note.part)}, compás ${note.measure}, tiempo ${decimal(note.beat)}`;
  };

  // Every statement marked on the drawings: the line, woven and near
  // statements in the score's order, each with its colour (eight in turn,
  // so that any eight in a row differ) and each note's number in it (none
  // for a note a near statement has too many); `of(i)`: what note i is in.
  // Made when first asked for (a drawing opened, a note chosen): a large
  // score has thousands.
  let marks = { statements: [], of: () => [] };
  function markStatements() {
    let made = null;
    const make = () => (made ??= marksOfStatements());
    marks = { get statements() { return make().statements; }, of: (i) => make().of(i) };
  }
  function marksOfStatements() {
    const list = [...found.statements, ...found.woven, ...found.near].sort((a, b) => a.time - b.time);
    const byNote = new Map();
    const statements = list.map((s, k) => {
      const near = 'kind' in s;
      const form = formNotes(row, s);
      const differing = near ? differingNotes(s) : new Set();
      const drawn = { source: s, label: near ? `casi ${label(s)}` : label(s), colour: k % 8, notes: s.notes };
      drawn.orders = s.notes.map((i) => {
        const pc = score.notes[i].pc;
        if (differing.has(i) && s.kind === 'sobra') return null;
        return differing.has(i) && s.kind === 'cambiada' ? s.position : form.indexOf(pc) + 1;
      });
      s.notes.forEach((i, n) => {
        if (!byNote.has(i)) byNote.set(i, []);
        byNote.get(i).push({ statement: drawn, order: drawn.orders[n], differs: differing.has(i) ? differs(s, form) : null });
      });
      return drawn;
    });
    return { statements, of: (i) => byNote.get(i) ?? [] };
  }

  // The notes of a near statement that differ from its form: the changed
  // note, the two swapped, the one too many (none where one is missing).
  // A line's position counts an event's notes, a repeated event none.
  function differingNotes(s) {
    const events = s.events;
    const eventAt = (position) => {
      let count = 0;
      for (let e = 0; e < events.length; e++) {
        if (e > 0 && events[e].set === events[e - 1].set) continue;
        count += events[e].pcs.length;
        if (count >= position) return e;
      }
      return -1;
    };
    const notes = (e, pc = null) => (events[e]?.notes ?? []).filter((i) => pc === null || score.notes[i].pc === pc);
    switch (s.kind) {
      case 'cambiada': return new Set(notes(eventAt(s.position), s.pc));
      case 'intercambiadas': return new Set([...notes(eventAt(s.position)), ...notes(eventAt(s.position + 1))]);
      case 'sobra': return new Set(notes(eventAt(s.position) + 1, s.pc));
      default: return new Set();
    }
  }

  // Where note i is and what it is in: "Clarinete, compás 6: nota 5 de P0
  // y nota 1 de I3", or "…: fuera de la serie".
  function describeNote(i) {
    const note = score.notes[i];
    const held = marks.of(i).map(({ statement, order, differs: what }) =>
      (order === null ? `nota de más en ${statement.label}` : `nota ${order} de ${statement.label}`) + (what ? ` (${what})` : ''));
    const list = held.length < 2 ? held.join('') : `${held.slice(0, -1).join(', ')} y ${held.at(-1)}`;
    return `${partName(note.part)}, compás ${note.measure}: ${list || 'fuera de la serie'}`;
  }

  // The cells of a statement's line in the tables and in the CSV; a woven
  // statement's, where its first note is.
  const cells = (s) => {
    const { part, voice } = s.woven ? { part: partName(score.notes[s.notes[0]].part), voice: '' } : where(s.line);
    return [part, voice, s.measure, decimal(s.beat), label(s), heardNotes(s)];
  };

  // A table shows its first rows; a large score's others on request (the
  // list and the marked score have them all). `kind`: 'line', 'near' or
  // 'woven'.
  const shownAtFirst = 100;
  const headings = {
    line: ['Parte', 'Voz', 'Compás', 'Tiempo', 'Forma', 'Notas', 'En la partitura'],
    near: ['Parte', 'Voz', 'Compás', 'Tiempo', 'Forma', 'Notas', 'Diferencia', 'En la partitura'],
    woven: ['Forma', 'Empieza', 'Termina', 'Instrumentos', 'Notas', 'En la partitura'],
  };
  function formCell(form) {
    const td = element('td');
    if (proposing) {
      td.textContent = form;
    } else {
      const b = element('button', form);
      b.type = 'button';
      b.setAttribute('aria-label', `${form}, señalar en la matriz`);
      b.addEventListener('click', () => onShow([form]));
      td.append(b);
    }
    return td;
  }
  function tableRow(s, kind) {
    const tr = element('tr');
    const [part, voice, measure, beat, form, notes] = cells(s);
    if (kind === 'woven') {
      tr.append(formCell(form), element('td', place(s.notes[0])), element('td', place(s.notes.at(-1))),
        element('td', instruments(s)), element('td', notes), onScoreCell(s, form));
      return tr;
    }
    tr.append(element('td', part), element('td', voice), element('td', measure), element('td', beat), formCell(form),
      element('td', notes));
    if (kind === 'near') tr.append(element('td', differs(s, formNotes(row, s))));
    tr.append(onScoreCell(s, kind === 'near' ? `casi ${form}` : form));
    return tr;
  }
  // «Ver» brings the statement forward in the drawing (opening it), «Tocar»
  // plays it as the score has it.
  function onScoreCell(s, form) {
    const td = element('td');
    td.className = 'en-partitura';
    const look = button('Ver', () => focus(s));
    look.setAttribute('aria-label', `Ver ${form} en la partitura`);
    const hear = button('Tocar', () => play(s, hear));
    hear.setAttribute('aria-label', `Tocar ${form}`);
    hear.dataset.form = form;
    td.append(look, ' ', hear);
    return td;
  }
  function table(caption, list, kind) {
    const t = element('table');
    t.className = 'statements';
    t.append(element('caption', caption));
    const head = element('tr');
    for (const name of headings[kind]) {
      const th = element('th', name);
      th.scope = 'col';
      head.append(th);
    }
    const thead = element('thead');
    thead.append(head);
    const body = element('tbody');
    const rows = (from, to) => {
      for (const s of list.slice(from, to)) body.append(tableRow(s, kind));
    };
    rows(0, shownAtFirst);
    t.append(thead, body);
    const box = element('div');
    box.className = 'table-box';
    box.append(t);
    if (list.length <= shownAtFirst) return box;
    const rest = list.length - shownAtFirst;
    const more = button(`Mostrar ${rest === 1 ? 'la fila restante' : `las ${rest} filas restantes`}`, () => {
      rows(shownAtFirst, list.length);
      more.remove();
    });
    const holder = element('div');
    holder.append(box, more);
    return holder;
  }

  const button = (text, action) => {
    const b = element('button', text);
    b.type = 'button';
    b.addEventListener('click', action);
    return b;
  };

  // The two drawings of the score: engraved (MusicXML only) and as a roll.
  const drawing = createDrawing(views.drawing, { describe: (i) => describeNote(i), onChoose: (i) => choose(i) });
  const roll = createRoll(views.roll, { describe: (i) => describeNote(i), onChoose: (i) => choose(i) });
  // The score marked for drawing, as text, whichever its encoding.
  const drawingXml = async () => {
    const bytes = await worker.mark(marks.statements.map((m) => ({
      label: m.label, notes: m.notes.map((i, n) => ({ note: i, order: m.orders[n] })),
    })), true);
    const encoding = bytes[0] === 0xff && bytes[1] === 0xfe ? 'utf-16le' : bytes[0] === 0xfe && bytes[1] === 0xff ? 'utf-16be' : 'utf-8';
    return new TextDecoder(encoding).decode(bytes);
  };
  const toggled = (b, open) => b.setAttribute('aria-expanded', String(open));
  views.engrave.addEventListener('click', () => {
    toggled(views.engrave, !drawing.open);
    drawing.toggle();
  });
  views.showRoll.addEventListener('click', () => {
    toggled(views.showRoll, !roll.open);
    roll.toggle();
  });
  function choose(i) {
    chosen.textContent = describeNote(i);
  }
  // A statement brought forward: in the views open, or in the engraving
  // (the roll for a MIDI file) if none is.
  function focus(s) {
    const drawn = marks.statements.find((m) => m.source === s);
    const engraved = score.format !== 'midi';
    if (drawing.open || (engraved && !roll.open)) {
      toggled(views.engrave, true);
      drawing.focus(drawn).catch(() => {});
    }
    if (roll.open || !engraved) {
      toggled(views.showRoll, true);
      roll.focus(drawn);
    }
  }
  // A statement played, its notes in order lit as they sound; its button
  // stops it meanwhile.
  let playing = null;
  function play(s, control) {
    const was = playing;
    player.stop();
    if (was === control) return;
    const sound = (i) => {
      drawing.sound(i);
      roll.sound(i);
    };
    player.playNotes(s.notes.map((i) => score.notes[i]), perMinute(), {
      onNote: (k) => sound(s.notes[k]),
      onEnd: () => {
        sound(null);
        control.textContent = 'Tocar';
        control.setAttribute('aria-label', `Tocar ${control.dataset.form}`);
        if (playing === control) playing = null;
      },
    });
    playing = control;
    control.textContent = 'Detener';
    control.setAttribute('aria-label', `Detener ${control.dataset.form}`);
  }

  function render() {
    if (!score || !found) return;
    const { statements, near, woven, unsearched, stray, belong } = found;
    const parts = [];
    if (proposing) {
      if (!proposal) {
        parts.push(element('p', 'No se encuentra en la partitura ninguna serie de doce notas distintas seguidas: escriba la serie en la consola.'));
      } else {
        const p = element('p', `La serie parece ser ${proposal.notes.join(' ')}, tal como suena por primera vez ` +
          `(${proposal.part}, compás ${proposal.measure}). Las formas se nombran tomándola como P0. `);
        p.append(button('Usar esta serie', () => onUse(proposal.notes.join(' '))));
        parts.push(p);
      }
    }
    if (!proposing || proposal) {
      parts.push(element('h3', 'Enunciados'));
      parts.push(statements.length ? table('Enunciados de las formas de la serie, en el orden de la partitura', statements, 'line')
        : element('p', 'Ninguna forma de la serie suena completa en una voz, una parte o toda la partitura.'));
      parts.push(element('h3', 'Enunciados repartidos entre instrumentos'));
      parts.push(woven.length ? table('Enunciados repartidos entre instrumentos: la serie pasa de una parte a otra mientras suenan otras', woven, 'woven')
        : element('p', 'Ninguno: ninguna forma pasa completa de un instrumento a otro entre las notas que quedan.'));
      for (const { from, to } of unsearched) {
        parts.push(element('p', `${from === to ? `Compás ${from}` : `Compases ${from} a ${to}`}: demasiadas combinaciones; ` +
          'se muestran los enunciados de cada línea.'));
      }
      parts.push(element('h3', 'Casi enunciados'));
      parts.push(near.length ? table('Casi enunciados: a un cambio de una forma de la serie', near, 'near')
        : element('p', 'Ninguno: no hay formas con una sola nota cambiada, de más, de menos o dos intercambiadas.'));
      parts.push(element('h3', 'Notas fuera de la serie'));
      parts.push(element('p', stray.length === 0 ? 'Ninguna: todas las notas pertenecen a algún enunciado.'
        : `${plural(stray.length, 'nota no pertenece', 'notas no pertenecen')} a ningún enunciado` +
          `${stray.length > 50 ? '; estas son las 50 primeras' : ''}:`));
      if (stray.length) {
        const list = element('ul');
        list.className = 'stray';
        for (const i of stray.slice(0, 50)) {
          const note = score.notes[i];
          list.append(element('li', `${partName(note.part)}, compás ${note.measure}, tiempo ${decimal(note.beat)}: ${noteName(note.pc)}`));
        }
        parts.push(list);
      }
      const downloads = element('p');
      downloads.className = 'export';
      downloads.append(button('Descargar la partitura con las formas marcadas', downloadScore), ' ',
        button('Descargar la lista (CSV)', downloadCsv));
      parts.push(downloads);
    }
    results.replaceChildren(...parts);
    results.hidden = false;
    markStatements();
    drawing.set(drawingXml, marks);
    roll.set(score, marks);
    views.panel.hidden = false;
    views.engrave.hidden = score.format === 'midi';
    status.textContent = proposing && !proposal ? 'No se encontró ninguna serie en la partitura.'
      : `${plural(statements.length + woven.length, 'enunciado', 'enunciados')}` +
        `${woven.length ? ` (${plural(woven.length, 'repartido', 'repartidos')} entre instrumentos)` : ''}; ${belong} de ${score.notes.length} notas ` +
        `pertenecen a alguno${near.length ? `; ${plural(near.length, 'casi enunciado', 'casi enunciados')}` : ''}.`;
  }

  function describe() {
    const facts = [];
    if (score.title) facts.push(element('p', `«${score.title}»${score.composer ? `, de ${score.composer}` : ''}.`));
    else if (score.composer) facts.push(element('p', `De ${score.composer}.`));
    facts.push(element('p', `${score.parts.length === 1 ? 'Parte' : 'Partes'}: ${score.parts.join(', ')}. ` +
      `${score.notes.length} notas leídas.` +
      (score.microtones ? ` ${plural(score.microtones, 'nota microtonal no se tiene', 'notas microtonales no se tienen')} en cuenta.` : '')));
    about.replaceChildren(...facts);
  }

  const pause = () => new Promise((resolve) => setTimeout(resolve, 0));
  // The worker stopped: what the page shows stays.
  const workerFailed = (doing) => {
    status.textContent = `No se pudo ${doing}: el navegador detuvo el trabajo (quizá le faltó memoria). ` +
      'Lo que se ve sigue valiendo; vuelva a intentarlo.';
  };

  // Searches again: with the row typed, or with the one proposed. The
  // search for rows woven among the instruments is the long part, said
  // while it runs; an answer to a search asked before the last is dropped.
  let searches = 0;
  async function refresh() {
    if (!score) return;
    const id = ++searches;
    status.textContent = 'Buscando la serie entre los instrumentos…';
    proposing = proposing || typed === null;
    let answer;
    try {
      answer = await worker.search(proposing ? null : typed);
    } catch (error) {
      if (id === searches && error instanceof WorkerFailed) workerFailed('buscar la serie en la partitura');
      return;
    }
    if (id !== searches || !score) return;
    proposal = answer.proposal;
    row = answer.row;
    // Text, which passes between threads faster than thousands of objects.
    found = JSON.parse(answer.found);
    for (const statement of [...found.statements, ...found.near]) statement.line = found.lines[statement.line];
    render();
  }

  // Each file opened has a number: one opened meanwhile replaces it.
  let openings = 0;
  async function open(file) {
    if (!file) return;
    const id = ++openings;
    if (file.size > 100 * 1024 * 1024) {
      status.textContent = faultMessages['too-large']();
      return;
    }
    status.textContent = 'Leyendo la partitura…';
    let answer;
    try {
      answer = await worker.read(file, (fraction) => {
        if (id !== openings) return;
        status.textContent = fraction < 1 ? `Leyendo la partitura… ${Math.floor(fraction * 100)} %`
          : 'Buscando la serie entre los instrumentos…';
      });
    } catch (error) {
      if (id !== openings) return;
      if (error instanceof WorkerFailed) workerFailed('leer la partitura');
      else status.textContent = 'No se pudo leer la partitura: el archivo no es lo que parece.';
      return;
    }
    if (id !== openings) return;
    if (answer.fault) {
      status.textContent = faultMessages[answer.fault](answer.detail);
      return;
    }
    const read = await scoreInSteps(answer.data, file.name, pause);
    if (id !== openings) return;
    player.stop();
    drawing.close();
    roll.close();
    toggled(views.engrave, false);
    toggled(views.showRoll, false);
    views.panel.hidden = true;
    chosen.textContent = '';
    score = read;
    found = null;
    proposing = false;
    describe();
    refresh();
    ask.disabled = false;
  }

  function download(bytes, type, name) {
    saveFile(bytes, type, name);
    status.textContent = `Descargado ${name}.`;
  }
  const base = () => score.name.replace(/\.[^.]*$/, '') || 'partitura';

  function downloadScore() {
    const marks = [...found.statements, ...found.woven].map((s) => {
      const form = formNotes(row, s);
      return {
        label: label(s),
        notes: s.notes.map((i) => ({ note: i, order: form.indexOf(score.notes[i].pc) + 1 })),
      };
    });
    const midi = score.format === 'midi';
    worker.mark(marks, false).then(
      (bytes) => download(bytes, midi ? 'audio/midi' : 'application/vnd.recordare.musicxml+xml', `${base()}-formas.${midi ? 'mid' : 'musicxml'}`),
      () => workerFailed('marcar la partitura'),
    );
  }

  function downloadCsv() {
    const rows = [['tipo', 'parte', 'voz', 'compás', 'tiempo', 'forma', 'notas', 'diferencia', 'instrumentos']];
    for (const s of found.statements) rows.push(['enunciado', ...cells(s), '', instruments(s)]);
    for (const s of found.woven) rows.push(['repartido', ...cells(s), '', instruments(s)]);
    for (const s of found.near) rows.push(['casi', ...cells(s), differs(s, formNotes(row, s)), instruments(s)]);
    download(csv(rows), 'text/csv;charset=utf-8', `${base()}-formas.csv`);
  }

  // The worker is made ready as a file is about to be chosen or dropped: the
  // pointer over the button, the button focused, a file dragged in.
  for (const event of ['pointerenter', 'focus']) input.addEventListener(event, () => worker.warm());
  section.addEventListener('dragenter', () => worker.warm());
  input.addEventListener('change', () => {
    open(input.files[0]);
    input.value = '';
  });
  section.addEventListener('dragover', (event) => {
    if ([...(event.dataTransfer?.types ?? [])].includes('Files')) event.preventDefault();
  });
  section.addEventListener('drop', (event) => {
    if (!event.dataTransfer?.files.length) return;
    event.preventDefault();
    open(event.dataTransfer.files[0]);
  });
  ask.addEventListener('click', () => {
    proposing = true;
    refresh();
  });

  return {
    // The row of the matrix shown, typed into the program: searched for.
    setRow(notes) {
      typed = notes;
      proposing = false;
      refresh();
    },
    // The numbering and the notation chosen above the matrix.
    name(chosenNumbering, chosenNotation) {
      numbering = chosenNumbering;
      notation = chosenNotation;
      render();
    },
  };
}
