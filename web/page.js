// The page: dodeca run on the page's console, and run again on Enter once it
// has ended.
import { createConsole } from './console.js';
import createDodeca from './dodeca.js';

const terminal = createConsole({
  transcript: document.getElementById('transcript'),
  form: document.getElementById('line'),
  entry: document.getElementById('entry'),
  onEnter: run,
});
document.getElementById('eof').addEventListener('click', () => {
  terminal.endOfInput();
  document.getElementById('entry').focus();
});

async function run() {
  terminal.begin();
  try {
    const dodeca = await createDodeca({
      noInitialRun: true,
      readIn: (max) => terminal.read(max),
      writeOut: (bytes) => terminal.write(bytes, 'out'),
      writeErr: (bytes) => terminal.write(bytes, 'err'),
      onExit: (status) =>
        terminal.end(`[dodeca terminó con el estado ${status}; pulse Enter para empezar otra vez]`),
    });
    await dodeca.start();
  } catch (error) {
    terminal.end(`[dodeca se detuvo por un error: ${error}; pulse Enter para empezar otra vez]`);
  }
}

document.getElementById('entry').focus();
run();
