// The page: dodeca run on the page's console, and run again on Enter once it
// has ended, or at once with "Empezar de nuevo"; notes typed also from a
// piano keyboard on the page or a MIDI keyboard; the matrix it prints shown
// again below, labelled, named, heard, exported and a form of it on a staff,
// with the core's analysis of the row and its rotational arrays, and looked
// for in a score opened on the page; a row typed
// for the person from the page's address, as an example, or at random: of
// any kind, or of a kind the core counts and draws.
import { createAnalysisView } from './row/analysis_view.js';
import { createConsole } from './row/console.js';
import { createContents, openedAtSection } from './contents.js';
import createDodeca from './dodeca.js';
import { matrixCsv, matrixMidi, matrixMusicXml, matrixText, saveFile } from './row/exports.js';
import { readMatrix, viewMatrix } from './row/forms.js';
import { createKeyboard } from './row/keyboard.js';
import { createMatrixTable } from './row/matrix_table.js';
import { listenToMidi, midiOffered } from './row/midi.js';
import { createPlayer } from './row/player.js';
import { createRotationsView } from './row/rotations_view.js';
import { createScoreView } from './score/score_view.js';
import { createSetView } from './sets/set_view.js';
import { withFlats } from './row/spelling.js';
import { createStaff } from './row/staff.js';

const $ = (id) => document.getElementById(id);
const entry = $('entry');
const terminal = createConsole({
  transcript: $('transcript'),
  earlier: $('earlier'),
  form: $('line'),
  entry,
  onEnter: () => run(),
  onRunning: (running) => {
    $('eof').disabled = !running;
  },
});
$('eof').addEventListener('click', () => {
  terminal.endOfInput();
  entry.focus();
});
$('otra-vez').addEventListener('click', () => {
  run();
  entry.focus();
});

// Each run has a number; what a run left behind does nothing once another
// has started (an abandoned run stays suspended in its read for ever).
let runs = 0;
// The tail of the run's standard output: enough to hold the row and the
// matrix, whatever came before them.
let output = '';
// The running program, whose core also analyses the row.
let program = null;

// The single file carries the program's wasm inside it, gzipped, as base64;
// the site fetches it beside the page. Inflated once, for every run.
let wasm = null;
function wasmSettings() {
  const packed = document.getElementById('dodeca-wasm');
  if (!packed) return {};
  wasm ??= new Response(
    new Blob([Uint8Array.from(atob(packed.textContent), (c) => c.charCodeAt(0))])
      .stream()
      .pipeThrough(new DecompressionStream('gzip')),
  ).arrayBuffer();
  return wasm.then((wasmBinary) => ({ wasmBinary }));
}

// Starts a run below the last, abandoning one still going on.
async function run() {
  const id = ++runs;
  const current = () => id === runs;
  terminal.begin();
  $('ayuda').hidden = true;
  output = '';
  if (typeof WebAssembly !== 'object') {
    terminal.end(
      '[Este navegador tiene WebAssembly desactivado, y dodeca lo necesita para funcionar. ' +
        'Actívelo, o abra la página en otro navegador. En un iPhone o un iPad con el modo de ' +
        'aislamiento, desactívelo para esta página en Ajustes.]',
    );
    return;
  }
  if (document.getElementById('dodeca-wasm') && typeof DecompressionStream !== 'function') {
    terminal.end(
      '[Este navegador no sabe descomprimir el programa que lleva dentro esta página ' +
        '(le falta DecompressionStream), y dodeca lo necesita para funcionar. ' +
        'Ábrala en un navegador más reciente.]',
    );
    return;
  }
  const decoder = new TextDecoder();
  try {
    program = null;
    const dodeca = await createDodeca({
      ...(await wasmSettings()),
      noInitialRun: true,
      readIn: (max) => (current() ? terminal.read(max) : new Promise(() => {})),
      writeOut: (bytes) => {
        if (!current()) return;
        terminal.write(bytes, 'out');
        output = (output + decoder.decode(bytes, { stream: true })).slice(-2048);
        if (output.endsWith('terminar: ')) {
          const printed = readMatrix(output);
          if (printed) showMatrix(printed);
        }
      },
      writeErr: (bytes) => {
        if (!current()) return;
        terminal.write(bytes, 'err');
        $('ayuda').hidden = false;
      },
      onExit: (status) => {
        if (current()) terminal.end(`[dodeca terminó con el estado ${status}; pulse Enter para empezar otra vez]`);
      },
    });
    if (!current()) return;
    program = dodeca;
    await dodeca.start();
  } catch (error) {
    if (current()) terminal.end(`[dodeca se detuvo por un error: ${error}; pulse Enter para empezar otra vez]`);
  }
}

