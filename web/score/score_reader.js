// A score file read as the notes it sounds, and written back with marks
// added: MusicXML (partwise or timewise, plain or compressed as .mxl) with
// the browser's XML parser, and Standard MIDI Files of format 0 and 1. The
// page loads this module when a score is first opened. It knows nothing of
// rows: it gives each note's pitch class, part, voice, moment, measure and
// beat, and puts back into the file the labels and numbers it is given.

// The largest file read, and the largest a compressed score may inflate to.
export const LARGEST = 100 * 1024 * 1024;

// A file that cannot be read: its message is for the person, in Spanish.
export class ScoreError extends Error {}

const fail = (message) => {
  throw new ScoreError(message);
};

// The score in `file` (a File or Blob named `name`): { format, name, title,
// composer, parts: [name], measures, notes, microtones, source } where
// measures are [{ number, time }], where each measure begins (the first
// part's, or the time signatures'), and each note is
// { part, voice, time, end, grace, key, pc, measure, beat, at } (key the
// sounding MIDI note number, time and end in
// quarter notes, a note tied on ending where the last note tied to it ends,
// a grace note ending at its own moment; grace, for a grace note, its place
// among those before the same moment, else null; at, where the note is in
// the file, for marking it).
// `pause()` is awaited between the parts of the work on a large score, so
// that the page can go on meanwhile.
export async function readScore(file, { name = file.name ?? '', pause = async () => {} } = {}) {
  if (file.size > LARGEST) fail('El archivo ocupa más de 100 MB: es demasiado grande para leerlo aquí.');
  if (file.size === 0) fail('El archivo está vacío.');
  const bytes = new Uint8Array(await file.arrayBuffer());
  const starts = (text) => [...text].every((c, i) => bytes[i] === c.charCodeAt(0));
  let score;
  if (starts('MThd')) {
    score = readMidi(bytes);
  } else if (starts('PK\x03\x04')) {
    score = await readXml(await scoreInZip(bytes), 'mxl', pause);
  } else if (looksLikeXml(bytes)) {
    score = await readXml(bytes, 'musicxml', pause);
  } else {
    fail('El archivo no es una partitura MusicXML (.musicxml, .xml, .mxl) ni MIDI (.mid).');
  }
  if (score.notes.length === 0) fail('La partitura no tiene notas con altura.');
  return { name, ...score };
}

// ---- MusicXML

function looksLikeXml(bytes) {
  let i = 0;
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) i = 3;
  if ((bytes[0] === 0xfe && bytes[1] === 0xff) || (bytes[0] === 0xff && bytes[1] === 0xfe)) return true;
  while (i < bytes.length && ' \t\r\n'.includes(String.fromCharCode(bytes[i]))) i++;
  return bytes[i] === 0x3c;
}

