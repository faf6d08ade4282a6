// Runs the WebAssembly dodeca under node on this process's own standard
// streams, so that the end-to-end tests can start it like any executable:
//   DODECA_RUNNER="node tests/wasm_runner.mjs" DODECA_EXE=build-web/dodeca.js
// It goes through the same stream glue as the page, with the pipe or file of
// this process behind it instead of the page's console.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const program = path.resolve(process.argv[2]);
// Emscripten 3.1.6's ES module output still reaches for these CommonJS names
// when it finds itself under node.
globalThis.__dirname = path.dirname(program);
globalThis.require = createRequire(program);
const { default: createDodeca } = await import(pathToFileURL(program));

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

const dodeca = await createDodeca({
  noInitialRun: true,
  wasmBinary: fs.readFileSync(program.replace(/\.js$/, '.wasm')),
  readIn,
  writeOut: (bytes) => writeAll(1, bytes),
  writeErr: (bytes) => writeAll(2, bytes),
  quit: (status) => process.exit(status),
});
dodeca.start();
