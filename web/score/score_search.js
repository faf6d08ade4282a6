// The row in a score's notes, as the core finds it: the notes in lines
// (each voice, each part, the whole score), the statements of a row's forms
// in them and woven among the instruments, the notes that belong to none,
// and the row the score seems to use. No page here: it runs where the score
// is read, in a worker, and what it gives the page is plain data.
import { formNotes } from '../row/forms.js';

const mod12 = (x) => ((x % 12) + 12) % 12;

// A woven statement's form as the analysis names operations ({ op, n } of
// Tn, TnI and their retrogrades on `row`), so that its label and its notes
// come from the same code as the other statements'. The core numbers it as
// its label with "0 = primera nota": In begins n above the row's first note.
const operations = { P: 'T', I: 'TI', R: 'RT', RI: 'RTI' };
export const asOperation = ({ op, n }, row) => {
  const kind = operations[op];
  return { op: kind, n: kind.endsWith('I') ? mod12(n + 2 * row[0]) : n };
};

// The score's notes as lines: each voice of each part, each part, and the
// whole score; a line's events are its notes that begin at the same moment
// (a grace note alone, just before), in time order.
export function linesOf(score) {
  // Each note's moment, and its place among the grace notes before it (the
  // note itself after them): the order of a line's events.
  const count = score.notes.length;
  const moments = new Float64Array(count);
  const slots = new Float64Array(count);
  score.notes.forEach((note, i) => {
    moments[i] = Math.round(note.time * 1e6);
    slots[i] = note.grace === null ? 1e9 : note.grace;
  });
  const byTime = (a, b) => moments[a] - moments[b] || slots[a] - slots[b];
  const line = (kind, part, voice, indices) => {
    indices.sort(byTime);
    const events = [];
    let last = null;
    for (const i of indices) {
      if (last && byTime(last.notes[0], i) === 0) {
        last.notes.push(i);
        last.set |= 1 << score.notes[i].pc;
      } else {
        last = { notes: [i], set: 1 << score.notes[i].pc };
        events.push(last);
      }
    }
    for (const event of events) {
      event.pcs = [];
      for (let p = 0; p < 12; p++) if (event.set & (1 << p)) event.pcs.push(p);
    }
    return { kind, part, voice, events };
  };
  const voices = new Map();
  const parts = score.parts.map(() => []);
  score.notes.forEach((note, i) => {
    const key = `${note.part} ${note.voice}`;
    if (!voices.has(key)) voices.set(key, { part: note.part, voice: note.voice, notes: [] });
    voices.get(key).notes.push(i);
    parts[note.part].push(i);
  });
  const ordered = [...voices.values()].sort((a, b) => a.part - b.part);
  return [
    ...ordered.map((v) => line('voz', v.part, v.voice, v.notes)),
    ...parts.flatMap((notes, p) => (notes.length ? [line('parte', p, null, notes)] : [])),
    line('partitura', null, null, score.notes.map((_, i) => i)),
  ];
}

// Where a line is, as the tables say it.
export const whereOf = (score, line) => ({
  part: line.kind === 'partitura' ? 'toda la partitura' : score.parts[line.part],
  voice: line.kind === 'voz' ? line.voice : line.kind === 'parte' ? 'toda la parte' : 'toda la partitura',
});

