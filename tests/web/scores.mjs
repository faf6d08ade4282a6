// Scores written for the tests from plain descriptions, as MusicXML (partwise
// or timewise), compressed MusicXML (.mxl, zipped by Debian's zip) and
// Standard MIDI Files; and the notes they sound, worked out here from the
// same descriptions, to hold what the page reads against.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const letters = [['C', 0], ['C', 1], ['D', 0], ['D', 1], ['E', 0], ['F', 0], ['F', 1], ['G', 0], ['G', 1], ['A', 0], ['A', 1], ['B', 0]];

// A note as MusicXML writes it: `key` the written MIDI key; `alter`, if
// given, replaces the one spelled (a microtone, say).
function pitch(key, alter) {
  const [step, sharp] = letters[key % 12];
  const a = alter ?? sharp;
  return `<pitch><step>${step}</step>${a ? `<alter>${a}</alter>` : ''}<octave>${Math.floor(key / 12) - 1}</octave></pitch>`;
}

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');

// One item of a measure: a note { key, dur, voice, staff, chord, grace, cue,
// unpitched, rest, tie: 'start' | 'stop' | 'both', tied (the same, written
// only as <tied>), alter }, or { backup } / { forward }, or { transpose }.
function item(n, divisions, layout) {
  if (n.backup !== undefined) return `<backup><duration>${n.backup * divisions}</duration></backup>`;
  if (n.forward !== undefined) return `<forward><duration>${n.forward * divisions}</duration></forward>`;
  if (n.transpose !== undefined) return `<attributes><transpose><diatonic>${Math.round((n.transpose * 7) / 12)}</diatonic><chromatic>${n.transpose}</chromatic></transpose></attributes>`;
  const types = (t) => (t === 'both' ? ['stop', 'start'] : t ? [t] : []);
  let xml = layout ? `<note default-x="${(13 + 61.5 * (n.place ?? 0)).toFixed(2)}" default-y="-20.00">` : '<note>';
  if (n.grace) xml += '<grace slash="yes"/>';
  if (n.cue) xml += '<cue/>';
  if (n.chord) xml += '<chord/>';
  xml += n.rest ? '<rest/>' : n.unpitched ? '<unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched>' : pitch(n.key, n.alter);
  if (!n.grace) xml += `<duration>${(n.dur ?? 1) * divisions}</duration>`;
  for (const t of types(n.tie)) xml += `<tie type="${t}"/>`;
  xml += `<voice>${n.voice ?? 1}</voice><type>quarter</type>`;
  if (layout && !n.rest) xml += `<stem>${n.key >= 71 ? 'down' : 'up'}</stem>`;
  if (n.staff) xml += `<staff>${n.staff}</staff>`;
  const tied = [...types(n.tie), ...types(n.tied)].map((t) => `<tied type="${t}"/>`).join('');
  if (tied) xml += `<notations>${tied}</notations>`;
  return `${xml}</note>`;
}

// A part's <transpose>: `semitones` from the written to the sounding pitch,
// in octaves and what is left within one, as notation programs write it.
function transposition(semitones) {
  const octaves = Math.trunc(semitones / 12);
  const chromatic = semitones - 12 * octaves;
  return `<transpose><diatonic>${Math.round((chromatic * 7) / 12)}</diatonic><chromatic>${chromatic}</chromatic>` +
    `${octaves ? `<octave-change>${octaves}</octave-change>` : ''}</transpose>`;
}