// The XML document in `bytes`, refusing what a parser could be made to
// spend without end on: entities declared in the document itself (no
// MusicXML writer declares any). The parse is a task of its own, and its
// time is measured as "dodeca: the XML parser" for the benchmark.
async function parseXml(bytes, pause = async () => {}) {
  const text = new TextDecoder(bytes[0] === 0xfe ? 'utf-16be' : bytes[0] === 0xff ? 'utf-16le' : 'utf-8').decode(bytes);
  const doctype = /<!DOCTYPE[^>[]*\[([^]*?)\]\s*>/i.exec(text.slice(0, 1 << 20));
  if (doctype && /<!ENTITY/i.test(doctype[1])) {
    fail('El archivo declara entidades XML propias; por seguridad, esta página no lo lee.');
  }
  await pause();
  const start = performance.now();
  const document = new DOMParser().parseFromString(text, 'application/xml');
  performance.measure('dodeca: the XML parser', { start, end: performance.now() });
  const error = document.getElementsByTagName('parsererror')[0];
  if (error) {
    const line = /line(?: number)?:? (\d+)/i.exec(error.textContent);
    fail(`El archivo XML está mal formado${line ? ` (línea ${line[1]})` : ''}: no se puede leer.`);
  }
  return document;
}

const child = (node, name) => {
  for (let c = node?.firstElementChild; c; c = c.nextElementSibling) if (c.localName === name) return c;
  return null;
};
const children = (node, name) => {
  const out = [];
  for (let c = node?.firstElementChild; c; c = c.nextElementSibling) if (c.localName === name) out.push(c);
  return out;
};
const text = (node, name) => child(node, name)?.textContent.trim() ?? null;
const number = (value, fallback) => {
  const n = Number(value);
  return value !== null && value !== '' && Number.isFinite(n) ? n : fallback;
};

const steps = { C: 0, D: 2, E: 4, F: 5, G: 7, A: 9, B: 11 };

async function readXml(bytes, format, pause) {
  const document = await parseXml(bytes, pause);
  await pause();
  const root = document.documentElement;
  const timewise = root.localName === 'score-timewise';
  if (!timewise && root.localName !== 'score-partwise') fail('El archivo XML no es una partitura MusicXML.');

  const partNames = new Map();
  for (const part of children(child(root, 'part-list'), 'score-part')) {
    partNames.set(part.getAttribute('id'), text(part, 'part-name') || text(part, 'part-abbreviation') || '');
  }
  // Each part's measures, each { number, content }, whichever way round the
  // file has them.
  const parts = new Map();
  const partOf = (id) => {
    if (!parts.has(id)) parts.set(id, []);
    return parts.get(id);
  };
  if (timewise) {
    for (const measure of children(root, 'measure')) {
      for (const part of children(measure, 'part')) {
        partOf(part.getAttribute('id')).push({ number: measure.getAttribute('number') ?? '', content: part });
      }
    }
  } else {
    for (const part of children(root, 'part')) {
      partOf(part.getAttribute('id')).push(...children(part, 'measure').map((m) => ({ number: m.getAttribute('number') ?? '', content: m })));
    }
  }

  const notes = [];
  const names = [];
  const starts = [];
  let microtones = 0;
  for (const [p, [id, measures]] of [...parts.entries()].entries()) {
    names.push(partNames.get(id) || `Parte ${p + 1}`);
    let divisions = 1;
    let transpose = 0;
    let beatType = 4;
    let start = 0;
    // The sounding pitches tied on into the next note, by voice, and the
    // note each continues.
    const tied = new Map();
    for (const [m, { number: measureNumber, content }] of measures.entries()) {
      if (m % 500 === 499) await pause();
      if (p === 0) starts.push({ number: measureNumber, time: start });
      let cursor = 0;
      let reached = 0;
      let chordStart = 0;
      const graces = new Map();
      for (let e = content.firstElementChild; e; e = e.nextElementSibling) {
        const duration = () => number(text(e, 'duration'), 0) / divisions;
        if (e.localName === 'attributes') {
          divisions = number(text(e, 'divisions'), divisions) || divisions;
          const t = child(e, 'transpose');
          if (t) transpose = number(text(t, 'chromatic'), 0) + 12 * number(text(t, 'octave-change'), 0);
          const time = child(e, 'time');
          if (time && child(time, 'beat-type')) beatType = number(text(time, 'beat-type'), beatType) || beatType;
        } else if (e.localName === 'backup') {
          cursor = Math.max(0, cursor - duration());
        } else if (e.localName === 'forward') {
          cursor += duration();
        } else if (e.localName === 'note') {
          // What the note says, in one pass over its elements: a large score
          // has a hundred thousand notes.
          let grace = false;
          let chord = false;
          let cue = false;
          let pitch = null;
          let length = 0;
          let voice = '1';
          const ties = [];
          const tiedTypes = [];
          for (let c = e.firstElementChild; c; c = c.nextElementSibling) {
            switch (c.localName) {
              case 'grace': grace = true; break;
              case 'chord': chord = true; break;
              case 'cue': cue = true; break;
              case 'pitch': pitch = c; break;
              case 'duration': length = number(c.textContent.trim(), 0) / divisions; break;
              case 'voice': voice = c.textContent.trim() || '1'; break;
              case 'tie': ties.push(c.getAttribute('type')); break;
              case 'notations':
                for (let t = c.firstElementChild; t; t = t.nextElementSibling) {
                  if (t.localName === 'tied') tiedTypes.push(t.getAttribute('type'));
                }
                break;
              default:
            }
          }
          const at = chord ? chordStart : cursor;
          if (!chord) {
            chordStart = cursor;
            if (!grace) cursor += length;
          }
          reached = Math.max(reached, cursor);
          if (!pitch || cue) continue;
          let step = null;
          let alter = 0;
          let octave = 4;
          for (let c = pitch.firstElementChild; c; c = c.nextElementSibling) {
            if (c.localName === 'step') step = c.textContent.trim();
            else if (c.localName === 'alter') alter = number(c.textContent.trim(), 0);
            else if (c.localName === 'octave') octave = number(c.textContent.trim(), 4);
          }
          if (!Number.isInteger(alter)) {
            microtones++;
            continue;
          }
          const key = (octave + 1) * 12 + (steps[step] ?? 0) + alter + transpose;
          if (ties.length === 0) ties.push(...tiedTypes);
          const end = start + at + (grace ? 0 : length);
          // A tie joins notes of one voice.
          const tie = `${voice} ${key}`;
          const continued = ties.includes('stop') ? tied.get(tie) : undefined;
          if (continued) {
            continued.end = Math.max(continued.end, end);
            if (!ties.includes('start')) tied.delete(tie);
            continue;
          }
          let order = null;
          if (grace) {
            const slot = `${voice} ${at}`;
            if (!chord) graces.set(slot, (graces.get(slot) ?? -1) + 1);
            order = graces.get(slot) ?? 0;
          }
          const note = {
            part: p, voice, time: start + at, end, grace: order, key, pc: ((key % 12) + 12) % 12,
            measure: measureNumber, beat: 1 + (at * beatType) / 4, at: e,
          };
          if (ties.includes('start')) tied.set(tie, note);
          notes.push(note);
        }
      }
      start += reached;
    }
  }
  const identification = child(root, 'identification');
  const composer = children(identification, 'creator').find((c) => c.getAttribute('type') === 'composer');
  return {
    format, title: text(child(root, 'work'), 'work-title') || text(root, 'movement-title') || '',
    composer: composer?.textContent.trim() ?? '', parts: names, measures: starts, notes, microtones, source: document,
  };
}

// ---- .mxl: a zip whose META-INF/container.xml names the score

async function scoreInZip(bytes) {
  const data = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const damaged = () => fail('El archivo .mxl está dañado o incompleto: no se puede leer.');
  // The end of the central directory, from the end (after a comment, if any).
  let end = -1;
  for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 22 - 0xffff); i--) {
    if (data.getUint32(i, true) === 0x06054b50) {
      end = i;
      break;
    }
  }
  if (end < 0) damaged();
  const count = data.getUint16(end + 10, true);
  let at = data.getUint32(end + 16, true);
  const entries = new Map();
  for (let k = 0; k < count; k++) {
    if (at + 46 > bytes.length || data.getUint32(at, true) !== 0x02014b50) damaged();
    const nameLength = data.getUint16(at + 28, true);
    const entry = {
      method: data.getUint16(at + 10, true),
      packed: data.getUint32(at + 20, true),
      size: data.getUint32(at + 24, true),
      offset: data.getUint32(at + 42, true),
    };
    entries.set(new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength)), entry);
    at += 46 + nameLength + data.getUint16(at + 30, true) + data.getUint16(at + 32, true);
  }
  const inflate = async (name) => {
    const entry = entries.get(name);
    if (!entry) damaged();
    if (entry.size > LARGEST) fail('La partitura comprimida ocuparía más de 100 MB al descomprimirla: no se lee.');
    const local = entry.offset;
    if (local + 30 > bytes.length || data.getUint32(local, true) !== 0x04034b50) damaged();
    const from = local + 30 + data.getUint16(local + 26, true) + data.getUint16(local + 28, true);
    if (from + entry.packed > bytes.length) damaged();
    const packed = bytes.subarray(from, from + entry.packed);
    if (entry.method === 0) return packed;
    if (entry.method !== 8) damaged();
    // Inflated a part at a time, and stopped past the limit whatever the
    // directory says the size is.
    const reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const parts = [];
    let total = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        total += value.length;
        if (total > LARGEST) {
          reader.cancel().catch(() => {});
          fail('La partitura comprimida ocuparía más de 100 MB al descomprimirla: no se lee.');
        }
        parts.push(value);
      }
    } catch (error) {
      if (error instanceof ScoreError) throw error;
      damaged();
    }
    const out = new Uint8Array(total);
    let offset = 0;
    for (const part of parts) {
      out.set(part, offset);
      offset += part.length;
    }
    return out;
  };
  const container = await parseXml(await inflate('META-INF/container.xml'));
  const rootfile = [...container.getElementsByTagName('rootfile')].find((r) => {
    const type = r.getAttribute('media-type');
    return !type || type.includes('musicxml');
  });
  if (!rootfile) fail('El archivo .mxl no dice dónde está la partitura.');
  return inflate(rootfile.getAttribute('full-path'));
}

