// A piano keyboard of one octave, Do to Si, to play a row in: each key types
// its pitch class and a blank into the console's line at the caret, as if
// typed there, and sounds its note. The whole keyboard is one stop of the Tab
// key; the arrow keys move along it.
import { NOTAS, notations, spoken } from './forms.js';

const sharpNames = notations.do_sostenidos.names;
const black = new Set([1, 3, 6, 8, 10]);

// `group` is an empty element with role="group"; `onKey(pc)` is called as a
// key is played.
export function createKeyboard(group, { onKey }) {
  let focusable = 0;
  const keys = [...Array(NOTAS).keys()].map((pc) => {
    const key = document.createElement('button');
    key.type = 'button';
    key.className = black.has(pc) ? 'negra' : 'blanca';
    // The white keys below and to the left of this one, two columns each: a
    // black key starts a column before the white key after it.
    const whites = [...Array(pc).keys()].filter((below) => !black.has(below)).length;
    key.style.gridColumn = `${2 * whites + (black.has(pc) ? 0 : 1)} / span 2`;
    key.dataset.pc = String(pc);
    key.tabIndex = pc === focusable ? 0 : -1;
    // Where focus was stays: a key pressed by pointer takes no focus, and on
    // a phone the system keyboard does not open.
    key.addEventListener('mousedown', (event) => event.preventDefault());
    key.addEventListener('click', () => onKey(pc));
    return key;
  });
  group.replaceChildren(...keys);

  function move(to) {
    keys[focusable].tabIndex = -1;
    focusable = (to + NOTAS) % NOTAS;
    keys[focusable].tabIndex = 0;
    keys[focusable].focus();
  }
  group.addEventListener('keydown', (event) => {
    const at = keys.indexOf(event.target);
    if (at < 0) return;
    const to = { ArrowRight: at + 1, ArrowUp: at + 1, ArrowLeft: at - 1, ArrowDown: at - 1, Home: 0, End: NOTAS - 1 }[event.key];
    if (to === undefined) return;
    event.preventDefault();
    move(to);
  });
  group.addEventListener('focusin', (event) => {
    const at = keys.indexOf(event.target);
    if (at < 0 || at === focusable) return;
    keys[focusable].tabIndex = -1;
    focusable = at;
    keys[at].tabIndex = 0;
  });

  return {
    // Names the keys in `notation` (a key of `notations`): the number
    // notations show the pitch class, the others its name.
    name(notation) {
      const { names } = notations[notation] ?? notations.numeros;
      const named = notations[notation]?.numbers ? sharpNames : names;
      keys.forEach((key, pc) => {
        key.textContent = names[pc];
        key.setAttribute('aria-label', `${spoken(named[pc])}, ${pc}`);
      });
    },
  };
}
