// A drawn score's notes chosen as buttons are: by a click, or by Enter or
// Space on the one focused. `noteAt(target)` is the note (its index in the
// score) that an event's target is in, or -1; `onChoose(i)` is told it.
export function chooseNotes(box, noteAt, onChoose) {
  box.addEventListener('click', (event) => {
    const i = noteAt(event.target);
    if (i >= 0) onChoose(i);
  });
  box.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    const i = noteAt(event.target);
    if (i < 0) return;
    event.preventDefault();
    onChoose(i);
  });
}