// ---- Standard MIDI Files

function readMidi(bytes) {
  const data = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const incomplete = (track) =>
    fail(`El archivo MIDI está incompleto o dañado${track === undefined ? '' : ` (pista ${track + 1})`}.`);
  if (bytes.length < 14) incomplete();
  const format = data.getUint16(8);
  const division = data.getUint16(12);
  if (format > 1) fail('Es un archivo MIDI de formato 2 (pistas independientes), que esta página no lee.');
  // Ticks per quarter note; a division in SMPTE frames is read as if a
  // quarter note lasted half a second.
  const perQuarter = division & 0x8000 ? ((256 - (division >> 8)) * (division & 0xff)) / 2 : division;
  if (perQuarter === 0) incomplete();
  const chunks = [];
  const tracks = [];
  for (let at = 8 + data.getUint32(4); at < bytes.length;) {
    if (at + 8 > bytes.length) incomplete(tracks.length);
    const length = data.getUint32(at + 4);
    const type = String.fromCharCode(...bytes.subarray(at, at + 4));
    if (at + 8 + length > bytes.length) incomplete(tracks.length);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'MTrk') {
      const events = readTrack(body, () => incomplete(tracks.length));
      tracks.push(events);
      chunks.push({ track: events });
    } else {
      chunks.push({ raw: bytes.subarray(at, at + 8 + length) });
    }
    at += 8 + length;
  }
  if (tracks.length === 0) incomplete();
  // The time signatures of every track, for the measures.
  const signatures = tracks.flat().filter((e) => e.meta === 0x58 && e.data.length >= 2)
    .map((e) => ({ tick: e.tick, beats: e.data[0] || 4, beatType: 2 ** e.data[1] }))
    .sort((a, b) => a.tick - b.tick);
  const place = measures(signatures, perQuarter);
  const notes = [];
  const names = [];
  const partOfTrack = [];
  tracks.forEach((events, t) => {
    const sounding = events.filter((e) => e.status >> 4 === 0x9 && (e.status & 0xf) !== 9 && e.data[1] > 0);
    if (sounding.length === 0) return;
    const named = events.find((e) => e.meta === 0x03);
    const part = names.length;
    partOfTrack[t] = part;
    names.push((named && new TextDecoder('latin1').decode(named.data).trim()) || `Pista ${t + 1}`);
    // Each note ends at the first note-off of its key and channel after it
    // (a note-on of velocity 0 is one); one never ended, where it starts.
    const ends = new Map();
    const open = new Map();
    for (const e of events) {
      const kind = e.status >> 4;
      if (kind !== 0x8 && kind !== 0x9) continue;
      const key = `${e.status & 0xf} ${e.data[0]}`;
      if (kind === 0x9 && e.data[1] > 0) {
        if (!open.has(key)) open.set(key, []);
        open.get(key).push(e);
      } else {
        for (const on of open.get(key) ?? []) ends.set(on, e.tick);
        open.delete(key);
      }
    }
    for (const e of sounding) {
      const { measure, beat } = place(e.tick);
      notes.push({
        part, voice: String((e.status & 0xf) + 1), time: e.tick / perQuarter, end: (ends.get(e) ?? e.tick) / perQuarter,
        grace: null, key: e.data[0], pc: e.data[0] % 12, measure: String(measure), beat, at: { track: t, event: e },
      });
    }
  });
  const title = tracks[0]?.find((e) => e.meta === 0x03 && partOfTrack[0] === undefined);
  const last = Math.max(0, ...notes.map((n) => n.end * perQuarter));
  return {
    format: 'midi', title: title ? new TextDecoder('latin1').decode(title.data).trim() : '', composer: '',
    parts: names, measures: place.starts(last), notes, microtones: 0, source: { header: bytes.subarray(0, 8 + data.getUint32(4)), chunks },
  };
}