// A score: { title, composer, parts: [{ name, transpose, measures: [[items]],
// numbers }], beats, beatType, divisions, timewise, layout }; with `layout`,
// as a notation program writes it, an element a line, with positions and
// stems.
export function musicXml(score) {
  const { parts, beats = 4, beatType = 4, divisions = 2, timewise = false, layout = false } = score;
  const attributes = (part) => `<attributes><divisions>${divisions}</divisions><key><fifths>0</fifths></key>` +
    `<time><beats>${beats}</beats><beat-type>${beatType}</beat-type></time>` +
    `${part.staves ? `<staves>${part.staves}</staves>` : ''}<clef><sign>G</sign><line>2</line></clef>` +
    `${part.transpose ? transposition(part.transpose) : ''}</attributes>`;
  const measureNumber = (part, m) => part.numbers?.[m] ?? String(m + 1);
  const content = (part, m) => (m === 0 ? attributes(part) : '') +
    part.measures[m].map((n, place) => item({ place, ...n }, divisions, layout)).join('');
  const root = timewise ? 'score-timewise' : 'score-partwise';
  let xml = `<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<!DOCTYPE ${root} PUBLIC "-//Recordare//DTD MusicXML 4.0 ${timewise ? 'Timewise' : 'Partwise'}//EN" "http://www.musicxml.org/dtds/${timewise ? 'timewise' : 'partwise'}.dtd">
<${root} version="4.0">`;
  if (score.title) xml += `<work><work-title>${escape(score.title)}</work-title></work>`;
  if (score.composer) xml += `<identification><creator type="composer">${escape(score.composer)}</creator></identification>`;
  xml += `<part-list>${parts.map((p, i) => `<score-part id="P${i + 1}"><part-name>${escape(p.name)}</part-name></score-part>`).join('')}</part-list>`;
  if (timewise) {
    for (let m = 0; m < parts[0].measures.length; m++) {
      xml += `<measure number="${measureNumber(parts[0], m)}">`;
      parts.forEach((p, i) => { xml += `<part id="P${i + 1}">${content(p, m)}</part>`; });
      xml += '</measure>';
    }
  } else {
    parts.forEach((p, i) => {
      xml += `<part id="P${i + 1}">`;
      p.measures.forEach((_, m) => { xml += `<measure number="${measureNumber(p, m)}">${content(p, m)}</measure>`; });
      xml += '</part>';
    });
  }
  xml = `${xml}</${root}>\n`;
  // A line an element, indented as such programs do.
  return layout ? xml.replace(/>(?=<)/g, '>\n        ') : xml;
}

// A serial score of `notes` notes in `parts` parts, as a notation program
// lays it out: each part a chain of forms of `row`, four quarter notes a
// measure, now and then two notes as a chord; for the benchmark.
export function serialScore(row, notes, parts) {
  return musicXml({
    title: 'Sinfonía en doce sonidos',
    layout: true,
    parts: Array.from({ length: parts }, (_, p) => {
      const measures = [];
      for (let k = 0; k * parts < notes; k += 12) {
        const notesOf = form(row, ['T', 'TI', 'RT', 'RTI'][(k / 12 + p) % 4], (5 * k + 7 * p) % 12);
        const items = notesOf.map((pc, i) => ({ key: 60 + pc, dur: 1, chord: k % 60 === 36 && i % 4 === 1 }));
        let measure = [];
        for (const n of items) {
          if (!n.chord && measure.filter((x) => !x.chord).length === 4) {
            measures.push(measure);
            measure = [];
          }
          measure.push(n);
        }
        while (measure.filter((x) => !x.chord).length < 4) measure.push({ rest: true, dur: 1 });
        measures.push(measure);
      }
      return { name: `Parte ${p + 1}`, measures };
    }),
  });
}

