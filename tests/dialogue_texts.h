// What dodeca says, word for word, for the tests to expect: its prompts, its
// messages (accented letters spelled as UTF-8 bytes), its listings, and what it
// shows for the example row.
#ifndef DODECA_TESTS_DIALOGUE_TEXTS_H_
#define DODECA_TESTS_DIALOGUE_TEXTS_H_

#include <string>

inline const std::string kPrompt = "Entre la serie: ";

inline const std::string kNotANumber =
    "Error: Las notas se deben entrar como  n\xC3\xBAmeros entre 0 y 11\n";
inline const std::string kOutOfRange =
    "Error: los n\xC3\xBAmeros de la serie deben estar entre 0 y 11\n";
inline const std::string kRepeated =
    "Error: la serie no puede tener notas repetidas.\n";
inline const std::string kInputEnded =
    "Error: la entrada termin\xC3\xB3 antes de completar la serie.\n";
inline const std::string kOutputFailed =
    "Error: no se pudo escribir en la salida est\xC3\xA1ndar.\n";

/// The listing of the notes still available; `notes` as shown, each followed
/// by a blank.
inline std::string available(const std::string& notes) {
  return "Notas disponibles: " + notes + "\n";
}

// The example row, and everything shown after the prompt once it is complete:
// the row as entered, its matrix, and the closing prompt.
inline const std::string kRow = "4 3 7 8 0 11 2 1 5 6 9 10";
inline const std::string kShown =
    "\n"
    "La serie propuesta es: \n"
    "\n"
    " 4  3  7  8  0 11  2  1  5  6  9 10 \n"
    "\n"
    "La matriz es:\n"
    "\n"
    " 0 11  3  4  8  7 10  9  1  2  5  6 \n"
    " 1  0  4  5  9  8 11 10  2  3  6  7 \n"
    " 9  8  0  1  5  4  7  6 10 11  2  3 \n"
    " 8  7 11  0  4  3  6  5  9 10  1  2 \n"
    " 4  3  7  8  0 11  2  1  5  6  9 10 \n"
    " 5  4  8  9  1  0  3  2  6  7 10 11 \n"
    " 2  1  5  6 10  9  0 11  3  4  7  8 \n"
    " 3  2  6  7 11 10  1  0  4  5  8  9 \n"
    "11 10  2  3  7  6  9  8  0  1  4  5 \n"
    "10  9  1  2  6  5  8  7 11  0  3  4 \n"
    " 7  6 10 11  3  2  5  4  8  9  0  1 \n"
    " 6  5  9 10  2  1  4  3  7  8 11  0 \n"
    "\n"
    "Presione enter para terminar: ";

#endif  // DODECA_TESTS_DIALOGUE_TEXTS_H_