// A track's events, each { tick, status, data } with the status byte always
// given (running status undone); meta events also have `meta`, their type.
function readTrack(body, incomplete) {
  const events = [];
  let at = 0;
  let tick = 0;
  let running = 0;
  const variable = () => {
    let value = 0;
    for (let k = 0; k < 4; k++) {
      if (at >= body.length) incomplete();
      const byte = body[at++];
      value = value * 128 + (byte & 0x7f);
      if (!(byte & 0x80)) return value;
    }
    return incomplete();
  };
  const take = (length) => {
    if (at + length > body.length) incomplete();
    at += length;
    return body.subarray(at - length, at);
  };
  while (at < body.length) {
    tick += variable();
    if (at >= body.length) incomplete();
    let status = body[at];
    if (status & 0x80) at++;
    else if (running) status = running;
    else incomplete();
    if (status === 0xff) {
      const meta = take(1)[0];
      events.push({ tick, status, meta, data: take(variable()) });
      if (meta === 0x2f) break;
    } else if (status === 0xf0 || status === 0xf7) {
      events.push({ tick, status, data: take(variable()) });
    } else if (status >= 0x80 && status < 0xf0) {
      running = status;
      events.push({ tick, status, data: take(status >> 4 === 0xc || status >> 4 === 0xd ? 1 : 2) });
    } else {
      incomplete();
    }
  }
  return events;
}