// The same score as an .mxl: the MusicXML and its container, zipped.
export function mxl(xml, name = 'score.musicxml') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dodeca-mxl-'));
  try {
    fs.mkdirSync(path.join(dir, 'META-INF'));
    fs.writeFileSync(path.join(dir, 'META-INF/container.xml'), container(name));
    fs.writeFileSync(path.join(dir, 'mimetype'), 'application/vnd.recordare.musicxml');
    fs.writeFileSync(path.join(dir, name), xml);
    const zipped = spawnSync('zip', ['-q', '-X', '-r', 'out.mxl', 'mimetype', 'META-INF', name], { cwd: dir });
    if (zipped.status !== 0) throw new Error(`zip failed: ${zipped.stderr}`);
    return fs.readFileSync(path.join(dir, 'out.mxl'));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const quantity = (n) => {
  const bytes = [n & 0x7f];
  while ((n >>= 7) > 0) bytes.unshift((n & 0x7f) | 0x80);
  return bytes;
};

// A Standard MIDI File: { format, division, tracks: [{ name, events: [{
// tick, channel (1-16), key, velocity, length }], signatures: [{ tick,
// beats, beatType }] }] }; running status used where it can be.
export function midiFile({ format = 1, division = 480, tracks }) {
  const chunks = [Buffer.from([0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, format, 0, tracks.length, division >> 8, division & 0xff])];
  for (const track of tracks) {
    const timed = [];
    if (track.name) timed.push([0, [0xff, 0x03, ...quantity(Buffer.byteLength(track.name)), ...Buffer.from(track.name)]]);
    for (const s of track.signatures ?? []) timed.push([s.tick, [0xff, 0x58, 4, s.beats, Math.log2(s.beatType), 24, 8]]);
    for (const e of track.events ?? []) {
      const channel = (e.channel ?? 1) - 1;
      timed.push([e.tick, [0x90 | channel, e.key, e.velocity ?? 80]]);
      timed.push([e.tick + (e.length ?? 240), [0x80 | channel, e.key, 0]]);
    }
    timed.sort((a, b) => a[0] - b[0]);
    const body = [];
    let tick = 0;
    let running = 0;
    for (const [at, bytes] of timed) {
      body.push(...quantity(at - tick));
      tick = at;
      if (bytes[0] < 0xf0 && bytes[0] === running) body.push(...bytes.slice(1));
      else body.push(...bytes);
      running = bytes[0] < 0xf0 ? bytes[0] : 0;
    }
    body.push(0, 0xff, 0x2f, 0);
    const length = body.length;
    chunks.push(Buffer.from([0x4d, 0x54, 0x72, 0x6b, length >>> 24, (length >> 16) & 0xff, (length >> 8) & 0xff, length & 0xff, ...body]));
  }
  return Buffer.concat(chunks);
}

// The notes of a row's form, by the definitions: Tn adds n, TnI takes each
// note from n, a retrograde reads backwards.
export function form(row, op, n) {
  const notes = row.map((p) => (((op.endsWith('I') ? n - p : n + p) % 12) + 12) % 12);
  return op.startsWith('R') ? notes.reverse() : notes;
}

// The study the score tests read, on `row`, in 4/4, fifteen measures: what
// it holds, and where, is what the tests expect the page to find.
//   Clarinete (in B flat, written a tone above its sound):
//     m. 1-3   P0 (T0), its last note tied over into m. 4
//     m. 5-7   T5I read backwards, its 7th note a semitone too high
//     m. 8-10  T3I, its 4th and 5th notes swapped
//     m. 11-12 the first six notes of R (RT0), passed on to the piano
//   Piano (two staves, voices 1 and 5):
//     m. 1     on beat 2, a grace note and a note that belong to no form; a cue note
//              and a note a quarter tone sharp, neither of them read
//     m. 2-4   T9I shared between the hands, a note at a time
//     m. 12-13 the last six notes of R, after the clarinet's first six
//     m. 14    T5 as four chords of three notes
export function study(row) {
  const quarter = (p, more = {}) => ({ key: 60 + p, dur: 1, ...more });
  const rest = (dur = 4, more = {}) => ({ rest: true, dur, ...more });
  const bars = (notes, size = 4) => Array.from({ length: Math.ceil(notes.length / size) }, (_, k) => notes.slice(k * size, k * size + size));
  const clarinet = [];
  const written = (n) => ({ ...n, key: n.key + 2 });
  const p0 = form(row, 'T', 0).map((p) => quarter(p));
  p0[11].tie = 'start';
  clarinet.push(...bars(p0));
  clarinet.push([{ ...p0[11], tie: 'stop' }, rest(3)]);
  const changed = form(row, 'RTI', 5);
  changed[6] = (changed[6] + 1) % 12;
  clarinet.push(...bars(changed.map((p) => quarter(p))));
  const swapped = form(row, 'TI', 3);
  [swapped[3], swapped[4]] = [swapped[4], swapped[3]];
  clarinet.push(...bars(swapped.map((p) => quarter(p))));
  const retrograde = form(row, 'RT', 0);
  clarinet.push(retrograde.slice(0, 4).map((p) => quarter(p)), [...retrograde.slice(4, 6).map((p) => quarter(p)), rest(2)]);
  clarinet.push([rest()], [rest()], [rest()]);

  const piano = [];
  piano.push([rest(1), quarter(1, { grace: true }), quarter(0), quarter(2, { cue: true }), { key: 62, alter: 0.5, dur: 1 }]);
  const shared = form(row, 'TI', 9);
  for (let m = 0; m < 3; m++) {
    const [a, b, c, d] = shared.slice(4 * m, 4 * m + 4);
    piano.push([quarter(a), rest(1), quarter(c), rest(1), { backup: 4 },
      rest(1, { voice: 5, staff: 2 }), quarter(b, { voice: 5, staff: 2 }), rest(1, { voice: 5, staff: 2 }), quarter(d, { voice: 5, staff: 2 })]);
  }
  for (let m = 5; m <= 11; m++) piano.push([rest()]);
  piano.push([rest(2), ...retrograde.slice(6, 8).map((p) => quarter(p))], retrograde.slice(8).map((p) => quarter(p)));
  const chords = form(row, 'T', 5);
  piano.push([0, 3, 6, 9].flatMap((k) => chords.slice(k, k + 3).map((p, i) => quarter(p, { chord: i > 0 }))));
  piano.push([rest()]);
  return {
    title: 'Estudio en doce sonidos',
    composer: 'Ana Serrano',
    parts: [
      { name: 'Clarinete', transpose: -2, measures: clarinet.map((m) => m.map((n) => (n.key === undefined ? n : written(n)))) },
      { name: 'Piano', staves: 2, measures: piano },
    ],
  };
}

// The study's sounding notes for a Standard MIDI File: a track for each
// part (the piano's voices on channels 1 and 2), 480 ticks a quarter; the
// grace note a 32nd before its note, the cue and microtonal notes left out.
export function studyMidi(row) {
  const score = study(row);
  const tracks = score.parts.map((part, p) => {
    const events = [];
    part.measures.forEach((measure, m) => {
      let at = 0;
      let chordAt = 0;
      for (const n of measure) {
        if (n.backup !== undefined) {
          at -= n.backup;
          continue;
        }
        const start = n.chord ? chordAt : at;
        if (!n.chord) {
          chordAt = at;
          if (!n.grace) at += n.dur;
        }
        if (n.rest || n.cue || n.alter || n.tie === 'stop') continue;
        const tick = (m * 4 + start) * 480 - (n.grace ? 60 : 0);
        events.push({ tick, channel: n.voice === 5 ? 2 : 1, key: n.key + (part.transpose ?? 0), length: n.grace ? 60 : 480 });
      }
    });
    return { name: part.name, events, signatures: p === 0 ? [{ tick: 0, beats: 4, beatType: 4 }] : [] };
  });
  return midiFile({ format: 1, division: 480, tracks: [{ name: score.title }, ...tracks] });
}

// A zip of `entries` ({ name, data, size }), each deflated; `size` is what
// the directory says the entry inflates to (its true size unless given).
// Each entry's checksum is its data's, as a zip tool writes it.
export function zipOf(entries) {
  const locals = [];
  const directory = [];
  let offset = 0;
  for (const { name, data, size } of entries) {
    const packed = zlib.deflateRawSync(data);
    const fileName = Buffer.from(name);
    const header = (signature, extra) => {
      const b = Buffer.alloc(signature === 0x04034b50 ? 30 : 46);
      b.writeUInt32LE(signature, 0);
      const at = signature === 0x04034b50 ? 4 : 6;
      if (at === 6) b.writeUInt16LE(20, 4);
      b.writeUInt16LE(20, at);
      b.writeUInt16LE(8, at + 4);
      b.writeUInt32LE(zlib.crc32(data), at + 10);
      b.writeUInt32LE(packed.length, at + 14);
      b.writeUInt32LE(size ?? data.length, at + 18);
      b.writeUInt16LE(fileName.length, at + 22);
      extra?.(b);
      return b;
    };
    const local = Buffer.concat([header(0x04034b50), fileName, packed]);
    directory.push(Buffer.concat([header(0x02014b50, (b) => b.writeUInt32LE(offset, 42)), fileName]));
    locals.push(local);
    offset += local.length;
  }
  const central = Buffer.concat(directory);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(central.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, central, end]);
}

