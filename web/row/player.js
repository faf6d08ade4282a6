// A form heard: its twelve notes one after the other, each a short tone
// synthesised with Web Audio, pitch class p as MIDI note 60 + p (the octave
// from middle C), or together as a chord; or a passage of a score, its
// notes at their own pitches, times and lengths. One at a time: a new one
// stops the one playing.

export function createPlayer() {
  let context = null;
  let voices = [];
  let timers = [];
  let ending = null;

  function stop() {
    for (const timer of timers) clearTimeout(timer);
    timers = [];
    for (const voice of voices) {
      voice.onended = null;
      voice.stop();
      voice.disconnect();
    }
    voices = [];
    const end = ending;
    ending = null;
    end?.();
  }

  // The audio context, made on first use and woken if the browser suspended it.
  function audio() {
    context ??= new AudioContext();
    context.resume();
    return context;
  }

  // One tone of MIDI note `key` at `at` (the context's time), `length`
  // seconds long.
  function tone(key, at, length, loudness = 0.3) {
    const oscillator = context.createOscillator();
    oscillator.type = 'triangle';
    oscillator.frequency.value = 440 * 2 ** ((key - 69) / 12);
    // A quick attack and a decay within the note, so repeated pitches of
    // other forms stay apart and nothing clicks.
    const envelope = context.createGain();
    envelope.gain.setValueAtTime(0.0001, at);
    envelope.gain.exponentialRampToValueAtTime(loudness, at + 0.015);
    envelope.gain.exponentialRampToValueAtTime(0.0001, at + length * 0.95);
    oscillator.connect(envelope).connect(context.destination);
    oscillator.start(at);
    oscillator.stop(at + length);
    return oscillator;
  }

  // Calls `onEnd()` once `last`, the voice that ends last, has ended, or
  // once stopped before.
  function endWith(last, onEnd) {
    ending = onEnd;
    last.onended = () => {
      voices = [];
      stop();
    };
  }

  // Plays `pitches` (twelve pitch classes, 0 = Do) at `perMinute` notes a
  // minute; `onNote(k)` is called as note k starts sounding, and `onEnd()`
  // once the form has ended or been stopped.
  function play(pitches, perMinute, { onNote, onEnd }) {
    stop();
    audio();
    const beat = 60 / perMinute;
    const start = context.currentTime + 0.05;
    pitches.forEach((p, k) => {
      const at = start + k * beat;
      const oscillator = tone(60 + p, at, beat);
      voices.push(oscillator);
      timers.push(setTimeout(() => onNote(k), Math.max(0, (at - context.currentTime) * 1000)));
    });
    endWith(voices[voices.length - 1], onEnd);
  }

  // Plays `pitches` together, a chord of `seconds`, in place of any form
  // playing, each note softer so that the chord is no louder than a note;
  // `onEnd()` once it has ended or been stopped.
  function chord(pitches, seconds, { onEnd }) {
    stop();
    const at = audio().currentTime + 0.05;
    voices = pitches.map((p) => tone(60 + p, at, seconds, 0.3 / Math.sqrt(pitches.length)));
    endWith(voices[0], onEnd);
  }

  // Sounds pitch class `p` once, a key played, beside any form playing.
  function note(p) {
    tone(60 + p, audio().currentTime + 0.01, 0.5);
  }

  // Plays `notes`, each { key, time, end } (a MIDI note number, and its
  // start and end in quarter notes), as the score has them, at `perMinute`
  // quarter notes a minute, from the first; a grace note, which lasts no
  // time in the score, a sixteenth before its moment. `onNote(k)` is called
  // as note k starts sounding, `onEnd()` once all have ended or been
  // stopped.
  function playNotes(notes, perMinute, { onNote, onEnd }) {
    stop();
    audio();
    const quarter = 60 / perMinute;
    const grace = quarter / 4;
    const from = Math.min(...notes.map((n) => n.time - (n.end > n.time ? 0 : grace / quarter)));
    const start = context.currentTime + 0.05;
    let last = null;
    let latest = -Infinity;
    notes.forEach((n, k) => {
      const sounds = n.end > n.time;
      const at = start + (n.time - from) * quarter - (sounds ? 0 : grace);
      const length = sounds ? (n.end - n.time) * quarter : grace;
      const oscillator = tone(n.key, at, length, 0.25);
      voices.push(oscillator);
      if (at + length > latest) {
        latest = at + length;
        last = oscillator;
      }
      timers.push(setTimeout(() => onNote(k), Math.max(0, (at - context.currentTime) * 1000)));
    });
    endWith(last, onEnd);
  }

  return { play, chord, stop, note, playNotes };
}