// The search in `score`, whose lines are `lines`, by `core`, the module
// that searches scores: search(forms) and propose().
export function scoreSearch(score, lines, core) {
  const partName = (p) => score.parts[p];
  const where = (line) => whereOf(score, line);
  const notesOf = (line, s) => line.events.slice(s.first, s.last + 1).flatMap((e) => e.notes);

  // The lines as the core takes them: an event its pitch classes.
  let asked = null;
  const coreLines = () => (asked ??= lines.map((line) => line.events.map((e) => e.pcs)));

  // The core's statements of `forms` (a row), each listed once: not again
  // for a part or the score where a voice or a part has it with the same
  // notes; then the rows woven among the notes that none of those holds.
  function search(forms) {
    const answer = core.findStatements(forms, coreLines());
    // The same notes make the same count and the same sum of their numbers
    // in any line: a part's line holds its voices' notes, the score's its
    // parts'.
    const once = (list, kind) => {
      const seen = new Set();
      return list.filter((s) => {
        let count = 0;
        let sum = 0;
        for (let e = s.first; e <= s.last; e++) {
          for (const i of lines[s.line].events[e].notes) {
            count++;
            sum += i;
          }
        }
        const key = `${kind(s)} ${count} ${sum}`;
        if (seen.has(key)) return false;
        seen.add(key);
        return true;
      }).map((s) => {
        const line = lines[s.line];
        const notes = notesOf(line, s);
        const first = score.notes[notes[0]];
        return { ...s, index: s.line, line, notes, time: first.time, measure: first.measure, beat: first.beat };
      }).sort((a, b) => a.time - b.time || a.index - b.index);
    };
    const statements = once(answer.statements, (s) => `${s.op}${s.n}`);
    const near = once(answer.near, (s) => `${s.op}${s.n} ${s.kind} ${s.position} ${s.pc}`);
    const inLines = new Set(statements.flatMap((s) => s.notes));
    const { woven, unsearched } = weave(forms, inLines);
    const belong = new Set([...inLines, ...woven.flatMap((s) => s.notes)]);
    const stray = score.notes.map((_, i) => i).filter((i) => !belong.has(i))
      .sort((a, b) => score.notes[a].time - score.notes[b].time || score.notes[a].part - score.notes[b].part);
    return { statements, near, woven, unsearched, stray, belong: belong.size };
  }

  // The woven statements of `forms` among the notes not in `taken`, each
  // with its notes as the score's, and the passages too tangled to search,
  // by the measures they span.
  function weave(forms, taken) {
    const rest = score.notes.map((_, i) => i).filter((i) => !taken.has(i));
    if (rest.length < 12) return { woven: [], unsearched: [] };
    const answer = core.findWovenStatements(forms, rest.map((i) => {
      const { time, end, pc, part } = score.notes[i];
      return { start: time, end, pc, part };
    }));
    const woven = answer.statements.map((s) => {
      const notes = s.notes.map((k) => rest[k]);
      const first = score.notes[notes[0]];
      return { ...asOperation(s, forms), woven: true, notes, time: first.time, measure: first.measure, beat: first.beat };
    }).sort((a, b) => a.time - b.time);
    const unsearched = answer.unsearched.flatMap(({ from, to }) => {
      const within = rest.filter((i) => score.notes[i].time >= from - 1e-9 && score.notes[i].time <= to + 1e-9)
        .sort((a, b) => score.notes[a].time - score.notes[b].time);
      return within.length ? [{ from: score.notes[within[0]].measure, to: score.notes[within.at(-1)].measure }] : [];
    });
    return { woven, unsearched };
  }

  // The row the score seems to use: the better of the row that lines
  // suggest and the row that woven chains among the notes those lines leave
  // suggest (the one whose statements hold more notes; the lines' on a tie),
  // as first heard: the form of its earliest statement of single notes.
  function propose() {
    const candidates = [];
    const lined = core.proposeRow(coreLines());
    let found = lined ? search(lined) : null;
    if (lined) candidates.push({ forms: lined, found });
    const left = found ? found.stray : score.notes.map((_, i) => i);
    if (left.length >= 12) {
      const woven = core.proposeWovenRow(left.map((i) => {
        const { time, end, pc, part } = score.notes[i];
        return { start: time, end, pc, part };
      }));
      if (woven) candidates.push({ forms: woven, found: search(woven) });
    }
    if (candidates.length === 0) return null;
    const best = candidates.reduce((a, b) => (b.found.belong > a.found.belong ? b : a));
    found = best.found;
    const single = (s) => s.notes.every((i, k) => k === 0 || score.notes[i].time !== score.notes[s.notes[k - 1]].time);
    const earliest = (list) => list.reduce((first, s) => (!first || s.time < first.time ? s : first), null);
    const heard = earliest([...found.statements.filter((s) => s.line.events.slice(s.first, s.last + 1).every((e) => e.pcs.length === 1)),
      ...found.woven.filter(single)]) ?? earliest([...found.statements, ...found.woven]);
    if (!heard) return null;
    const first = score.notes[heard.notes[0]];
    return {
      notes: formNotes(best.forms, heard), part: heard.woven ? partName(first.part) : where(heard.line).part, measure: first.measure,
    };
  }

  return { search, propose };
}

// What a search found, as the page takes it, small enough to pass at once
// whatever the score's size: each statement's line by its index into
// `lines` (where each line is), and only a near statement with its own
// events (a line statement's notes say the rest).
export function portable(found, lines) {
  const own = (s) => ({ ...s, line: s.index });
  return {
    ...found,
    lines: lines.map(({ kind, part, voice }) => ({ kind, part, voice })),
    statements: found.statements.map(own),
    near: found.near.map((s) => ({ ...own(s), events: s.line.events.slice(s.first, s.last + 1) })),
  };
}