// The measure, from 1, and the beat in it of a tick, from the time
// signatures (4/4 until the first); a signature that comes mid-measure
// begins a measure there.
function measures(signatures, perQuarter) {
  const spans = [{ tick: 0, measure: 1, beats: 4, beatType: 4 }];
  for (const s of signatures) {
    const last = spans.at(-1);
    const length = (last.beats * 4 * perQuarter) / last.beatType;
    const measure = last.measure + Math.ceil((s.tick - last.tick) / length - 1e-9);
    if (s.tick === last.tick) spans.pop();
    spans.push({ tick: s.tick, measure: s.tick === last.tick ? last.measure : measure, beats: s.beats, beatType: s.beatType });
  }
  const place = (tick) => {
    let span = spans[0];
    for (const s of spans) if (s.tick <= tick) span = s;
    const length = (span.beats * 4 * perQuarter) / span.beatType;
    const within = Math.floor((tick - span.tick) / length + 1e-9);
    const offset = tick - span.tick - within * length;
    return { measure: span.measure + within, beat: 1 + (offset * span.beatType) / (4 * perQuarter) };
  };
  // Where each measure begins, in quarters, up to `last`, a tick.
  place.starts = (last) => {
    const list = [];
    spans.forEach((span, k) => {
      const length = (span.beats * 4 * perQuarter) / span.beatType;
      const until = spans[k + 1]?.tick ?? Math.max(last, span.tick + 1);
      for (let m = 0; span.tick + m * length < until - 1e-9; m++) {
        list.push({ number: String(span.measure + m), time: (span.tick + m * length) / perQuarter });
      }
    });
    return list;
  };
  return place;
}

// ---- The score given back, marked

// The score read by readScore with, for each mark { label, notes: [{ note,
// order }] } (notes as readScore gave them, in the mark's order): for
// MusicXML, the label as words above its first note and the order numbers
// as a lyric line of its own under its notes; for MIDI, a marker with the
// label at its first note, in that note's track. Nothing else changes.
// Returns { bytes, extension }.
export function markScore(score, marks) {
  return score.format === 'midi' ? markMidi(score, marks) : markXml(score, marks);
}

function markXml(score, marks) {
  const xml = new XMLSerializer().serializeToString(markedDocument(score, marks));
  const declared = xml.startsWith('<?xml') ? xml : `<?xml version="1.0" encoding="UTF-8"?>\n${xml}`;
  return { bytes: new TextEncoder().encode(declared), extension: 'musicxml' };
}

// The MusicXML score, marked, for drawing: each note's element has the id
// `nota-i`, i its place in score.notes (a note tied on, its first element's).
// `pause()` is awaited between the marked copy and its text, so that the
// page goes on meanwhile.
export async function drawingXml(score, marks, pause = async () => {}) {
  const ids = new Map(score.notes.map((note, i) => [note.at, `nota-${i}`]));
  const document = markedDocument(score, marks, {
    each: (original, copy) => {
      if (ids.has(original)) copy.setAttribute('id', ids.get(original));
    },
    chords: true,
  });
  await pause();
  return new XMLSerializer().serializeToString(document);
}

