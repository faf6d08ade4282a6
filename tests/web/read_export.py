"""Reads back a file the page exported, with readers that are not the page's,
and prints what it holds as JSON for the page's tests.

usage: python3 read_export.py midi|musicxml|csv|wav FILE
  midi      the markers and, after each, the notes played (mido)
  musicxml  each measure's words and its notes as MIDI numbers (ElementTree)
  csv       the rows (the csv module)
  wav       the loudest sample, as a fraction of full scale (wave)
"""
import array
import csv
import json
import sys
import wave
import xml.etree.ElementTree as ET


def read_midi(name):
    import mido

    midi = mido.MidiFile(name)
    forms = []
    for message in mido.merge_tracks(midi.tracks):
        if message.type == "marker":
            forms.append({"label": message.text, "keys": []})
        elif message.type == "note_on" and message.velocity > 0:
            forms[-1]["keys"].append(message.note)
    return {"type": midi.type, "length": midi.length, "forms": forms}


def read_musicxml(name):
    steps = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    measures = []
    for measure in ET.parse(name).getroot().iter("measure"):
        keys, alters = [], []
        for pitch in measure.iter("pitch"):
            alter = int(pitch.findtext("alter", "0"))
            keys.append(12 * (int(pitch.findtext("octave")) + 1) + steps[pitch.findtext("step")] + alter)
            alters.append(alter)
        measures.append({"words": measure.findtext(".//words"), "keys": keys, "alters": alters})
    return measures


def read_csv(name):
    with open(name, encoding="utf-8-sig", newline="") as f:
        return list(csv.reader(f))


def read_wav(name):
    with wave.open(name) as w:
        assert w.getsampwidth() == 2, "16-bit samples"
        samples = array.array("h", w.readframes(w.getnframes()))
    return max(map(abs, samples), default=0) / 32768


if __name__ == "__main__":
    kind, name = sys.argv[1:]
    read = {"midi": read_midi, "musicxml": read_musicxml, "csv": read_csv, "wav": read_wav}[kind]
    json.dump(read(name), sys.stdout)
