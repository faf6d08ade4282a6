// A score as the core's reader gives it (the module's readScore: texts, and
// each note's numbers) made into what the page and the search use: { name,
// format, title, composer, parts, measures: [{ number, time }], notes: [{
// part, voice, time, end, grace, key, pc, measure, beat }], microtones }, a
// part with no name of its own named by its place.

// The score without its notes, and a place for them.
function shell(data, name) {
  const { measureNumbers: numbers, measures: starts } = data;
  const measures = [];
  for (let m = 0; m < starts.length; m += 2) measures.push({ number: numbers[starts[m]], time: starts[m + 1] });
  const parts = data.parts.map((part, p) =>
    part || (data.format === 'midi' ? `Pista ${data.partTracks[p] + 1}` : `Parte ${p + 1}`));
  const { format, title, composer, microtones } = data;
  return { name, format, title, composer, parts, measures, notes: new Array(data.notes.length / 8), microtones };
}

// Notes `from` to `to` (not included) into `score`.
function fill(score, data, from, to) {
  const { voices, measureNumbers: numbers, notes: fields } = data;
  for (let i = from, f = 8 * from; i < to; i++, f += 8) {
    const key = fields[f + 5];
    score.notes[i] = {
      part: fields[f], voice: voices[fields[f + 1]], time: fields[f + 2], end: fields[f + 3],
      grace: fields[f + 4] < 0 ? null : fields[f + 4], key, pc: ((key % 12) + 12) % 12,
      measure: numbers[fields[f + 6]], beat: fields[f + 7],
    };
  }
}

export function scoreOf(data, name) {
  const score = shell(data, name);
  fill(score, data, 0, score.notes.length);
  return score;
}

// The same, `pause()` awaited after each part of a large score's notes, so
// that the page goes on meanwhile.
export async function scoreInSteps(data, name, pause) {
  const score = shell(data, name);
  const step = 16384;
  for (let from = 0; from < score.notes.length; from += step) {
    fill(score, data, from, Math.min(score.notes.length, from + step));
    await pause();
  }
  return score;
}
