/*
 * One-semitone moves and the octave mirror on pitch classes 0 to 11.
 */
#include "pitch_class.h"

int transpose(int a) { return (a + 1) % kNotas; }

int inv_transpose(int a) { return a == 0 ? kNotas - 1 : a - 1; }

int reverse(int a) { return kNotas - 1 - a; }
