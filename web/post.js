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
