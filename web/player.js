// A form heard: its twelve notes one after the other, each a short tone
// synthesised with Web Audio, pitch class p as MIDI note 60 + p (the octave
// from middle C). One form at a time: a new one stops the one playing.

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

  // Plays `pitches` (twelve pitch classes, 0 = Do) at `perMinute` notes a
  // minute; `onNote(k)` is called as note k starts sounding, and `onEnd()`
  // once the form has ended or been stopped.
  function play(pitches, perMinute, { onNote, onEnd }) {
    stop();
    context ??= new AudioContext();
    context.resume();
    const beat = 60 / perMinute;
    const start = context.currentTime + 0.05;
    pitches.forEach((p, k) => {
      const at = start + k * beat;
      const oscillator = context.createOscillator();
      oscillator.type = 'triangle';
      oscillator.frequency.value = 440 * 2 ** ((60 + p - 69) / 12);
      // A quick attack and a decay within the beat, so repeated pitches of
      // other forms stay apart and nothing clicks.
      const envelope = context.createGain();
      envelope.gain.setValueAtTime(0.0001, at);
      envelope.gain.exponentialRampToValueAtTime(0.3, at + 0.015);
      envelope.gain.exponentialRampToValueAtTime(0.0001, at + beat * 0.95);
      oscillator.connect(envelope).connect(context.destination);
      oscillator.start(at);
      oscillator.stop(at + beat);
      voices.push(oscillator);
      timers.push(setTimeout(() => onNote(k), Math.max(0, (at - context.currentTime) * 1000)));
    });
    ending = onEnd;
    voices[voices.length - 1].onended = () => {
      voices = [];
      stop();
    };
  }

  return { play, stop };
}