// The person's choices, kept for the next visit where the browser allows.
const saved = {
  get(key, fallback) {
    try {
      return localStorage.getItem(`dodeca.${key}`) ?? fallback;
    } catch {
      return fallback;
    }
  },
  set(key, value) {
    try {
      localStorage.setItem(`dodeca.${key}`, value);
    } catch {
      // Not kept, then: the page works the same.
    }
  },
};

const numberingInputs = [...document.querySelectorAll('input[name="numeracion"]')];
const notation = $('notacion');
const tempo = $('tempo');
const savedNumbering = saved.get('numeracion', 'primera');
for (const input of numberingInputs) input.checked = input.value === savedNumbering;
if (!numberingInputs.some((input) => input.checked)) numberingInputs[0].checked = true;
notation.value = saved.get('notacion', 'numeros');
if (notation.selectedIndex < 0) notation.value = 'numeros';
const numbering = () => numberingInputs.find((input) => input.checked).value;

const player = createPlayer();
const table = createMatrixTable($('tabla'), {
  onPlay: play,
  onSelect: (pcs) => setView.choose(pcs),
  shownCaption: $('tabla-leyenda'),
});
// Lights forms in the matrix, the first also on the staff.
function pointAt(labels) {
  table.mark(labels);
  const pointed = view.forms.findIndex((form) => form.label === labels[0]);
  if (pointed >= 0) showOnStaff(pointed);
}
const analysisView = createAnalysisView($('propiedades'), {
  onShow: pointAt,
  primeForte: (prime) => program.setClass(prime).primeForte,
});
const setView = createSetView({
  form: $('conjunto-form'),
  input: $('conjunto'),
  clear: $('borrar-seleccion'),
  status: $('conjunto-aviso'),
  details: $('conjunto-datos'),
}, {
  core: () => program,
  onClear: () => table.clearSelection(),
  onRuns: (runs) => table.showRuns(runs),
  onForm: (label) => pointAt([label]),
  onChord: (pcs) => player.chord(pcs, 1.5, { onEnd: () => {} }),
  onLine: (pcs) => player.play(pcs, perMinute(), { onNote: () => {}, onEnd: () => {} }),
});
const scoreView = createScoreView({
  input: $('abrir-partitura'),
  section: $('en-partitura'),
  status: $('partitura-estado'),
  about: $('partitura-datos'),
  ask: $('cual-es-la-serie'),
  results: $('partitura-resultados'),
  views: {
    panel: $('partitura-vistas'),
    engrave: $('ver-partitura'),
    showRoll: $('ver-rollo'),
    drawing: {
      figure: $('dibujo'),
      box: $('dibujo-caja'),
      status: $('dibujo-estado'),
      larger: $('ampliar'),
      smaller: $('reducir'),
      previous: $('pagina-anterior'),
      next: $('pagina-siguiente'),
      where: $('dibujo-pagina'),
    },
    roll: { figure: $('rollo'), box: $('rollo-caja'), legend: $('rollo-partes') },
  },
  chosen: $('nota-elegida'),
}, {
  // The single file's program searches scores itself, a module of it
  // made for that; the site's search comes in a module of its own.
  scoresSettings: async () => ({ ...(await wasmSettings()), noInitialRun: true }),
  onShow: pointAt,
  onUse: (text) => typeRow(text),
  player,
  perMinute: () => perMinute(),
});
const staff = createStaff($('partitura'));
const rotations = createRotationsView($('matrices-rotacion'), {
  status: $('rotacion-sonando'),
  onLine: (pitches, events) => player.play(pitches, perMinute(), events),
  onChord: (pitches, events) => player.chord(pitches, 1.5, events),
});
let printed = null;
let analysis = null;
let view = null;
// The form on the staff, by its place in view.forms, which the numbering and
// the notation do not change.
let onStaff = 0;

const kindNames = { P: 'forma original', I: 'inversión', R: 'retrógrado', RI: 'retrógrado de la inversión' };
function showOnStaff(index) {
  onStaff = index;
  const form = view.forms[index];
  staff.show(form.label, form.notes.map((e) => 60 + view.pitch(e)), withFlats(view.notation));
  $('pentagrama-forma').textContent = `${form.label}: ${index === 0 ? 'la serie tal como se escribió' : kindNames[form.kind]}.`;
}

function showMatrix(matrix) {
  player.stop();
  printed = matrix;
  analysis = program.analyse(matrix.row);
  onStaff = 0;
  render();
  showAnalysis();
  scoreView.setRow(matrix.row);
  $('matriz').hidden = false;
  $('pentagrama').hidden = false;
  $('analisis').hidden = false;
  $('conjuntos').hidden = false;
  $('rotaciones').hidden = false;
  $('exportado').textContent = '';
}

