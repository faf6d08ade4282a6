// Runs the dodeca executable as a child process on given standard input bytes
// and captures what it writes and how it ends.
//
// The executable is $DODECA_EXE, or else the one built beside these tests. When
// $DODECA_RUNNER is set, its blank-separated words come first on the command
// line: an emulator such as wine for a Windows build, or valgrind.
#ifndef DODECA_TESTS_RUN_DODECA_H_
#define DODECA_TESTS_RUN_DODECA_H_

#include <string>
#include <vector>

enum class Stdin {
  kBytes,          // a pipe that delivers the bytes and is then closed
  kBytesHeldOpen,  // a pipe that delivers the bytes and stays open until exit
  kClosed,         // no file descriptor 0 at all
  kDirectory,      // a directory, which opens but cannot be read
};

enum class Stdout {
  kSeparate,         // standard output and standard error captured apart
  kMerged,           // both into one file, in the order they were written
  kFull,             // standard output on /dev/full, where every write fails
  kFullAfterPrompt,  // a file with room for the prompt "Entre la serie: "
                     // alone: every later write fails
};

struct Outcome {
  std::string out;  // with Stdout::kMerged, both streams
  std::string err;
  int status;  // exit status; 128 + signal when killed; -1 if it never ended
};

/// The status as Outcome gives it, from what waitpid reported.
int decode(int wait_status);

/// The command line that starts dodeca: the runner's words, then the program.
std::vector<std::string> dodeca_command();

/// Pointers to `words` followed by a null pointer, as execvp takes them; valid
/// while `words` is unchanged.
std::vector<char*> exec_args(std::vector<std::string>& words);

/// `text` as dodeca writes it: on Windows (an executable named *.exe) its text
/// mode turns every "\n" into "\r\n"; elsewhere it is unchanged.
std::string as_written(const std::string& text);

Outcome run_dodeca(const std::string& input, Stdin in = Stdin::kBytes,
                   Stdout out = Stdout::kSeparate);

#endif  // DODECA_TESTS_RUN_DODECA_H_
