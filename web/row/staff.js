// One form of the row on a treble staff, drawn as SVG from a handful of
// Bravura's glyphs: its twelve notes as whole notes in reading order, pitch
// class p as MIDI note 60 + p (from middle C, on its ledger line, to the B
// above it), spelled as the MusicXML export spells it.
import { NOTAS, notations, spoken } from './forms.js';
import { glyphs } from './glyphs.js';
import { spell } from './spelling.js';

const ns = 'http://www.w3.org/2000/svg';
// A staff space is 10 units (the glyphs' own). The bottom line is E4; each
// step of the scale is half a space.
const space = 10;
const bottomLine = 60;
const steps = 'CDEFGAB';
const heightOf = ({ step, octave }) => bottomLine - ((octave * 7 + steps.indexOf(step) - (4 * 7 + 2)) * space) / 2;
const clefAt = 5;
const firstNote = 40;
const slot = 42;
const width = firstNote + 12 * slot;
const height = 85;
const signs = { sharp: 'sostenido', flat: 'bemol', natural: 'becuadro' };

const make = (name, attributes = {}) => {
  const node = document.createElementNS(ns, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  return node;
};
const use = (glyph, x, y) => make('use', { href: `#${glyph}`, x, y });

// Draws into `svg`, an empty <svg> of the page.
export function createStaff(svg) {
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.setAttribute('width', width);
  svg.setAttribute('height', height);
  svg.setAttribute('role', 'img');
  const defs = make('defs');
  for (const [id, { path }] of Object.entries(glyphs)) {
    // Glyphs reach above and to the left of their origin.
    const symbol = make('symbol', { id, overflow: 'visible' });
    symbol.append(make('path', { d: path }));
    defs.append(symbol);
  }
  const lines = make('g', { class: 'lineas' });
  for (let i = 0; i < 5; i++) {
    const y = bottomLine - i * space;
    lines.append(make('line', { x1: 0, x2: width, y1: y, y2: y }));
  }
  // Behind the note sounding.
  const band = make('rect', { class: 'banda', y: 8, width: slot - 4, height: 72, visibility: 'hidden' });
  const notes = make('g', { class: 'notas' });
  svg.replaceChildren(defs, band, lines, use('clave-sol', clefAt, bottomLine - 10), notes);
  let drawn = null;

  return {
    // Shows the form `label` whose MIDI notes are `keys`, spelled with flats
    // if `flat`.
    show(label, keys, flat) {
      const spelled = spell(keys, flat);
      this.sounding(-1);
      // Named as spelled: the page's note names with the same signs.
      const { names } = notations[flat ? 'do_bemoles' : 'do_sostenidos'];
      svg.setAttribute('aria-label', `${label}: ${keys.map((key) => spoken(names[key % NOTAS])).join(', ')}`);
      // Another numbering, or another notation that spells alike, renames
      // the form without redrawing it.
      const drawing = JSON.stringify(spelled);
      if (drawing === drawn) return;
      drawn = drawing;
      notes.replaceChildren(...spelled.map((note, k) => {
        const g = make('g', { class: 'nota' });
        const x = firstNote + k * slot;
        const y = heightOf(note);
        const head = x + 18;
        // The sign just before its note, closer to it than to the one before.
        if (note.accidental) {
          const sign = signs[note.accidental];
          g.append(use(sign, head - glyphs[sign].width - 2.5, y));
        }
        g.append(use('cabeza', head, y));
        if (y >= bottomLine + space) {
          const reach = glyphs.cabeza.width;
          g.append(make('line', { class: 'adicional', x1: head - 4, x2: head + reach + 4, y1: bottomLine + space, y2: bottomLine + space }));
        }
        return g;
      }));
    },

    // Lights note `k` as it sounds; -1: none.
    sounding(k) {
      notes.querySelectorAll('.sounding').forEach((g) => g.classList.remove('sounding'));
      band.setAttribute('visibility', k < 0 ? 'hidden' : 'visible');
      if (k < 0) return;
      notes.children[k].classList.add('sounding');
      band.setAttribute('x', firstNote + k * slot + 4);
    },
  };
}
