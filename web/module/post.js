// Starts the program once the host is ready: main, run so that its reads can
// suspend it, then exit() with what main returned, as the C runtime would, so
// that what is still buffered is written and the host learns the status
// through its onExit(status) setting (or quit(status), where the host replaces
// the runtime's own way out).
Module['start'] = function () {
  return Module['ccall']('main', 'number', ['number', 'number'], [0, 0], { async: true })
    .then(function (status) {
      try {
        Module['_exit'](status);
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    });
};

// The analysis of a tone row, `row` twelve numbers: a plain object, as the
// README describes it. Anything but the twelve pitch classes 0 to 11, each
// once, is refused with an exception, never answered.
Module['analyse'] = function (row) {
  var notes = Array.isArray(row) || ArrayBuffer.isView(row) ? Array.from(row) : null;
  if (notes === null || notes.length !== 12 || !notes.every(function (x) { return (x | 0) === x; })) {
    throw new TypeError('analyse: the row must be an array of 12 integers, got ' + String(row));
  }
  var stack = stackSave();
  try {
    var address = stackAlloc(4 * 12);
    notes.forEach(function (note, j) { HEAP32[(address >> 2) + j] = note; });
    var json = Module['_dodeca_analyse'](address);
    if (!json) throw new RangeError('analyse: not a tone row (each of 0 to 11 once): ' + notes.join(' '));
    return JSON.parse(UTF8ToString(json));
  } finally {
    stackRestore(stack);
  }
};

// Rows of a kind that begin on Do (0), in lexicographic order: how many there
// are, countRows(property), and the i-th of them, nthRow(property, i), an
// array of twelve pitch classes. The properties are named as the page names
// them; anything else is a TypeError, and an i that is not an integer from 0
// to the count minus one a RangeError.
var rowProperties = ['todos-los-intervalos', 'totalmente-combinatoria', 'combinatoria-por-inversion',
  'derivada-de-un-tricordio', 'simetrica'];
// The counts never change: each is worked out once.
var rowCounts = [];

function rowProperty(property) {
  var index = rowProperties.indexOf(property);
  if (typeof property !== 'string' || index < 0) {
    throw new TypeError('the property must be one of ' + rowProperties.join(', ') + ', got ' + String(property));
  }
  return index;
}

Module['countRows'] = function (property) {
  var index = rowProperty(property);
  if (rowCounts[index] === undefined) rowCounts[index] = Module['_dodeca_count_rows'](index);
  return rowCounts[index];
};

Module['nthRow'] = function (property, i) {
  var count = Module['countRows'](property);
  if (!Number.isInteger(i) || i < 0 || i >= count) {
    throw new RangeError('nthRow: i must be an integer from 0 to ' + (count - 1) + ', got ' + String(i));
  }
  var stack = stackSave();
  try {
    var address = stackAlloc(4 * 12);
    Module['_dodeca_nth_row'](rowProperty(property), i, address);
    return Array.from(HEAP32.subarray(address >> 2, (address >> 2) + 12));
  } finally {
    stackRestore(stack);
  }
};

// A row in a piece of music. A line is an array of events in time order, an
// event an array of the pitch classes that begin together (0 = Do).
// findStatements(row, lines) gives where the forms of `row` are stated and
// nearly stated: { statements: [{ line, first, last, op, n }], near: [{ line,
// first, last, op, n, kind, position, pc }] }; proposeRow(lines) the row
// the lines most likely state, or null. Anything else than arrays of
// integers 0 to 11 is refused with an exception, never answered.
function pitchClasses(name, what, values) {
  if (!Array.isArray(values) && !ArrayBuffer.isView(values)) {
    throw new TypeError(name + ': ' + what + ' must be an array, got ' + String(values));
  }
  var notes = Array.from(values);
  notes.forEach(function (x) {
    if (typeof x !== 'number' || !Number.isInteger(x)) {
      throw new TypeError(name + ': a pitch class must be an integer, got ' + String(x));
    }
    if (x < 0 || x > 11) throw new RangeError(name + ': a pitch class must be from 0 to 11, got ' + x);
  });
  return notes;
}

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
    return JSON.parse(UTF8ToString(Module['_dodeca_find_woven_statements'](rowAt, times, pcs, parts, count)));
  });
};

Module['proposeWovenRow'] = function (notes) {
  return withNotes('proposeWovenRow', notes, function (times, pcs, parts, count, rowAt) {
    if (!Module['_dodeca_propose_woven_row'](times, pcs, parts, count, rowAt)) return null;
    return Array.from(HEAP32.subarray(rowAt >> 2, (rowAt >> 2) + 12));
  });
};

// A set of notes named: setClass(pcs), `pcs` pitch classes 0 to 11 (one
// repeated counts once), gives { normal, prime, primeForte, forte, vector, z,
// complement, t, ti, m5 } as the README describes it; segmentsOfClass(row,
// forte) every run of the row's Tn and TnI forms whose class is `forte`
// (2 to 11 notes), as [{ op, n, first, length }]; primeForm(forte) the prime
// form of a class by its name.
Module['setClass'] = function (pcs) {
  var notes = pitchClasses('setClass', 'the set', pcs);
  if (notes.length === 0) throw new RangeError('setClass: the set has no notes');
  var set = 0;
  notes.forEach(function (p) { set |= 1 << p; });
  return JSON.parse(UTF8ToString(Module['_dodeca_set_class'](set)));
};

// A class's name in the module's memory, for `use(address)`; a name no
// class has is refused.
function withClassName(name, forte, use) {
  if (typeof forte !== 'string') throw new TypeError(name + ': the class must be named by a string, got ' + String(forte));
  var refused = new RangeError(name + ': no class is called ' + JSON.stringify(forte));
  // Forte's names are short and plain ASCII.
  if (!/^[0-9]{1,2}-Z?[0-9]{1,2}$/.test(forte)) throw refused;
  var stack = stackSave();
  try {
    var nameAt = stackAlloc(forte.length + 1);
    for (var i = 0; i < forte.length; i++) HEAP8[nameAt + i] = forte.charCodeAt(i);
    HEAP8[nameAt + forte.length] = 0;
    var result = use(nameAt);
    if (result === null) throw refused;
    return result;
  } finally {
    stackRestore(stack);
  }
}

Module['segmentsOfClass'] = function (row, forte) {
  var notes = pitchClasses('segmentsOfClass', 'the row', row);
  if (notes.length !== 12 || new Set(notes).size !== 12) {
    throw new RangeError('segmentsOfClass: not a tone row (each of 0 to 11 once): ' + notes.join(' '));
  }
  return withClassName('segmentsOfClass', forte, function (nameAt) {
    var stack = stackSave();
    try {
      var rowAt = stackAlloc(4 * 12);
      HEAP32.set(notes, rowAt >> 2);
      var json = Module['_dodeca_segments_of_class'](rowAt, nameAt);
      if (!json) throw new RangeError('segmentsOfClass: no class of 2 to 11 notes is called ' + JSON.stringify(forte));
      return JSON.parse(UTF8ToString(json));
    } finally {
      stackRestore(stack);
    }
  });
};

// The prime form, by Rahn's rule, of the class Forte named `forte`.
Module['primeForm'] = function (forte) {
  return withClassName('primeForm', forte, function (nameAt) {
    var set = Module['_dodeca_class_prime'](nameAt);
    if (set < 0) return null;
    var notes = [];
    for (var p = 0; p < 12; p++) if (set & (1 << p)) notes.push(p);
    return notes;
  });
};