// A copy of the score's document with the marks; `each(original, copy)`
// is called for every note element. With `chords`, a chord's numbers are
// one lyric, under its first note marked ("4·5·6"): an engraver draws a
// chord's lyrics at one place, one over the other.
function markedDocument(score, marks, { each = () => {}, chords = false } = {}) {
  const document = score.source.cloneNode(true);
  // The clone's notes, in the order the original's are found.
  const originals = [...score.source.getElementsByTagName('note')];
  const copies = [...document.getElementsByTagName('note')];
  const copyOf = new Map(originals.map((note, i) => [note, copies[i]]));
  originals.forEach((note, i) => each(note, copies[i]));
  const namespace = document.documentElement.namespaceURI;
  const make = (name, content) => {
    const e = document.createElementNS(namespace, name);
    if (content !== undefined) e.textContent = content;
    return e;
  };
  // Lyric lines after those the score already has.
  let line = 0;
  for (const lyric of document.getElementsByTagName('lyric')) line = Math.max(line, number(lyric.getAttribute('number'), 0));
  const linesOf = new Map();
  marks.forEach((mark, k) => {
    const elements = mark.notes.map(({ note }) => copyOf.get(note.at));
    // The first line that none of its notes has yet.
    let own = 1;
    while (elements.some((e) => linesOf.get(e)?.has(own))) own++;
    for (const e of elements) {
      if (!linesOf.has(e)) linesOf.set(e, new Set());
      linesOf.get(e).add(own);
    }
    const headOf = (e) => {
      let head = e;
      while (child(head, 'chord') && head.previousElementSibling?.localName === 'note') head = head.previousElementSibling;
      return head;
    };
    // Above the first note, before its chord's first note.
    const first = headOf(elements[0]);
    const direction = make('direction');
    direction.setAttribute('placement', 'above');
    direction.setAttribute('id', `serie-${k + 1}`);
    const type = make('direction-type');
    type.append(make('words', mark.label));
    direction.append(type);
    if (child(first, 'voice')) direction.append(make('voice', text(first, 'voice')));
    if (child(first, 'staff')) direction.append(make('staff', text(first, 'staff')));
    first.before(direction);
    // Each number's note, or each chord's numbers and its first note.
    const numbers = new Map();
    mark.notes.forEach(({ order }, i) => {
      // A note that a near statement has too many has no number.
      if (order === null) return;
      const key = chords ? headOf(elements[i]) : elements[i];
      const at = numbers.get(key);
      if (!at) numbers.set(key, { element: elements[i], orders: [order] });
      else {
        at.orders.push(order);
        if (elements[i].compareDocumentPosition(at.element) & Node.DOCUMENT_POSITION_FOLLOWING) at.element = elements[i];
      }
    });
    for (const { element, orders } of numbers.values()) {
      const lyric = make('lyric');
      lyric.setAttribute('number', String(line + own));
      lyric.setAttribute('name', 'serie');
      lyric.setAttribute('placement', 'below');
      lyric.append(make('syllabic', 'single'), make('text', orders.sort((a, b) => a - b).join('·')));
      const after = child(element, 'play') ?? child(element, 'listen');
      if (after) after.before(lyric);
      else element.append(lyric);
    }
  });
  return document;
}

function markMidi(score, marks) {
  const markers = new Map();
  for (const mark of marks) {
    const { track, event } = mark.notes[0].note.at;
    if (!markers.has(track)) markers.set(track, []);
    markers.get(track).push({ before: event, label: mark.label });
  }
  const out = [score.source.header];
  let track = 0;
  for (const chunk of score.source.chunks) {
    if (chunk.raw) {
      out.push(chunk.raw);
      continue;
    }
    const added = markers.get(track++) ?? [];
    const body = [];
    let tick = 0;
    const write = (at, bytes) => {
      body.push(variableLength(at - tick), bytes);
      tick = at;
    };
    for (const event of chunk.track) {
      for (const { label } of added.filter((m) => m.before === event)) {
        const text = new TextEncoder().encode(label);
        write(event.tick, Uint8Array.of(0xff, 0x06, ...variableLength(text.length), ...text));
      }
      const head = event.status === 0xff ? [0xff, event.meta, ...variableLength(event.data.length)]
        : event.status === 0xf0 || event.status === 0xf7 ? [event.status, ...variableLength(event.data.length)]
          : [event.status];
      write(event.tick, Uint8Array.of(...head, ...event.data));
    }
    const length = body.reduce((sum, b) => sum + b.length, 0);
    out.push(Uint8Array.of(0x4d, 0x54, 0x72, 0x6b, length >>> 24, (length >> 16) & 0xff, (length >> 8) & 0xff, length & 0xff), ...body);
  }
  const total = out.reduce((sum, b) => sum + b.length, 0);
  const bytes = new Uint8Array(total);
  let offset = 0;
  for (const b of out) {
    bytes.set(b, offset);
    offset += b.length;
  }
  return { bytes, extension: 'mid' };
}

function variableLength(value) {
  const bytes = [value & 0x7f];
  for (value = Math.floor(value / 128); value > 0; value = Math.floor(value / 128)) bytes.unshift((value & 0x7f) | 0x80);
  return Uint8Array.from(bytes);
}
