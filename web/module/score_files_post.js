// A score file read by the core's readers, and given back marked.
// readScore(bytes) gives { format, title, composer, parts, measures, notes,
// microtones }: format 'musicxml', 'mxl' or 'midi'; parts their names (''
// for none); measures [{ number, time }] where each measure begins; notes
// [{ part, voice, time, end, grace, key, pc, measure, beat }] (times in
// quarter notes, grace a grace note's place among those before the same
// moment, else null; key the sounding MIDI number). A file that cannot be
// read gives { fault, detail }, fault one of the names below.
// markScore(bytes, marks, drawing) gives the file with marks [{ label,
// notes: [{ note, order }] }] (note an index into the notes, order its
// number in the statement, null for none) as bytes: MusicXML, or MIDI.
var scoreFaults = ['', 'empty', 'too-large', 'unknown', 'no-notes', 'malformed', 'entities', 'not-musicxml',
  'mxl-damaged', 'mxl-too-large', 'mxl-no-score', 'midi-damaged', 'midi-format-2'];

function withBytes(bytes, use) {
  if (!(bytes instanceof Uint8Array)) throw new TypeError('the file must be a Uint8Array');
  var at = Module['_malloc'](Math.max(1, bytes.length));
  if (!at) throw new RangeError('no memory for a file of ' + bytes.length + ' bytes');
  try {
    HEAPU8.set(bytes, at);
    return use(at);
  } finally {
    Module['_free'](at);
  }
}

Module['readScore'] = function (bytes) {
  return withBytes(bytes, function (at) {
    var answerAt = Module['_dodeca_read_score'](at, bytes.length) >> 2;
    var answer = Array.from(HEAP32.subarray(answerAt, answerAt + 7));
    if (answer[0] !== 0) return { fault: scoreFaults[answer[0]], detail: answer[1] };
    var texts = JSON.parse(UTF8ToString(answer[2]));
    var fields = HEAPF64.subarray(answer[3] >> 3, (answer[3] >> 3) + 8 * answer[4]);
    var notes = new Array(answer[4]);
    for (var i = 0, f = 0; i < notes.length; i++, f += 8) {
      var key = fields[f + 5];
      notes[i] = {
        part: fields[f], voice: texts.voices[fields[f + 1]], time: fields[f + 2], end: fields[f + 3],
        grace: fields[f + 4] < 0 ? null : fields[f + 4], key: key, pc: ((key % 12) + 12) % 12,
        measure: texts.measureNumbers[fields[f + 6]], beat: fields[f + 7],
      };
    }
    var starts = HEAPF64.subarray(answer[5] >> 3, (answer[5] >> 3) + 2 * answer[6]);
    var measures = new Array(answer[6]);
    for (var m = 0; m < measures.length; m++) {
      measures[m] = { number: texts.measureNumbers[starts[2 * m]], time: starts[2 * m + 1] };
    }
    return {
      format: texts.format, title: texts.title, composer: texts.composer, parts: texts.parts,
      measures: measures, notes: notes, microtones: texts.microtones,
    };
  });
};

Module['markScore'] = function (bytes, marks, drawing) {
  var labels = [];
  var spec = [];
  marks.forEach(function (mark) {
    labels.push(mark.label);
    spec.push(mark.notes.length);
    mark.notes.forEach(function (n) {
      spec.push(n.note, n.order === null ? 0 : n.order);
    });
  });
  var text = new TextEncoder().encode(labels.map(function (l) { return l + '\0'; }).join(''));
  return withBytes(bytes, function (at) {
    var labelsAt = Module['_malloc'](Math.max(1, text.length));
    var specAt = Module['_malloc'](4 * Math.max(1, spec.length));
    try {
      HEAPU8.set(text, labelsAt);
      HEAP32.set(spec, specAt >> 2);
      var answerAt = Module['_dodeca_mark_score'](at, bytes.length, labelsAt, specAt, marks.length, drawing ? 1 : 0) >> 2;
      var out = HEAP32[answerAt];
      return HEAPU8.slice(out, out + HEAP32[answerAt + 1]);
    } finally {
      Module['_free'](labelsAt);
      Module['_free'](specAt);
    }
  });
};
