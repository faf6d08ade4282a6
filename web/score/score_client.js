// The page's side of the score worker (score_worker.js): each request a
// promise of its answer. The site's worker is the file beside the page; the
// single file's is the page's own script, run as a classic worker (its
// script is made to be one), given the program's wasm in the settings. A
// worker that fails (out of memory, a fault of its own) rejects what was
// asked of it with WorkerFailed; the next request starts a new one, which
// reads the last file read again.
export class WorkerFailed extends Error {}

let scriptUrl = null;
function startWorker() {
  if (!document.getElementById('dodeca-wasm')) {
    return new Worker(new URL('./score_worker.js', import.meta.url), { type: 'module' });
  }
  const script = document.getElementById('dodeca-script').textContent;
  // The address stays: the worker loads it after it is made. A classic
  // worker: no browser runs a module worker from a page opened from disk.
  scriptUrl ??= URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
  return new Worker(scriptUrl);
}

// `settings()`: the settings (or their promise) for the module the worker
// runs.
export function createScoreClient(settings) {
  let worker = null;
  let asked = 0;
  const waiting = new Map();
  // The last file read, and the settings it was read with.
  let last = null;
  // The worker being made ready before a file comes.
  let warming = null;

  const failed = (why) => {
    worker?.terminate();
    worker = null;
    warming = null;
    for (const { reject } of waiting.values()) reject(new WorkerFailed(why));
    waiting.clear();
  };
  const start = () => {
    worker = startWorker();
    worker.addEventListener('message', ({ data }) => {
      const request = waiting.get(data.id);
      if (!request) return;
      if ('progress' in data) {
        request.onProgress?.(data.progress);
        return;
      }
      waiting.delete(data.id);
      if ('error' in data) {
        request.reject(new WorkerFailed(data.error));
        failed(data.error);
      } else {
        request.resolve(data);
      }
    });
    worker.addEventListener('error', (event) => {
      event.preventDefault();
      failed(event.message || 'the worker stopped');
    });
    worker.addEventListener('messageerror', () => failed('a message could not be read'));
  };
  const ask = (message, onProgress) => {
    if (!worker) {
      start();
      if (last && message.type !== 'read') worker.postMessage({ ...last, id: ++asked });
    }
    const id = ++asked;
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject, onProgress });
      worker.postMessage({ ...message, id });
    });
  };

  return {
    // The worker and its module made ready, when a file is about to come.
    warm() {
      warming ??= settings().then((given) => ask({ type: 'warm', settings: given })).catch(() => { warming = null; });
    },
    // The file read: { data } or { fault, detail }; `onProgress(fraction)`
    // meanwhile.
    async read(file, onProgress) {
      const message = { type: 'read', file, settings: await settings() };
      const answer = await ask(message, onProgress);
      if (!answer.fault) last = message;
      return answer;
    },
    // The statements of `row`, or of the row proposed with row null.
    search: (row) => ask({ type: 'search', row }),
    // The file read last, marked: its bytes.
    mark: (marks, drawing) => ask({ type: 'mark', marks, drawing }).then(({ bytes }) => bytes),
  };
}
