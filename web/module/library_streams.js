// Emscripten library: the program's standard streams, handed to whoever hosts
// it (the page, or node for the tests) instead of Emscripten's own console,
// which shows output a whole line at a time and reads with window.prompt.
//
// The host gives three functions in the module's settings:
//   readIn(max)     the next at most `max` bytes of standard input, as a
//                   terminal hands them over: at most one line per read; no
//                   bytes means the end of input. Bytes already there come as
//                   a Uint8Array, the rest as its promise; a rejection is a
//                   read error.
//   writeOut(bytes) shows bytes written to standard output; throws when they
//                   cannot be written.
//   writeErr(bytes) the same for standard error.
// Reading what is not there yet suspends the program (Asyncify) until the
// promise settles, so it blocks as it would at a console while the page stays
// responsive; what is there is read at once, without the cost of suspending,
// so that a pasted line of megabytes goes through in a moment.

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

  fd_read__deps: ['$Asyncify', '$fillReadBuffers', '$pendingRead'],
  fd_read: function (fd, iov, iovcnt, pnum) {
    if (fd !== 0) return {{{ cDefine('EBADF') }}};
    // Waking, the program calls this again: the bytes are in by then.
    if (Asyncify.state === Asyncify.State.Normal) {
      var room = 0;
      for (var i = 0; i < iovcnt; i++) room += HEAPU32[(iov + 8 * i + 4) >> 2];
      var bytes = Module['readIn'](room);
      if (bytes instanceof Uint8Array) {
        fillReadBuffers(bytes, iov, iovcnt, pnum);
        return 0;
      }
      pendingRead.promise = bytes;
    }
    return Asyncify.handleSleep(function (wakeUp) {
      pendingRead.promise.then(function (bytes) {
        fillReadBuffers(bytes, iov, iovcnt, pnum);
        wakeUp(0);
      }, function () {
        wakeUp({{{ cDefine('EIO') }}});
      });
    });
  },

  // The promise of the read the program sleeps in.
  $pendingRead: {},

  // The bytes fill the read's buffers in turn; their count goes to `pnum`.
  $fillReadBuffers: function (bytes, iov, iovcnt, pnum) {
    var done = 0;
    for (var i = 0; i < iovcnt && done < bytes.length; i++) {
      var ptr = HEAPU32[(iov + 8 * i) >> 2];
      var len = HEAPU32[(iov + 8 * i + 4) >> 2];
      var part = bytes.subarray(done, done + len);
      HEAPU8.set(part, ptr);
      done += part.length;
    }
    HEAPU32[pnum >> 2] = done;
  },
});
