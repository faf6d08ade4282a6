// Runs the WebAssembly dodeca under node on this process's own standard
// streams, so that the end-to-end tests can start it like any executable:
//   DODECA_RUNNER="node tests/wasm_runner.mjs" DODECA_EXE=build-web/dodeca.js
// It goes through the same stream glue as the page, with the pipe or file of
// this process behind it instead of the page's console.
import fs from 'node:fs';

import { loadDodeca } from './wasm_module.mjs';

// A read takes what one read(2) of standard input gives: a pipe hands over
// what has arrived, a terminal one line.
function readIn(max) {
  return new Promise((resolve, reject) => {
    const buffer = Buffer.alloc(max);
    fs.read(0, buffer, 0, max, null, (error, n) => {
      if (error) reject(error);
      else resolve(buffer.subarray(0, n));
    });
  });
}

function writeAll(fd, bytes) {
  for (let done = 0; done < bytes.length;) {
    done += fs.writeSync(fd, bytes, done, bytes.length - done);
  }
}

const dodeca = await loadDodeca(process.argv[2], {
  readIn,
  writeOut: (bytes) => writeAll(1, bytes),
  writeErr: (bytes) => writeAll(2, bytes),
  quit: (status) => process.exit(status),
});
dodeca.start();
