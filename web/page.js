// The page: dodeca run on the page's console, and run again on Enter once it
// has ended.
import { createConsole } from './console.js';
import createDodeca from './dodeca.js';

const konsole = createConsole({
  transcript: document.getElementById('transcript'),
  form: document.getElementById('line'),
  entry: document.getElementById('entry'),
  onEnter: run,
});
document.getElementById('eof').addEventListener('click', () => {
  konsole.endOfInput();
  document.getElementById('entry').focus();
});

async function run() {
  konsole.begin();
  try {
    const dodeca = await createDodeca({
      noInitialRun: true,
      readIn: (max) => konsole.read(max),
      writeOut: (bytes) => konsole.write(bytes, 'out'),
      writeErr: (bytes) => konsole.write(bytes, 'err'),
      onExit: (status) =>
        konsole.end(`[dodeca terminó con el estado ${status}; pulse Enter para empezar otra vez]`),
    });
    await dodeca.start();
  } catch (error) {
    konsole.end(`[dodeca no pudo ejecutarse: ${error}; pulse Enter para intentarlo otra vez]`);
  }
}

document.getElementById('entry').focus();
run();
