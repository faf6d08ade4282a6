// The worker that reads a score and searches it, so that the page goes on
// answering meanwhile, whatever the score's size: the core's reader and
// search (the module that searches scores), and the lines and statements of
// score_search.js. It keeps the file, the score and its lines; the page asks
// by messages { id, type, ... } and each gets one answer with its id:
//   { type: 'read', settings, file }  the file read: { data } (the reader's
//                                     numbers, which the page makes into the
//                                     score), or { fault, detail }; meanwhile
//                                     { id, progress } (0 to 1, the file read
//                                     at 1, the lines made after)
//   { type: 'search', row }           the statements of row, or with row
//                                     null of the row proposed: { proposal,
//                                     row, found } (found as JSON)
//   { type: 'mark', marks, drawing }  the file marked: { bytes }
//   { type: 'warm', settings }        the module made ready, before a file
//                                     comes: {}
// An answer { error } says that the work failed.
// In the single file this module is part of the page's script, which the
// worker runs too: it starts only where there is no document.
import { linesOf, portable, scoreSearch } from './score_search.js';
import { scoreOf } from './score_notes.js';

if (typeof document === 'undefined') {
  let core = null;
  let bytes = null;
  let searcher = null;
  let lines = null;
  const none = { statements: [], near: [], woven: [], unsearched: [], stray: [], belong: 0 };

  const start = async (settings) => {
    if (core) return;
    const { default: createScores } = await import('../dodeca_scores.js');
    // The wasm beside the worker's script; not found from the address of a
    // script made in the page, which the single file's worker is.
    core = await createScores({ locateFile: (file, prefix) => prefix + file, ...settings });
  };

  const work = {
    async warm({ settings }) {
      await start(settings);
      return { answer: {} };
    },
    async read({ id, settings, file }) {
      const progress = (fraction) => postMessage({ id, progress: fraction });
      // A large file is said to be under way at once: taking it in takes a
      // moment of its own.
      if (file.size > 1 << 20) progress(0);
      await start(settings);
      const read = new Uint8Array(await file.arrayBuffer());
      core.onScoreProgress = (done, size) => progress(done / size);
      const data = core.readScore(read);
      // A file that cannot be read changes nothing: the score before stays.
      if (data.fault) return { answer: { fault: data.fault, detail: data.detail } };
      progress(1);
      const score = scoreOf(data, file.name);
      bytes = read;
      lines = linesOf(score);
      searcher = scoreSearch(score, lines, core);
      return { answer: { data }, transfer: [data.notes.buffer, data.measures.buffer] };
    },
    search({ row }) {
      const proposal = row ? null : searcher.propose();
      const forms = row ?? proposal?.notes;
      return { answer: { proposal, row: forms ?? null, found: JSON.stringify(forms ? portable(searcher.search(forms), lines) : none) } };
    },
    mark({ marks, drawing }) {
      const marked = core.markScore(bytes, marks, drawing);
      return { answer: { bytes: marked }, transfer: [marked.buffer] };
    },
  };

  // One request at a time, in the order asked.
  let queue = Promise.resolve();
  addEventListener('message', ({ data: message }) => {
    queue = queue.then(async () => {
      try {
        const { answer, transfer = [] } = await work[message.type](message);
        postMessage({ id: message.id, ...answer }, transfer);
      } catch (error) {
        postMessage({ id: message.id, error: String(error?.message ?? error) });
      }
    });
  });
}
