// A MIDI keyboard to play a row in, through Web MIDI: each note-on, on any
// input and in any octave, gives its pitch class, as the page's own keyboard
// does.

// Whether the browser offers Web MIDI to this page: only in a secure context.
export const midiOffered = () => globalThis.isSecureContext === true && typeof navigator.requestMIDIAccess === 'function';

// Asks for access and listens to every input, those plugged in later too:
// `onNote(pc)` for each note-on (status 0x90 to 0x9F, velocity above 0; a
// velocity of 0 is a note-off), `onInputs(names)` with the inputs there now
// and whenever they change. Rejects if access is refused.
export async function listenToMidi({ onNote, onInputs }) {
  const access = await navigator.requestMIDIAccess();
  const listen = (input) => {
    // Assigned, not added: an input seen twice is listened to once.
    input.onmidimessage = ({ data }) => {
      if (data.length >= 3 && data[0] >= 0x90 && data[0] <= 0x9f && data[2] > 0) onNote(data[1] % 12);
    };
  };
  const inputs = () => {
    const names = [];
    access.inputs.forEach((input) => {
      if (input.state !== 'disconnected') {
        listen(input);
        names.push(input.name || 'sin nombre');
      }
    });
    return names;
  };
  access.onstatechange = () => onInputs(inputs());
  onInputs(inputs());
}
