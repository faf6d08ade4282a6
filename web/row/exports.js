// The labelled matrix as files and text to take elsewhere: aligned text, CSV,
// a Standard MIDI File and a MusicXML score of the 48 forms.

import { spell, withFlats } from './spelling.js';

// The table as the page shows it, line by line: a first line of the I labels,
// the twelve lines of the matrix between their P and R labels, a last line of
// the RI labels; each cell a string.
function grid(view) {
  const labels = (kind) => view.forms.filter((form) => form.kind === kind).map((form) => form.label);
  const [ps, rs] = [labels('P'), labels('R')];
  return [
    ['', ...labels('I'), ''],
    ...view.lines.map((line, i) => [ps[i], ...line.map(view.name), rs[i]]),
    ['', ...labels('RI'), ''],
  ];
}

function heading(view) {
  const numbering = view.numbering === 'do' ? '0 = Do' : '0 = primera nota';
  return `Serie: ${view.row.join(' ')}\nNumeración: ${numbering}\n`;
}

// Aligned text, for a message or a document in a monospaced font.
export function matrixText(view) {
  const rows = grid(view);
  const width = Math.max(...rows.flat().map((cell) => cell.length));
  const lines = rows.map((row) => row.map((cell) => cell.padStart(width)).join(' ').trimEnd());
  return `${heading(view)}\n${lines.join('\n')}\n`;
}

// `bytes` downloaded as a file `name` of `type`, as a link clicked does.
export function saveFile(bytes, type, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type }));
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 0);
}

// Rows of cells as CSV (RFC 4180: comma-separated, CRLF line ends), with a
// byte order mark so that spreadsheets take the note names as UTF-8.
export function csv(rows) {
  const quote = (cell) => (/[",\r\n]/.test(cell) ? `"${cell.replaceAll('"', '""')}"` : cell);
  return `\uFEFF${rows.map((row) => row.map(quote).join(',')).join('\r\n')}\r\n`;
}

export function matrixCsv(view) {
  return csv(grid(view));
}

// The forms in the order the files give them: the row as typed first (the
// matrix's first line), then the other P forms down the matrix, the R forms,
// the I forms and the RI forms; each with its MIDI notes.
export function formsInOrder(view) {
  return view.forms.map((form) => ({ label: form.label, keys: form.notes.map((e) => 60 + view.pitch(e)) }));
}

// A Standard MIDI File (format 0): the 48 forms one after another, a quarter
// note each at `perMinute`, each form after a marker that holds its label.
export function matrixMidi(view, perMinute) {
  const perQuarter = 480;
  const track = [];
  // A delta time, or any length, as a variable-length quantity.
  const quantity = (n) => {
    const bytes = [n & 0x7f];
    while ((n >>= 7) > 0) bytes.unshift((n & 0x7f) | 0x80);
    return bytes;
  };
  const meta = (type, data) => track.push(0, 0xff, type, ...quantity(data.length), ...data);
  const ascii = (text) => [...text].map((c) => c.charCodeAt(0));
  const tempo = Math.round(60e6 / perMinute);
  meta(0x03, ascii(`dodeca ${view.row.join(' ')}`));
  meta(0x51, [tempo >> 16, (tempo >> 8) & 0xff, tempo & 0xff]);
  // 12/4: a form a bar.
  meta(0x58, [12, 2, 24, 8]);
  for (const form of formsInOrder(view)) {
    meta(0x06, ascii(form.label));
    for (const key of form.keys) {
      track.push(0, 0x90, key, 80);
      track.push(...quantity(perQuarter), 0x80, key, 0);
    }
  }
  meta(0x2f, []);
  const u32 = (n) => [n >>> 24, (n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff];
  return new Uint8Array([
    ...ascii('MThd'), ...u32(6), 0, 0, 0, 1, perQuarter >> 8, perQuarter & 0xff,
    ...ascii('MTrk'), ...u32(track.length), ...track,
  ]);
}

// A MusicXML score (partwise, 4.0): one measure a form, its twelve notes as
// quarter notes, its label in words above it, spelled as the staff spells it.
export function matrixMusicXml(view) {
  const flat = withFlats(view.notation);
  const measures = formsInOrder(view).map((form, m) => {
    const notes = spell(form.keys, flat).map(({ step, alter, octave, accidental }) =>
      `      <note><pitch><step>${step}</step>${alter ? `<alter>${alter}</alter>` : ''}<octave>${octave}</octave></pitch>` +
        `<duration>1</duration><type>quarter</type>${accidental ? `<accidental>${accidental}</accidental>` : ''}</note>\n`);
    const attributes = m > 0 ? '' : '      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>' +
      '<time><beats>12</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>\n';
    return `    <measure number="${m + 1}">\n${attributes}` +
      `      <direction placement="above"><direction-type><words>${form.label}</words></direction-type></direction>\n` +
      `${notes.join('')}    </measure>\n`;
  });
  return `<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 4.0 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">
<score-partwise version="4.0">
  <work><work-title>Serie ${view.row.join(' ')}</work-title></work>
  <identification><encoding><software>dodeca</software></encoding></identification>
  <part-list><score-part id="P1"><part-name>Serie</part-name></score-part></part-list>
  <part id="P1">
${measures.join('')}  </part>
</score-partwise>
`;
}
