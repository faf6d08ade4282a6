// The module that finds a row in a score, loaded when a score is first
// opened: the statements of a row's forms in lines of music and the row
// they suggest, and the rows woven through a texture and the row they
// suggest, as the README describes them. Anything else than what they take
// is refused with an exception, never answered.

// A row in a piece of music. A line is an array of events in time order, an
// event an array of the pitch classes that begin together (0 = Do).
// findStatements(row, lines) gives where the forms of `row` are stated and
// nearly stated: { statements: [{ line, first, last, op, n }], near: [{ line,
// first, last, op, n, kind, position, pc }] }; proposeRow(lines) the row
// the lines most likely state, or null. Anything else than arrays of
// integers 0 to 11 is refused with an exception, never answered.
// The set of an event's pitch classes, bit p for p.
function eventSet(name, event) {
  if (!Array.isArray(event) && !ArrayBuffer.isView(event)) {
    throw new TypeError(name + ': an event must be an array, got ' + String(event));
  }
  var set = 0;
  for (var k = 0; k < event.length; k++) {
    var x = event[k];
    if (typeof x !== 'number' || !Number.isInteger(x)) {
      throw new TypeError(name + ': a pitch class must be an integer, got ' + String(x));
    }
    if (x < 0 || x > 11) throw new RangeError(name + ': a pitch class must be from 0 to 11, got ' + x);
    set |= 1 << x;
  }
  return set;
}

// The lines in the module's memory, an event a set: each line's length, then
// every set; handed to `use(sets, lengths, count, rowAt)` and freed after.
// Plain loops: a large score's lines hold hundreds of thousands of events.
function withLines(name, lines, use) {
  if (!Array.isArray(lines)) throw new TypeError(name + ': the lines must be an array, got ' + String(lines));
  var total = 0;
  lines.forEach(function (line) {
    if (!Array.isArray(line)) throw new TypeError(name + ': a line must be an array of events, got ' + String(line));
    total += line.length;
  });
  var sets = new Int32Array(total);
  var lengths = new Int32Array(lines.length);
  var at = 0;
  for (var i = 0; i < lines.length; i++) {
    lengths[i] = lines[i].length;
    for (var j = 0; j < lines[i].length; j++) sets[at++] = eventSet(name, lines[i][j]);
  }
  var setsAt = Module['_malloc'](4 * Math.max(1, total));
  var lengthsAt = Module['_malloc'](4 * Math.max(1, lines.length));
  var rowAt = Module['_malloc'](4 * 12);
  try {
    HEAP32.set(sets, setsAt >> 2);
    HEAP32.set(lengths, lengthsAt >> 2);
    return use(setsAt, lengthsAt, lines.length, rowAt);
  } finally {
    Module['_free'](setsAt);
    Module['_free'](lengthsAt);
    Module['_free'](rowAt);
  }
}

Module['findStatements'] = function (row, lines) {
  var notes = pitchClasses('findStatements', 'the row', row);
  if (notes.length !== 12 || new Set(notes).size !== 12) {
    throw new RangeError('findStatements: not a tone row (each of 0 to 11 once): ' + notes.join(' '));
  }
  return withLines('findStatements', lines, function (sets, lengths, count, rowAt) {
    HEAP32.set(notes, rowAt >> 2);
    return JSON.parse(UTF8ToString(Module['_dodeca_find_statements'](rowAt, sets, lengths, count)));
  });
};

Module['proposeRow'] = function (lines) {
  return withLines('proposeRow', lines, function (sets, lengths, count, rowAt) {
    if (!Module['_dodeca_propose_row'](sets, lengths, count, rowAt)) return null;
    return Array.from(HEAP32.subarray(rowAt >> 2, (rowAt >> 2) + 12));
  });
};

