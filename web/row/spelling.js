// How a pitch is written on a staff: its letter, its alteration and the sign
// written before it. The staff and the MusicXML export both spell with this,
// so that the two never disagree.

import { NOTAS, notations } from './forms.js';

// Flats for the notations written with flats, sharps for the others.
export const withFlats = (notation) => notation.endsWith('bemoles');

// The twelve MIDI `keys` of a form, spelled as one measure: each
// { step: 'A'..'G', alter: -1 | 0 | 1, octave, accidental }, `accidental`
// 'sharp', 'flat', 'natural' or null. Each sharp or flat is written on its
// own note; an altered letter keeps its alteration to the end of the measure,
// so a natural is written where the same letter comes back unaltered.
export function spell(keys, flat) {
  const altered = new Set();
  return keys.map((key) => {
    // The letter names: "C♯" is C and a sharp.
    const [step, sign] = notations[flat ? 'c_bemoles' : 'c_sostenidos'].names[key % NOTAS];
    const octave = Math.floor(key / NOTAS) - 1;
    if (sign) {
      altered.add(step);
      return { step, alter: sign === '♯' ? 1 : -1, octave, accidental: sign === '♯' ? 'sharp' : 'flat' };
    }
    return { step, alter: 0, octave, accidental: altered.delete(step) ? 'natural' : null };
  });
}