function render() {
  view = viewMatrix(printed, numbering(), notation.value);
  table.show(view);
  showOnStaff(onStaff);
  rotations.show(analysis, view);
  const name = (pc) => view.name((pc - printed.row[0] + 12) % 12);
  setView.show({ row: printed.row, numbering: view.numbering, notation: view.notation, name });
}

// The matrix's label of the form whose pitches are `row`.
function labelOfRow(row) {
  return view.forms.find((form) => form.notes.every((e, k) => view.pitch(e) === row[k])).label;
}

function showAnalysis() {
  analysisView.show(analysis, printed.row, numbering(), labelOfRow);
}

for (const input of numberingInputs) {
  input.addEventListener('change', () => {
    saved.set('numeracion', numbering());
    player.stop();
    scoreView.name(numbering(), notation.value);
    if (!printed) return;
    render();
    showAnalysis();
  });
}
notation.addEventListener('change', () => {
  saved.set('notacion', notation.value);
  keyboard.name(notation.value);
  scoreView.name(numbering(), notation.value);
  if (printed) render();
});

function perMinute() {
  const value = Number(tempo.value);
  return Number.isFinite(value) && value > 0 ? Math.min(300, Math.max(30, value)) : 120;
}

function play(form) {
  showOnStaff(view.forms.indexOf(form));
  player.play(form.notes.map(view.pitch), perMinute(), {
    onNote: (k) => {
      table.playing(form, k);
      staff.sounding(k);
    },
    onEnd: () => {
      table.playing(null);
      staff.sounding(-1);
      $('sonando').textContent = '';
      $('detener').disabled = true;
    },
  });
  table.playing(form, -1);
  $('sonando').textContent = `Suena ${form.label}.`;
  $('detener').disabled = false;
}
$('detener').addEventListener('click', () => player.stop());

// A note played in, on the page's keyboard or a MIDI one: its number and a
// blank typed into the console's line, and the note heard.
function playedIn(pc) {
  terminal.insert(`${pc} `);
  player.note(pc);
}
const keyboard = createKeyboard($('teclado'), { onKey: playedIn });
keyboard.name(notation.value);
scoreView.name(numbering(), notation.value);
// "Enviar" takes no focus either: on a phone the row goes in by touch alone.
$('enviar').addEventListener('mousedown', (event) => event.preventDefault());
$('enviar').addEventListener('click', () => terminal.send());

const midiButton = $('usar-midi');
const midiStatus = $('midi-estado');
if (!midiOffered()) {
  midiButton.disabled = true;
  midiStatus.textContent = 'Este navegador no da acceso a teclados MIDI en esta página.';
}
midiButton.addEventListener('click', async () => {
  midiStatus.textContent = '';
  try {
    await listenToMidi({
      onNote: playedIn,
      onInputs: (names) => {
        midiStatus.textContent = names.length === 0
          ? 'No hay ningún teclado MIDI conectado: conecte uno y toque.'
          : `Teclado MIDI listo (${names.join(', ')}): lo que toque se escribe en la consola.`;
      },
    });
    midiButton.disabled = true;
  } catch {
    midiStatus.textContent = 'El navegador no dio acceso a los teclados MIDI.';
  }
});

// The page's address with the row shown: opening it types the row again.
function link() {
  const url = new URL(location.href);
  url.hash = `serie=${printed.row.join(',')}`;
  return url.href;
}

async function copy(text, done) {
  try {
    await navigator.clipboard.writeText(text);
    $('exportado').textContent = done;
  } catch {
    $('exportado').textContent = 'El navegador no dejó copiar al portapapeles.';
  }
}

function download(bytes, type, extension) {
  const name = `serie-${printed.row.join('-')}.${extension}`;
  saveFile(bytes, type, name);
  $('exportado').textContent = `Descargado ${name}.`;
}

$('copiar-enlace').addEventListener('click', () => copy(link(), 'Enlace copiado.'));
$('copiar-matriz').addEventListener('click', () => copy(matrixText(view), 'Matriz copiada como texto.'));
$('csv').addEventListener('click', () => download(matrixCsv(view), 'text/csv;charset=utf-8', 'csv'));
$('midi').addEventListener('click', () => download(matrixMidi(view, perMinute()), 'audio/midi', 'mid'));
$('musicxml').addEventListener('click', () =>
  download(matrixMusicXml(view), 'application/vnd.recordare.musicxml+xml', 'musicxml'));