// Rows woven through a texture. `notes` is an array of { start, end, pc,
// part }: times in quarter notes, finite, the end not before the start (two
// within 1e-9 are the same moment); the pitch class 0 to 11 and the part any
// integer. findWovenStatements(row, notes) gives { statements: [{ op, n,
// notes }], left, unsearched } as the README describes it;
// proposeWovenRow(notes) a row, or null.
function withNotes(name, notes, use) {
  if (!Array.isArray(notes)) throw new TypeError(name + ': the notes must be an array, got ' + String(notes));
  var count = notes.length;
  var times = new Float64Array(2 * count);
  var pcs = new Int32Array(count);
  var parts = new Int32Array(count);
  for (var i = 0; i < count; i++) {
    var note = notes[i];
    if (note === null || typeof note !== 'object') throw new TypeError(name + ': a note must be an object, got ' + String(note));
    var start = note.start;
    var end = note.end;
    if (typeof start !== 'number' || typeof end !== 'number') {
      throw new TypeError(name + ': a note\'s start and end must be numbers, note ' + i);
    }
    // A billion quarter notes is some sixty years of music at 60 a minute.
    if (!Number.isFinite(start) || !Number.isFinite(end) || Math.abs(start) > 1e9 || Math.abs(end) > 1e9) {
      throw new RangeError(name + ': a note\'s times must be finite and within 1e9 quarter notes, note ' + i);
    }
    if (end < start) throw new RangeError(name + ': a note cannot end before it starts, note ' + i);
    if (typeof note.pc !== 'number' || !Number.isInteger(note.pc)) {
      throw new TypeError(name + ': a pitch class must be an integer, note ' + i);
    }
    if (note.pc < 0 || note.pc > 11) throw new RangeError(name + ': a pitch class must be from 0 to 11, got ' + note.pc);
    if (typeof note.part !== 'number' || !Number.isInteger(note.part)) {
      throw new TypeError(name + ': a part must be an integer, note ' + i);
    }
    if ((note.part | 0) !== note.part) throw new RangeError(name + ': a part must be a 32-bit integer, note ' + i);
    times[2 * i] = start;
    times[2 * i + 1] = end;
    pcs[i] = note.pc;
    parts[i] = note.part;
  }
  var timesAt = Module['_malloc'](8 * Math.max(1, 2 * count));
  var pcsAt = Module['_malloc'](4 * Math.max(1, count));
  var partsAt = Module['_malloc'](4 * Math.max(1, count));
  var rowAt = Module['_malloc'](4 * 12);
  try {
    HEAPF64.set(times, timesAt >> 3);
    HEAP32.set(pcs, pcsAt >> 2);
    HEAP32.set(parts, partsAt >> 2);
    return use(timesAt, pcsAt, partsAt, count, rowAt);
  } finally {
    Module['_free'](timesAt);
    Module['_free'](pcsAt);
    Module['_free'](partsAt);
    Module['_free'](rowAt);
  }
}

Module['findWovenStatements'] = function (row, notes) {
  var pitches = pitchClasses('findWovenStatements', 'the row', row);
  if (pitches.length !== 12 || new Set(pitches).size !== 12) {
    throw new RangeError('findWovenStatements: not a tone row (each of 0 to 11 once): ' + pitches.join(' '));
  }
  return withNotes('findWovenStatements', notes, function (times, pcs, parts, count, rowAt) {
    HEAP32.set(pitches, rowAt >> 2);
    var found = JSON.parse(UTF8ToString(Module['_dodeca_find_woven_statements'](rowAt, times, pcs, parts, count)));
    // The spans come in the core's ticks, 11,531,520 a quarter note.
    found.unsearched = found.unsearched.map(function (span) {
      return { from: span.from / 11531520, to: span.to / 11531520 };
    });
    return found;
  });
};

Module['proposeWovenRow'] = function (notes) {
  return withNotes('proposeWovenRow', notes, function (times, pcs, parts, count, rowAt) {
    if (!Module['_dodeca_propose_woven_row'](times, pcs, parts, count, rowAt)) return null;
    return Array.from(HEAP32.subarray(rowAt >> 2, (rowAt >> 2) + 12));
  });
};

