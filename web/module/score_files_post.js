// A score file read by the core's readers, and given back marked.
// readScore(bytes) gives { format, title, composer, parts, voices,
// measureNumbers, microtones, notes, measures }: format 'musicxml', 'mxl' or
// 'midi'; parts their names ('' for none), and for MIDI partTracks, each
// part's track from 0; notes a Float64Array of eight
// numbers a note (part, voice, start, end, grace, key, measure, beat: voice
// and measure indices into voices and measureNumbers, times in quarter
// notes, grace a grace note's place among those before the same moment or
// -1, key the sounding MIDI number) and measures one of two a measure
// (its number's index, where it begins). A file that cannot be read gives
// { fault, detail }, fault one of the names below.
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
    texts.notes = HEAPF64.slice(answer[3] >> 3, (answer[3] >> 3) + 8 * answer[4]);
    texts.measures = HEAPF64.slice(answer[5] >> 3, (answer[5] >> 3) + 2 * answer[6]);
    return texts;
  });
};

Module['markScore'] = function (bytes, marks, drawing) {
  var labels = [];
  var notes = [];
  marks.forEach(function (mark) {
    labels.push(mark.label);
    notes.push(mark.notes.length);
    mark.notes.forEach(function (n) {
      notes.push(n.note, n.order === null ? 0 : n.order);
    });
  });
  var text = new TextEncoder().encode(labels.map(function (l) { return l + '\0'; }).join(''));
  return withBytes(bytes, function (at) {
    var labelsAt = Module['_malloc'](Math.max(1, text.length));
    var notesAt = Module['_malloc'](4 * Math.max(1, notes.length));
    try {
      HEAPU8.set(text, labelsAt);
      HEAP32.set(notes, notesAt >> 2);
      var answerAt = Module['_dodeca_mark_score'](at, bytes.length, labelsAt, notesAt, marks.length, drawing ? 1 : 0) >> 2;
      var out = HEAP32[answerAt];
      return HEAPU8.slice(out, out + HEAP32[answerAt + 1]);
    } finally {
      Module['_free'](labelsAt);
      Module['_free'](notesAt);
    }
  });
};