// The container of an .mxl whose score is `name`.
export const container = (name) => Buffer.from(`<?xml version="1.0" encoding="UTF-8"?>
<container><rootfiles><rootfile full-path="${name}" media-type="application/vnd.recordare.musicxml+xml"/></rootfiles></container>\n`);

// A double canon in contrary motion on `row`, each of its four voices
// passed note by note between two instruments of its own (a
// Klangfarbenmelodie): every voice legato in half notes, the second voice of
// each canon a quarter after the first's, the second canon half a beat off
// the first, so that a voice's next note follows its note at once and
// another voice's always after a silence. Each voice states two forms
// (`levels`, [op, n] on `row`), one after the other. The horns (in F) and the
// clarinets (in B flat, the bass a ninth below) are written transposed.
// Returns { score, statements }: for each statement its form ({ op, n }),
// and its notes as { part, measure, beat }, in order.
export function canon(row, levels = [[['T', 0], ['RTI', 5]], [['TI', 3], ['RT', 6]], [['T', 7], ['RTI', 2]], [['TI', 10], ['RT', 1]]]) {
  const names = ['Clarinete', 'Clarinete bajo', 'Trompa 1', 'Trompa 2', 'Arpa', 'Violín', 'Viola', 'Violonchelo'];
  // Written a tone above, a ninth above, a fifth above the sound.
  const transposing = { Clarinete: -2, 'Clarinete bajo': -14, 'Trompa 1': -7, 'Trompa 2': -7 };
  // Each part's sounding register, its lowest note.
  const lowest = { Clarinete: 62, 'Clarinete bajo': 43, 'Trompa 1': 55, 'Trompa 2': 53, Arpa: 60, Violín: 67, Viola: 55, Violonchelo: 43 };
  const voices = [
    { start: 0, forms: levels[0], parts: ['Trompa 1', 'Clarinete'] },
    { start: 5, forms: levels[1], parts: ['Arpa', 'Violonchelo'] },
    { start: 16.5, forms: levels[2], parts: ['Trompa 2', 'Clarinete bajo'] },
    { start: 21.5, forms: levels[3], parts: ['Violín', 'Viola'] },
  ];
  const notes = Object.fromEntries(names.map((name) => [name, []]));
  const statements = [];
  for (const voice of voices) {
    voice.forms.forEach(([op, n], k) => {
      const statement = { op, n, notes: [] };
      form(row, op, n).forEach((pc, i) => {
        const t = voice.start + 2 * (12 * k + i);
        // Two notes to one instrument, one to the other, by turns.
        const part = voice.parts[[0, 0, 1][(12 * k + i) % 3] ^ k];
        notes[part].push({ t, key: lowest[part] + ((pc - lowest[part]) % 12 + 12) % 12 });
        statement.notes.push({ part, measure: String(Math.floor(t / 4) + 1), beat: String(1 + (t % 4)).replace('.', ',') });
      });
      statements.push(statement);
    });
  }
  const end = Math.ceil((Math.max(...Object.values(notes).flat().map((n) => n.t)) + 2) / 4) * 4;
  // Each part's measures: its notes a half note long, tied over a bar line,
  // rests between.
  const measuresOf = (list, shift) => {
    const measures = Array.from({ length: end / 4 }, () => []);
    const add = (from, to, item) => {
      const measure = Math.floor(from / 4);
      measures[measure].push({ ...item, dur: to - from });
    };
    let at = 0;
    for (const { t, key } of [...list].sort((a, b) => a.t - b.t)) {
      for (let x = at; x < t; x = Math.min(t, Math.floor(x / 4) * 4 + 4)) add(x, Math.min(t, Math.floor(x / 4) * 4 + 4), { rest: true });
      const bar = Math.floor(t / 4) * 4 + 4;
      if (t + 2 > bar) {
        add(t, bar, { key: key - shift, tie: 'start' });
        add(bar, t + 2, { key: key - shift, tie: 'stop' });
      } else {
        add(t, t + 2, { key: key - shift });
      }
      at = t + 2;
    }
    for (let x = at; x < end; x = Math.floor(x / 4) * 4 + 4) add(x, Math.floor(x / 4) * 4 + 4, { rest: true });
    return measures;
  };
  return {
    score: {
      title: 'Canon doble por movimiento contrario',
      composer: 'Ana Serrano',
      parts: names.map((name) => ({ name, transpose: transposing[name], measures: measuresOf(notes[name], transposing[name] ?? 0) })),
    },
    statements,
  };
}

