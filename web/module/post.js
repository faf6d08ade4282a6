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
