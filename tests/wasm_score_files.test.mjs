// The WebAssembly module's readScore(bytes) and markScore(bytes, marks,
// drawing), under node, against the same readers built natively
// (tests/score_files_dump.cc), on the test scores in every format and on
// files that cannot be read:
//   node --test tests/wasm_score_files.test.mjs   (after scripts/web-check's builds)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { canon, container, midiFile, musicXml, mxl, serialScore, study, studyMidi, wovenTexture, zipOf } from './web/scores.mjs';
import { loadDodeca } from './wasm_module.mjs';

const root = path.resolve(import.meta.dirname, '..');
const program = path.resolve(process.env.DODECA_SCORES ?? path.join(root, 'build-web/dodeca_scores.js'));
const dump = path.join(root, 'build/tests/score_files_dump');
const dodeca = await loadDodeca(program);
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dodeca-scores-'));
process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));

const row = [0, 11, 7, 8, 3, 1, 2, 10, 6, 5, 4, 9];
const xml = musicXml(study(row));
const midi = studyMidi(row);
// A MIDI file whose first track says it is longer than the file.
const lying = Buffer.from(midi);
lying.writeUInt32BE(lying.readUInt32BE(18) + 1000, 18);

const files = {
  'the study': xml,
  'the study timewise': musicXml({ ...study(row), timewise: true }),
  'the study in UTF-16': Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(xml.replace('UTF-8', 'UTF-16'), 'utf16le')]),
  'the study as .mxl': mxl(xml),
  'the study as MIDI': midi,
  'the double canon': musicXml(canon(row).score),
  'a serial score laid out': serialScore(row, 48, 3),
  'a woven texture': wovenTexture(row, 6).xml,
  'MIDI of format 0': midiFile({ format: 0, tracks: [{ name: 'Flauta', events: [{ tick: 0, channel: 1, key: 60, length: 480 }, { tick: 480, channel: 2, key: 62, length: 240 }] }] }),
  'empty': '',
  'cut in the middle of a note': xml.slice(0, xml.indexOf('<note>', xml.length / 2) + 20),
  'entities declared': xml.replace('.dtd">', '.dtd" [<!ENTITY a "b">]>'),
  'XML that is no score': '<?xml version="1.0"?><html><body/></html>',
  'MIDI whose track length lies': lying,
  'MIDI of format 2': midiFile({ format: 2, tracks: [{ events: [{ tick: 0, channel: 1, key: 60, length: 480 }] }] }),
  '.mxl naming a file not there': zipOf([{ name: 'META-INF/container.xml', data: container('missing.musicxml') }, { name: 'score.musicxml', data: Buffer.from(xml) }]),
  'no notes': musicXml({ parts: [{ name: 'Piano', measures: [[{ rest: true, dur: 4 }]] }] }),
  'neither MusicXML nor MIDI': 'Do Re Mi',
};

// What the module gives, from the native reading: the texts, and the
// numbers as they are.
function expected(native) {
  if (native.fault) return native;
  const { texts, notes, measures } = native;
  return { ...texts, notes: new Float64Array(notes), measures: new Float64Array(measures) };
}

const native = (...args) => {
  const run = spawnSync(dump, args, { maxBuffer: 1 << 28 });
  assert.equal(run.status, 0, String(run.stderr));
  return run.stdout;
};

for (const [name, content] of Object.entries(files)) {
  const file = path.join(dir, name.replace(/\W+/g, '-'));
  fs.writeFileSync(file, content);
  const bytes = new Uint8Array(fs.readFileSync(file));
  test(`${name}: read as natively`, () => {
    assert.deepEqual(dodeca.readScore(bytes), expected(JSON.parse(native('read', file))));
  });
}

test('the faults each file that cannot be read gives', () => {
  const fault = (name) => dodeca.readScore(new Uint8Array(Buffer.from(files[name]))).fault;
  assert.deepEqual(Object.keys(files).slice(9).map(fault),
    ['empty', 'malformed', 'entities', 'not-musicxml', 'midi-damaged', 'midi-format-2', 'mxl-damaged', 'no-notes', 'unknown']);
});

test('marked, for a file and for drawing, as natively', () => {
  for (const name of ['the study', 'the study in UTF-16', 'the study as .mxl', 'the study as MIDI', 'the double canon']) {
    const file = path.join(dir, name.replace(/\W+/g, '-'));
    const bytes = new Uint8Array(fs.readFileSync(file));
    const count = dodeca.readScore(bytes).notes.length / 8;
    const marks = [];
    for (let first = 0; first + 12 <= count; first += 12) {
      marks.push({ label: `serie ${marks.length + 1}`, notes: Array.from({ length: 12 }, (_, k) => ({ note: first + k, order: k + 1 })) });
    }
    for (const use of ['file', 'drawing']) {
      assert.deepEqual(Buffer.from(dodeca.markScore(bytes, marks, use === 'drawing')), native('mark', file, '12', use), `${name}, ${use}`);
    }
  }
});