// A number drawn uniformly from 0 to n - 1 (n at most 2^32): the draws that
// would favour the smaller numbers are rejected, not folded in.
function uniformBelow(n) {
  const draw = new Uint32Array(1);
  const limit = 2 ** 32 - (2 ** 32 % n);
  do crypto.getRandomValues(draw);
  while (draw[0] >= limit);
  return draw[0] % n;
}

// A row drawn uniformly from all 12! orders: a Fisher-Yates shuffle.
function randomRow() {
  const notes = [...Array(12).keys()];
  for (let i = notes.length - 1; i > 0; i--) {
    const j = uniformBelow(i + 1);
    [notes[i], notes[j]] = [notes[j], notes[i]];
  }
  return notes;
}

// The kinds of row the core counts and draws, as the page names many of
// them.
const kinds = {
  'todos-los-intervalos': 'de todos los intervalos',
  'totalmente-combinatoria': 'totalmente combinatorias',
  'combinatoria-por-inversion': 'combinatorias con su inversión',
  'derivada-de-un-tricordio': 'derivadas de un tricordio',
  simetrica: 'simétricas',
};
const kind = $('tipo-de-serie');

// A number as Spanish writes it: in groups of three, from 10 000 on.
const written = (n) => (n < 10000 ? String(n) : String(n).replace(/\B(?=(\d{3})+$)/g, '\u00a0'));

// How many rows of the kind chosen begin on Do.
function howMany(core) {
  return `Hay ${written(core.countRows(kind.value))} series ${kinds[kind.value]} que empiezan en Do`;
}

// A row of the kind chosen, uniformly among all those of the kind on every
// note: one of those that begin on Do, and a transposition of it.
function rowOfKind(core) {
  const i = uniformBelow(core.countRows(kind.value));
  const t = uniformBelow(12);
  $('aviso').textContent = `${howMany(core)}; esta es una de ellas${t === 0 ? '' : ', transportada'}.`;
  return core.nthRow(kind.value, i).map((p) => (p + t) % 12);
}

kind.addEventListener('change', () => {
  $('aviso').textContent = kind.value in kinds && program ? `${howMany(program)}.` : '';
});

// Types `text` into the program as one line, as the person would: into the
// run going on if nothing has been typed into it yet, or else a fresh one.
function typeRow(text) {
  if (!terminal.untouched()) run();
  terminal.type(text);
  entry.focus();
}
$('azar').addEventListener('click', () => {
  $('aviso').textContent = '';
  if (!(kind.value in kinds)) {
    typeRow(randomRow().join(' '));
  } else if (program) {
    // The core of the run going on, before typing may start another.
    typeRow(rowOfKind(program).join(' '));
  } else {
    $('aviso').textContent = 'El programa aún se está cargando: pruebe de nuevo en un momento.';
  }
});
$('ejemplo').addEventListener('click', () => {
  $('aviso').textContent = '';
  typeRow('4 3 7 8 0 11 2 1 5 6 9 10');
});

// The row in the address (#serie=4,3,7,...), as the text to type: decoded,
// commas as blanks. It is only ever typed, as a person would type it.
const longest = 200;
function linkedRow() {
  const found = /^#serie=(.*)$/s.exec(location.hash);
  if (!found) return null;
  let text;
  try {
    text = decodeURIComponent(found[1]);
  } catch {
    text = null;
  }
  if (text === null || /[\r\n]/.test(text)) {
    $('aviso').textContent = 'La serie del enlace está mal escrita: escríbala en la consola.';
    return null;
  }
  text = text.replaceAll(',', ' ');
  if (text.length > longest) {
    $('aviso').textContent = `La serie del enlace tiene ${text.length} caracteres, más de ${longest}: no se escribió.`;
    return null;
  }
  $('aviso').textContent = '';
  return text;
}
// A row linked is typed when the address changes to it, but not when Back
// returns to the address of the row already shown.
addEventListener('hashchange', () => {
  const typed = linkedRow();
  const shown = printed?.row.join(' ');
  if (typed !== null && typed.trim().split(/\s+/).join(' ') !== shown) typeRow(typed);
});

createContents(document.querySelector('nav.indice'));
// Opened at a section, the page stays there until the console is used.
if (openedAtSection()) {
  terminal.hold(true);
  entry.focus({ preventScroll: true });
  for (const place of [$('consola'), document.querySelector('.piano'), document.querySelector('.controls'), $('ejemplo')]) {
    for (const use of ['focusin', 'pointerdown', 'keydown']) place.addEventListener(use, () => terminal.hold(false));
  }
} else {
  entry.focus();
}
run();
const linked = linkedRow();
if (linked !== null) terminal.type(linked);
