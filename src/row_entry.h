// Reading the tone row from standard input, note by note: each note is checked
// as it arrives, and a wrong one is answered with a message on standard error
// and the notes still available on standard output.
#ifndef DODECA_ROW_ENTRY_H_
#define DODECA_ROW_ENTRY_H_

/// Prompts once and reads notes into `serie` until its twelve positions hold
/// a permutation of 0..11. Returns false, after saying so on standard error,
/// when standard input ends (or can no longer be read) before that.
bool parse_serie(int* serie);

/// Whether `nota` is among `serie[0]` through `serie[last]`. `last` is an
/// inclusive index: -1 (or less) means no note yet, and a value above 11 is
/// taken as 11.
bool check_nota_en_serie(const int* serie, int last, int nota);

/// Writes "Notas disponibles: " and, in ascending order, each pitch class not
/// among `serie[0]` through `serie[last]`, each followed by a blank.
void print_notas_disponibles(const int* serie, int last);

#endif  // DODECA_ROW_ENTRY_H_
