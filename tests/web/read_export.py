"""Reads back a file the page exported, with readers that are not the page's,
and prints what it holds as JSON for the page's tests.

usage: python3 read_export.py midi|musicxml|csv|wav|timed|marked FILE [ORIGINAL]
  midi      the markers and, after each, the notes played (mido)
  musicxml  each measure's words and its notes as MIDI numbers (ElementTree)
  csv       the rows (the csv module)
  wav       the loudest sample, as a fraction of full scale (wave)
  timed     each track's messages with their ticks from its start (mido)
  marked    a marked score against its ORIGINAL: whether, without the marks
            (lyrics named "serie", directions whose id begins "serie-"), it
            is the original element for element; the marks' words, each
            lyric line of marks as the numbers under its notes, and where
            each number is: the part's name, the measure, the beat (a
            partwise score in 4/4) (ElementTree)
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


def read_timed(name):
    import mido

    tracks = []
    for track in mido.MidiFile(name).tracks:
        tick, messages = 0, []
        for message in track:
            tick += message.time
            messages.append([tick, str(message.copy(time=0))])
        tracks.append(messages)
    return tracks


def is_mark(element):
    tag = element.tag.rsplit("}", 1)[-1]
    return (tag == "lyric" and element.get("name") == "serie") or (
        tag == "direction" and element.get("id", "").startswith("serie-"))


def unmarked(element):
    """The element as a tuple of its tag, attributes, text and children, marks left out."""
    text = (element.text or "").strip()
    kids = tuple(unmarked(child) for child in element if not is_mark(child))
    return (element.tag, tuple(sorted(element.attrib.items())), text, kids)


def placed(root):
    """Each "serie" lyric as [part name, measure, beat, number], walking each
    part's notes, backups and forwards in quarter notes."""
    names = {p.get("id"): p.findtext("part-name") for p in root.iter("score-part")}
    out = []
    for part in root.iter("part"):
        divisions = 1
        for measure in part.iter("measure"):
            cursor = start = 0.0
            for item in measure:
                if item.tag == "attributes" and item.findtext("divisions"):
                    divisions = int(item.findtext("divisions"))
                duration = int(item.findtext("duration", "0")) / divisions
                if item.tag == "backup":
                    cursor -= duration
                elif item.tag == "forward":
                    cursor += duration
                elif item.tag == "note":
                    if item.find("chord") is None:
                        start = cursor
                        cursor += duration
                    for lyric in item.iter("lyric"):
                        if lyric.get("name") == "serie":
                            beat = ("%g" % (start + 1)).replace(".", ",")
                            out.append([names[part.get("id")], measure.get("number"), beat,
                                        int(lyric.findtext("text"))])
    return out


def read_marked(name, original):
    marked = ET.parse(name).getroot()
    lines = {}
    for lyric in marked.iter("lyric"):
        if lyric.get("name") == "serie":
            lines.setdefault(lyric.get("number"), []).append(int(lyric.findtext("text")))
    return {
        "placed": placed(marked),
        "same": unmarked(marked) == unmarked(ET.parse(original).getroot()),
        "labels": [d.findtext(".//words") for d in marked.iter("direction") if is_mark(d)],
        "lines": sorted(lines.values()),
    }


if __name__ == "__main__":
    kind, name, *more = sys.argv[1:]
    read = {"midi": read_midi, "musicxml": read_musicxml, "csv": read_csv, "wav": read_wav,
            "timed": read_timed, "marked": read_marked}[kind]
    json.dump(read(name, *more), sys.stdout)
