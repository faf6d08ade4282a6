// Emscripten library: the program's standard streams, handed to whoever hosts
// it (the page, or node for the tests) instead of Emscripten's own console,
// which shows output a whole line at a time and reads with window.prompt.
//
// The host gives three functions in the module's settings:
//   readIn(max)     a promise of the next at most `max` bytes of standard
//                   input, as a terminal hands them over: at most one line per
//                   read; no bytes means the end of input. A rejection is a
//                   read error.
//   writeOut(bytes) shows bytes written to standard output; throws when they
//                   cannot be written.
//   writeErr(bytes) the same for standard error.
// Reading suspends the program (Asyncify) until the promise settles, so it
// blocks as it would at a console while the page stays responsive.

mergeInto(LibraryManager.library, {
  fd_write: function (fd, iov, iovcnt, pnum) {
    var sink = fd === 1 ? Module['writeOut'] : fd === 2 ? Module['writeErr'] : null;
    if (!sink) return {{{ cDefine('EBADF') }}};
    var written = 0;
    for (var i = 0; i < iovcnt; i++, iov += 8) {
      var ptr = HEAPU32[iov >> 2];
      var len = HEAPU32[(iov + 4) >> 2];
      if (len === 0) continue;
      try {
        sink(HEAPU8.slice(ptr, ptr + len));
      } catch (e) {
        if (written > 0) break;
        return {{{ cDefine('EIO') }}};
      }
      written += len;
    }
    HEAPU32[pnum >> 2] = written;
    return 0;
  },

  fd_read__deps: ['$Asyncify'],
  fd_read: function (fd, iov, iovcnt, pnum) {
    if (fd !== 0) return {{{ cDefine('EBADF') }}};
    var room = 0;
    for (var i = 0; i < iovcnt; i++) room += HEAPU32[(iov + 8 * i + 4) >> 2];
    return Asyncify.handleSleep(function (wakeUp) {
      Module['readIn'](room).then(function (bytes) {
        // The bytes fill the buffers in turn.
        var done = 0;
        for (var i = 0; i < iovcnt && done < bytes.length; i++) {
          var ptr = HEAPU32[(iov + 8 * i) >> 2];
          var len = HEAPU32[(iov + 8 * i + 4) >> 2];
          var part = bytes.subarray(done, done + len);
          HEAPU8.set(part, ptr);
          done += part.length;
        }
        HEAPU32[pnum >> 2] = done;
        wakeUp(0);
      }, function () {
        wakeUp({{{ cDefine('EIO') }}});
      });
    });
  },
});
