#include "run_dodeca.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

// A run that has not ended by then is taken to hang and is killed. An
// emulated 32-bit Windows run takes tens of seconds for the largest case:
// 69 s alone on a machine a third as fast as CI's, and past 90 s there with
// the page's browser tests running beside it.
constexpr std::chrono::seconds kDeadline{180};
// Caps what a runaway run can write into the capture files.
constexpr rlim_t kMaxOutputBytes = 1 << 20;
// The room Stdout::kFullAfterPrompt leaves: the prompt's 16 bytes. Standard
// output starts that far below the cap, so every write past it fails.
constexpr off_t kPromptRoom = 16;
constexpr off_t kFullAfterPromptStart = kMaxOutputBytes - kPromptRoom;

struct TempFile {
  std::string path;
  int fd;
  TempFile() {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir != nullptr ? dir : "/tmp") + "/dodeca-test-XXXXXX";
    fd = mkstemp(path.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    close(fd);
    unlink(path.c_str());
  }
  std::string contents() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

std::string dodeca_exe() {
  const char* exe = std::getenv("DODECA_EXE");
  return exe != nullptr && *exe != '\0' ? exe : DODECA_EXE;
}

[[noreturn]] void exec_child(char* const* argv, int stdin_read, Stdin in,
                             Stdout out, const TempFile& out_file,
                             const TempFile& err_file) {
  // Failures here would show as a wrong outcome; there is nobody to tell.
  static_cast<void>(signal(SIGPIPE, SIG_DFL));
  const rlimit cap{kMaxOutputBytes, kMaxOutputBytes};
  setrlimit(RLIMIT_FSIZE, &cap);

  switch (in) {
    case Stdin::kBytes:
    case Stdin::kBytesHeldOpen:
      dup2(stdin_read, 0);
      break;
    case Stdin::kClosed:
      close(0);
      break;
    case Stdin::kDirectory:
      dup2(open("/", O_RDONLY | O_DIRECTORY), 0);
      break;
  }
  switch (out) {
    case Stdout::kSeparate:
      dup2(out_file.fd, 1);
      dup2(err_file.fd, 2);
      break;
    case Stdout::kMerged:
      dup2(out_file.fd, 1);
      dup2(out_file.fd, 2);
      break;
    case Stdout::kFull:
      dup2(open("/dev/full", O_WRONLY), 1);
      dup2(err_file.fd, 2);
      break;
    case Stdout::kFullAfterPrompt:
      // A write past the cap then fails with EFBIG instead of killing dodeca.
      static_cast<void>(signal(SIGXFSZ, SIG_IGN));
      lseek(out_file.fd, kFullAfterPromptStart, SEEK_SET);
      dup2(out_file.fd, 1);
      dup2(err_file.fd, 2);
      break;
  }
  execvp(argv[0], argv);
  _exit(127);
}

}  // namespace

int decode(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

std::vector<std::string> dodeca_command() {
  std::vector<std::string> words;
  if (const char* runner = std::getenv("DODECA_RUNNER")) {
    std::istringstream split(runner);
    for (std::string word; split >> word;) words.push_back(word);
  }
  words.push_back(dodeca_exe());
  return words;
}

std::vector<char*> exec_args(std::vector<std::string>& words) {
  std::vector<char*> args;
  args.reserve(words.size() + 1);
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  return args;
}

std::string as_written(const std::string& text) {
  const std::string exe = dodeca_exe();
  const std::string suffix = ".exe";
  const bool windows =
      exe.size() >= suffix.size() &&
      exe.compare(exe.size() - suffix.size(), suffix.size(), suffix) == 0;
  if (!windows) return text;
  std::string crlf;
  for (const char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

Outcome run_dodeca(const std::string& input, Stdin in, Stdout out) {
  // Built before the fork, so the child only has to exec.
  std::vector<std::string> words = dodeca_command();
  const std::vector<char*> argv = exec_args(words);

  // A child that stops reading must not kill the test with SIGPIPE.
  if (signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
    throw std::runtime_error("signal failed");
  }

  TempFile out_file;
  TempFile err_file;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    exec_child(argv.data(), pipe_fds[0], in, out, out_file, err_file);
  }

  close(pipe_fds[0]);
  int writer = pipe_fds[1];
  fcntl(writer, F_SETFL, O_NONBLOCK);
  size_t written = 0;
  if (in == Stdin::kClosed || in == Stdin::kDirectory) written = input.size();

  // Feed the input as the child takes it, and watch for its end.
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  int wait_status = 0;
  int status = -1;
  for (;;) {
    if (waitpid(pid, &wait_status, WNOHANG) == pid) {
      status = decode(wait_status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wait_status, 0);
      break;
    }
    if (written < input.size()) {
      pollfd ready{writer, POLLOUT, 0};
      if (poll(&ready, 1, 10) <= 0) continue;
      const ssize_t n =
          write(writer, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 && errno == EPIPE) written = input.size();
    } else {
      if (writer >= 0 && in != Stdin::kBytesHeldOpen) {
        close(writer);
        writer = -1;
      }
      poll(nullptr, 0, 2);
    }
  }
  if (writer >= 0) close(writer);
  std::string written_out = out_file.contents();
  if (out == Stdout::kFullAfterPrompt) {
    written_out.erase(
        0, std::min<size_t>(written_out.size(), kFullAfterPromptStart));
  }
  return Outcome{std::move(written_out), err_file.contents(), status};
}
