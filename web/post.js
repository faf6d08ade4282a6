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
