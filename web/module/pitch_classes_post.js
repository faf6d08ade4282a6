// What every part of the module that takes pitch classes from a host
// shares; put before the others (--post-js).

// Pitch classes given by a host: an array of integers 0 to 11, or refused
// with an exception, never answered.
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
