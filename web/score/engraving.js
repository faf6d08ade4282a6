// Verovio, the engraving library, laying out a MusicXML score as pages of
// SVG. It is a file of its own beside the page, loaded the first time a
// score is drawn: in a worker where the page is served, since it takes a
// while to start and a large score long to lay out; on the page's thread
// where the page is a file opened from disk, which browsers give no worker
// that could load it.

// The file beside the page.
export const VEROVIO_FILE = 'verovio-toolkit-wasm.js';

// A score that Verovio could not load or lay out, or Verovio itself not
// found: its message is for the person, in Spanish.
export class EngravingError extends Error {}

// What Verovio is asked, where it runs; `verovio` is its script's global.
// It is made into the worker's source as text, so it refers to nothing
// outside itself.
function engraverCalls(verovio) {
  let toolkit = null;
  const started = new Promise((resolve) => {
    if (verovio.module.calledRun) resolve();
    else verovio.module.onRuntimeInitialized = resolve;
  }).then(() => {
    toolkit = new verovio.toolkit();
  });
  return {
    started,
    // Lays out `xml` with `options`; the number of pages, 0 if it could not.
    load(xml, options) {
      toolkit.setOptions(options);
      return toolkit.loadData(xml) ? toolkit.getPageCount() : 0;
    },
    page: (n) => toolkit.renderToSVG(n),
    pageOf: (id) => toolkit.getPageWithElement(id),
  };
}

const notFound = () => new EngravingError(`Para ver la partitura hace falta el archivo ${VEROVIO_FILE} ` +
  'junto a esta página; póngalo en la misma carpeta y vuelva a pulsar «Ver la partitura».');

// Verovio in a worker of its own, the worker made from a text that loads
// the script from `url`.
function inWorker(url) {
  const source = `importScripts(${JSON.stringify(url)});
const calls = (${engraverCalls.toString()})(self.verovio);
calls.started.then(() => postMessage({ started: true }));
onmessage = ({ data: { id, name, args } }) => {
  try {
    postMessage({ id, value: calls[name](...args) });
  } catch (error) {
    postMessage({ id, error: String(error) });
  }
};`;
  const address = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  const worker = new Worker(address);
  URL.revokeObjectURL(address);
  const waiting = new Map();
  let asked = 0;
  let failed = null;
  let ready = false;
  const started = new Promise((resolve, reject) => {
    worker.addEventListener('message', ({ data }) => {
      if (data.started) resolve();
      const answer = waiting.get(data.id);
      if (!answer) return;
      waiting.delete(data.id);
      if ('error' in data) answer.reject(new EngravingError('No se pudo dibujar la partitura.'));
      else answer.resolve(data.value);
    });
    // The script not found, or the worker out of memory: every question
    // waiting, and every later one, gets the error.
    worker.addEventListener('error', (event) => {
      event.preventDefault();
      failed = ready ? new EngravingError('El dibujo de la partitura se detuvo: vuelva a pulsar «Ver la partitura».')
        : notFound();
      worker.terminate();
      for (const answer of waiting.values()) answer.reject(failed);
      waiting.clear();
      reject(failed);
    });
  });
  started.then(() => {
    ready = true;
  }, () => {});
  const call = (name, ...args) => {
    if (failed) return Promise.reject(failed);
    const id = ++asked;
    worker.postMessage({ id, name, args });
    return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
  };
  return { started, call, stopped: () => failed !== null };
}

// Verovio on the page's thread, its script added to the page.
function onPage(url) {
  const started = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = url;
    script.addEventListener('load', () => resolve(engraverCalls(globalThis.verovio)));
    script.addEventListener('error', () => {
      script.remove();
      reject(notFound());
    });
    document.head.append(script);
  }).then(async (calls) => {
    await calls.started;
    return calls;
  });
  const call = async (name, ...args) => {
    const calls = await started;
    try {
      return calls[name](...args);
    } catch {
      throw new EngravingError('No se pudo dibujar la partitura.');
    }
  };
  return { started, call, stopped: () => false };
}

// Starts Verovio: { started, load(xml, options), page(n), pageOf(id) },
// each a promise; `started` rejects with an EngravingError saying which
// file is missing; `stopped` once its worker has failed.
export function startEngraver() {
  const url = new URL(VEROVIO_FILE, document.baseURI).href;
  const { started, call, stopped } = location.protocol === 'file:' ? onPage(url) : inWorker(url);
  return {
    started,
    get stopped() {
      return stopped();
    },
    load: (xml, options) => call('load', xml, options),
    page: (n) => call('page', n),
    pageOf: (id) => call('pageOf', id),
  };
}
