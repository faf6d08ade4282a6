// A score as the core's reader gives it (the module's readScore: texts, and
// each note's numbers) made into what the page and the search use: { name,
// format, title, composer, parts, measures: [{ number, time }], notes: [{
// part, voice, time, end, grace, key, pc, measure, beat }], microtones }, a
// part with no name of its own named by its place.
export function scoreOf(data, name) {
  const { voices, measureNumbers: numbers, notes: fields, measures: starts } = data;
  const notes = new Array(fields.length / 8);
  for (let i = 0, f = 0; i < notes.length; i++, f += 8) {
    const key = fields[f + 5];
    notes[i] = {
      part: fields[f], voice: voices[fields[f + 1]], time: fields[f + 2], end: fields[f + 3],
      grace: fields[f + 4] < 0 ? null : fields[f + 4], key, pc: ((key % 12) + 12) % 12, measure: numbers[fields[f + 6]], beat: fields[f + 7],
    };
  }
  const measures = [];
  for (let m = 0; m < starts.length; m += 2) measures.push({ number: numbers[starts[m]], time: starts[m + 1] });
  const parts = data.parts.map((part, p) =>
    part || (data.format === 'midi' ? `Pista ${data.partTracks[p] + 1}` : `Parte ${p + 1}`));
  const { format, title, composer, microtones } = data;
  return { name, format, title, composer, parts, measures, notes, microtones };
}
