// Scores written for the tests from plain descriptions, as MusicXML (partwise
// or timewise), compressed MusicXML (.mxl, zipped by Debian's zip) and
// Standard MIDI Files; and the notes they sound, worked out here from the
// same descriptions, to hold what the page reads against.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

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
function item(n, divisions) {
  if (n.backup !== undefined) return `<backup><duration>${n.backup * divisions}</duration></backup>`;
  if (n.forward !== undefined) return `<forward><duration>${n.forward * divisions}</duration></forward>`;
  if (n.transpose !== undefined) return `<attributes><transpose><diatonic>0</diatonic><chromatic>${n.transpose}</chromatic></transpose></attributes>`;
  const types = (t) => (t === 'both' ? ['stop', 'start'] : t ? [t] : []);
  let xml = '<note>';
  if (n.grace) xml += '<grace slash="yes"/>';
  if (n.cue) xml += '<cue/>';
  if (n.chord) xml += '<chord/>';
  xml += n.rest ? '<rest/>' : n.unpitched ? '<unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched>' : pitch(n.key, n.alter);
  if (!n.grace) xml += `<duration>${(n.dur ?? 1) * divisions}</duration>`;
  for (const t of types(n.tie)) xml += `<tie type="${t}"/>`;
  xml += `<voice>${n.voice ?? 1}</voice><type>quarter</type>`;
  if (n.staff) xml += `<staff>${n.staff}</staff>`;
  const tied = [...types(n.tie), ...types(n.tied)].map((t) => `<tied type="${t}"/>`).join('');
  if (tied) xml += `<notations>${tied}</notations>`;
  return `${xml}</note>`;
}

// A score: { title, composer, parts: [{ name, transpose, measures: [[items]],
// numbers }], beats, beatType, divisions, timewise }.
export function musicXml(score) {
  const { parts, beats = 4, beatType = 4, divisions = 2, timewise = false } = score;
  const attributes = (part) => `<attributes><divisions>${divisions}</divisions><key><fifths>0</fifths></key>` +
    `<time><beats>${beats}</beats><beat-type>${beatType}</beat-type></time>` +
    `${part.staves ? `<staves>${part.staves}</staves>` : ''}<clef><sign>G</sign><line>2</line></clef>` +
    `${part.transpose ? `<transpose><diatonic>0</diatonic><chromatic>${part.transpose}</chromatic></transpose>` : ''}</attributes>`;
  const measureNumber = (part, m) => part.numbers?.[m] ?? String(m + 1);
  const content = (part, m) => (m === 0 ? attributes(part) : '') + part.measures[m].map((n) => item(n, divisions)).join('');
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
  return `${xml}</${root}>\n`;
}

// The same score as an .mxl: the MusicXML and its container, zipped.
export function mxl(xml, name = 'score.musicxml') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dodeca-mxl-'));
  try {
    fs.mkdirSync(path.join(dir, 'META-INF'));
    fs.writeFileSync(path.join(dir, 'META-INF/container.xml'), `<?xml version="1.0" encoding="UTF-8"?>
<container><rootfiles><rootfile full-path="${name}" media-type="application/vnd.recordare.musicxml+xml"/></rootfiles></container>\n`);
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
