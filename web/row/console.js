// A console on the page, as a terminal gives one to a program: the transcript
// of what the program writes and of what is typed, and typed lines handed to
// the program's standard input one at a time, on Enter. Runs that have ended
// stay above the one going on, as at a terminal.

const encoder = new TextEncoder();

// An echoed line longer than this shows its start and how much more there
// is: laid out whole, a line of megabytes would slow every keystroke after it.
// The program gets every byte.
const longestEcho = 2000;

// 33554400 as "33 554 400".
const spaced = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');

// The console of the page's elements: `transcript` (role="log") holds the
// transcript of the run going on, `earlier` those of the runs before it,
// `form` and `entry` the line being typed. `onEnter()` is called on Enter
// while no program runs, and `onRunning(running)` when a run begins or ends.
export function createConsole({ transcript, earlier, form, entry, onEnter, onRunning }) {
  // Lines (their text, the line break included, how far it has been read
  // and its bytes encoded but not yet read) and ends of input (null), in the
  // order they were typed, waiting for the program to read them.
  let typed = [];
  // The program's read that waits for a line, if any.
  let waiting = null;
  let running = false;
  // Whether anything has been typed in this run; a line to type for the
  // person when the program first asks, if any.
  let touched = false;
  let ahead = null;
  let scrolling = false;
  let held = false;
  const decoders = {};

  // Keeps the line being typed in view: once a frame, however many writes;
  // not while held, when the page was opened at another section.
  function follow() {
    if (scrolling || held) return;
    scrolling = true;
    requestAnimationFrame(() => {
      scrolling = false;
      form.scrollIntoView({ block: 'nearest' });
    });
  }

  function show(text, kind) {
    if (text === '') return;
    const last = transcript.lastElementChild;
    if (last && last.className === kind) last.append(text);
    else {
      const span = document.createElement('span');
      span.className = kind;
      span.textContent = text;
      transcript.append(span);
    }
    follow();
  }

  // Shows typed `text` as typed, shortened if it is too long to lay out.
  function echo(text) {
    if (text.length <= longestEcho) {
      show(text, 'in');
      return;
    }
    // Not between the two halves of a character outside the BMP.
    const high = text.charCodeAt(longestEcho - 1);
    const cut = high >= 0xd800 && high < 0xdc00 ? longestEcho - 1 : longestEcho;
    let more = 0;
    for (let i = cut; i < text.length; i++) {
      const unit = text.charCodeAt(i);
      if (unit < 0xdc00 || unit > 0xdfff) more++;
    }
    show(text.slice(0, cut), 'in');
    show(`… (${spaced(more)} caracteres más)`, 'cut');
  }

  // A read takes at most `max` bytes of the first typed line; what is left of
  // it stays first. An end of input is a read of no bytes. A line is encoded
  // a part at a time as it is read, so that a pasted line of megabytes is
  // never held twice.
  function take(max) {
    const line = typed[0];
    if (line === null) {
      typed.shift();
      return new Uint8Array(0);
    }
    if (line.bytes.length === 0) {
      // The next 64 Ki code units, and not the first half of a character
      // outside the BMP.
      let end = Math.min(line.text.length, line.at + 0x10000);
      const last = line.text.charCodeAt(end - 1);
      if (end < line.text.length && last >= 0xd800 && last < 0xdc00) end--;
      const part = line.text.slice(line.at, end);
      const bytes = new Uint8Array(3 * part.length);
      line.bytes = bytes.subarray(0, encoder.encodeInto(part, bytes).written);
      line.at = end;
    }
    const bytes = line.bytes.subarray(0, max);
    line.bytes = line.bytes.subarray(bytes.length);
    if (line.bytes.length === 0 && line.at === line.text.length) typed.shift();
    return bytes;
  }

  // Hands `text` to the program, for its reads to take.
  function deliver(text) {
    typed.push(text === null ? null : { text, at: 0, bytes: new Uint8Array(0) });
    if (waiting) {
      const { resolve, max } = waiting;
      waiting = null;
      resolve(take(max));
    }
  }

  // As wide as what is typed, up to a point: past it the line scrolls inside
  // the field.
  function sizeEntry() {
    entry.style.width = `${Math.min(Math.max(1, entry.value.length + 1), 200)}ch`;
  }

  // A line is echoed where it was typed, the moment Enter is pressed, as a
  // terminal echoes it, whether or not the program is reading yet.
  function enter(text) {
    if (!running) {
      entry.value = '';
      sizeEntry();
      onEnter();
      return;
    }
    touched = true;
    echo(text);
    show('\n', 'in');
    deliver(`${text}\n`);
  }

  // Ctrl-D: at the start of a line, the end of input; after some text, that
  // text goes to the program as it is, without a line break.
  function endOfInput() {
    if (!running) return;
    const text = entry.value;
    entry.value = '';
    sizeEntry();
    touched = true;
    if (text === '') deliver(null);
    else {
      echo(text);
      deliver(text);
    }
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const text = entry.value;
    entry.value = '';
    sizeEntry();
    enter(text);
  });
  entry.addEventListener('input', sizeEntry);
  entry.addEventListener('keydown', (event) => {
    if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'd') {
      event.preventDefault();
      endOfInput();
    }
  });
  // Pasted lines go one by one, as if typed; the last stays to be edited.
  entry.addEventListener('paste', (event) => {
    const text = event.clipboardData.getData('text/plain');
    if (!/[\r\n]/.test(text)) return;
    event.preventDefault();
    const { selectionStart, selectionEnd, value } = entry;
    const lines = (value.slice(0, selectionStart) + text).split(/\r\n|\r|\n/);
    const rest = lines.pop();
    entry.value = rest + value.slice(selectionEnd);
    entry.setSelectionRange(rest.length, rest.length);
    sizeEntry();
    for (const line of lines) enter(line);
  });
  // Ends a run with a line of the page's own, on a line of its own; a run
  // ends once.
  function end(text) {
    if (!running) return;
    running = false;
    typed = [];
    waiting = null;
    const before = transcript.textContent.endsWith('\n') || transcript.textContent === '' ? '' : '\n';
    show(`${before}${text}\n`, 'note');
    onRunning(false);
  }

  // A click in the console types into it, unless it selects text to copy.
  form.parentElement.addEventListener('click', () => {
    if (document.getSelection().isCollapsed) entry.focus();
  });

  return {
    // Whether the program's output leaves the page where it is (the page
    // opened at another section) or brings the line into view.
    hold(keep) {
      held = keep;
    },
    // Starts a run below the last, with no typed line left over, not even
    // the one being edited. A run still going on is abandoned, and marked so.
    begin() {
      if (running) end('[Serie abandonada: se empezó de nuevo]');
      if (transcript.firstChild) {
        const run = document.createElement('div');
        run.className = 'run';
        run.append(...transcript.childNodes);
        earlier.append(run);
      }
      entry.value = '';
      sizeEntry();
      typed = [];
      waiting = null;
      touched = false;
      ahead = null;
      running = true;
      decoders.out = new TextDecoder();
      decoders.err = new TextDecoder();
      onRunning(true);
    },

    // Shows bytes the program wrote to standard output ('out') or standard
    // error ('err').
    write(bytes, kind) {
      show(decoders[kind].decode(bytes, { stream: true }), kind);
    },

    // The program's read of standard input: at most `max` bytes, at once if
    // a line is waiting, or else their promise.
    read(max) {
      if (ahead !== null) {
        enter(ahead);
        ahead = null;
      }
      if (typed.length > 0) return take(max);
      return new Promise((resolve) => {
        waiting = { resolve, max };
      });
    },

    end,

    endOfInput,

    // Whether the run going on has had nothing typed into it yet.
    untouched() {
      return running && !touched && ahead === null;
    },

    // Types `text` into the line being edited, at the caret (over what is
    // selected there), as if typed there; focus stays where it is.
    insert(text) {
      entry.setRangeText(text, entry.selectionStart, entry.selectionEnd, 'end');
      entry.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: text, bubbles: true }));
    },

    // Sends the line being edited, as Enter does.
    send() {
      form.requestSubmit();
    },

    // Types `text` and Enter into the run, as the person would, once the
    // program asks for it: its prompt comes first.
    type(text) {
      if (waiting) enter(text);
      else ahead = text;
    },
  };
}
