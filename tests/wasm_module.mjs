// The WebAssembly dodeca as a module under node: loadDodeca(program,
// settings) resolves to what createDodeca(settings) gives in the page, for
// the program's JavaScript file `program`, its wasm read from beside it.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export async function loadDodeca(program, settings = {}) {
  const file = path.resolve(program);
  // Emscripten 3.1.6's ES module output still reaches for these CommonJS
  // names when it finds itself under node.
  globalThis.__dirname = path.dirname(file);
  globalThis.require = createRequire(file);
  const { default: createDodeca } = await import(pathToFileURL(file));
  return createDodeca({
    noInitialRun: true,
    wasmBinary: fs.readFileSync(file.replace(/\.js$/, '.wasm')),
    ...settings,
  });
}
