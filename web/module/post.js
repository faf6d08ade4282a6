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