// A texture of `count` notes in which `voices` rows sound at once, each
// legato in half notes, a quarter's eighth apart from the next voice, and
// each note passed to another of `parts` parts: the notes ({ start, end, pc,
// part }, in quarter notes) and the score as MusicXML, each part's notes
// of each row a voice of its own. For the benchmark.
export function wovenTexture(row, count, voices = 4, parts = 8) {
  const notes = [];
  let state = 7;
  const random = (n) => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return Math.floor((state / 2 ** 31) * n);
  };
  for (let v = 0; v < voices; v++) {
    for (let k = 0; notes.length < ((v + 1) * count) / voices; k++) {
      form(row, ['T', 'TI', 'RT', 'RTI'][random(4)], random(12)).forEach((pc, i) => {
        const start = v / 2 + 2 * (12 * k + i);
        notes.push({ start, end: start + 2, pc, part: (v + 12 * k + i + random(2)) % parts, voice: v });
      });
    }
  }
  notes.length = count;
  const end = Math.ceil(Math.max(...notes.map((n) => n.end)) / 4) * 4;
  const measures = Array.from({ length: parts }, () => Array.from({ length: end / 4 }, () => []));
  for (let p = 0; p < parts; p++) {
    for (let v = 0; v < voices; v++) {
      const mine = notes.filter((n) => n.part === p && n.voice === v);
      if (mine.length === 0) continue;
      const voice = v + 1;
      const bars = measures[p];
      const put = (from, to, item) => bars[Math.floor(from / 4)].push({ ...item, voice, dur: to - from });
      let at = 0;
      const rest = (to) => {
        for (let x = at; x < to; x = Math.min(to, Math.floor(x / 4) * 4 + 4)) put(x, Math.min(to, Math.floor(x / 4) * 4 + 4), { rest: true });
      };
      for (const n of mine) {
        rest(n.start);
        const bar = Math.floor(n.start / 4) * 4 + 4;
        const key = 60 + n.pc;
        if (n.end > bar) {
          put(n.start, bar, { key, tie: 'start' });
          put(bar, n.end, { key, tie: 'stop' });
        } else {
          put(n.start, n.end, { key });
        }
        at = n.end;
      }
      rest(end);
      // The next voice of the part starts the measure again.
      bars.forEach((bar) => bar.push({ backup: 4 }));
    }
  }
  const score = {
    title: 'Textura en doce sonidos',
    parts: measures.map((bars, p) => ({ name: `Parte ${p + 1}`, measures: bars.map((bar) => {
      while (bar.at(-1)?.backup !== undefined) bar.pop();
      return bar.length ? bar : [{ rest: true, dur: 4 }];
    }) })),
  };
  return { notes: notes.map(({ start, end, pc, part }) => ({ start, end, pc, part })), xml: musicXml(score) };
}
