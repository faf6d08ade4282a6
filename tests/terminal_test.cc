// dodeca in a pseudo-terminal, typed into as a person would: the terminal's
// line editing decides when the program sees a line, and Ctrl-D ends input.
//
// The terminal's echo and its "\n" to "\r\n" translation are turned off, so the
// screen holds exactly what the program writes. A program waits for the next
// note when, after its answer is on the screen, it is blocked reading its
// standard input; the test sees that in /proc instead of guessing with a timer.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dialogue_texts.h"
#include "run_dodeca.h"

namespace {

// What a step may take before the test gives up on it.
constexpr std::chrono::seconds kPatience{10};

// The number the kernel shows in /proc/PID/syscall for read(2). Under a
// user-mode emulator that is the number of the machine's own kernel, not the
// one in this test's headers (3 on s390x, 63 on aarch64, where the kernel of
// an x86-64 machine shows 0), so it is learned from a thread of this test
// blocked in a read of its own.
std::string kernel_read_number() {
  static const std::string number = [] {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    std::atomic<pid_t> reader_tid{0};
    std::thread reader([&] {
      reader_tid = static_cast<pid_t>(syscall(SYS_gettid));
      char byte;
      static_cast<void>(read(fds[0], &byte, 1));
    });
    while (reader_tid == 0) std::this_thread::yield();
    const std::string path =
        "/proc/self/task/" + std::to_string(reader_tid) + "/syscall";
    // The reader's descriptor, as the file shows the first argument.
    std::ostringstream blocked_on;
    blocked_on << " 0x" << std::hex << fds[0] << ' ';
    std::string found;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (found.empty() && std::chrono::steady_clock::now() < deadline) {
      std::ifstream file(path);
      std::string now;
      std::getline(file, now);
      const size_t space = now.find(' ');
      if (space != std::string::npos &&
          now.compare(space, blocked_on.str().size(), blocked_on.str()) == 0) {
        found = now.substr(0, space);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static_cast<void>(write(fds[1], "x", 1));
    reader.join();
    close(fds[0]);
    close(fds[1]);
    if (found.empty()) throw std::runtime_error("no read seen in " + path);
    return found;
  }();
  return number;
}

class Terminal {
 public:
  Terminal() {
    std::vector<std::string> words = dodeca_command();
    const std::vector<char*> argv = exec_args(words);

    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      termios mode;
      tcgetattr(0, &mode);
      mode.c_lflag &= ~(ECHO | ECHONL);
      mode.c_oflag &= ~OPOST;
      tcsetattr(0, TCSANOW, &mode);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  // Whether the program is blocked reading its standard input; waits for that
  // up to kPatience.
  bool waiting_for_input() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    const std::string path = "/proc/" + std::to_string(pid_) + "/syscall";
    const std::string read_stdin = kernel_read_number() + " 0x0 ";
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream syscall(path);
      std::string now;
      std::getline(syscall, now);
      if (now.compare(0, read_stdin.size(), read_stdin) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // What has appeared on the screen since the last call, once it is at least
  // `expected` long (or kPatience is up), so a shortfall shows as a mismatch.
  std::string screen(const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string shown;
    while (shown.size() < expected.size() &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 10) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;  // the program has gone and its output with it
      shown.append(buffer, static_cast<size_t>(n));
    }
    return shown;
  }

  // The exit status, once the program has ended (-1 if it does not within
  // kPatience).
  int exit_status() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return decode(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
};

TEST(Terminal, AnswersEachLineAsItIsTyped) {
  Terminal terminal;
  EXPECT_EQ(terminal.screen(kPrompt), kPrompt);
  EXPECT_TRUE(terminal.waiting_for_input());

  // 4 and 3 are taken; x costs the rest of its line, 7 included.
  terminal.type("4 3 x 7\n");
  const std::string answer = kNotANumber + available("0 1 2 5 6 7 8 9 10 11 ");
  EXPECT_EQ(terminal.screen(answer), answer);
  EXPECT_TRUE(terminal.waiting_for_input());

  terminal.type("7 8 0 11 2 1 5 6 9 10\n");
  EXPECT_EQ(terminal.screen(kShown), kShown);
  // The line break after the twelfth note is not the Enter it asks for.
  EXPECT_TRUE(terminal.waiting_for_input());

  terminal.type("\n");
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_EQ(terminal.screen(" "), "");  // nothing more was written
}

TEST(Terminal, CtrlDBeforeTheRowIsCompleteEndsTheRun) {
  // Ctrl-D on an empty line is the end of input. Typed after other
  // characters it only hands them over, so the second one ends input.
  for (const char* keys : {"4 3 7\n\x04", "4 3 7\x04\x04"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(keys)));
    Terminal terminal;
    EXPECT_EQ(terminal.screen(kPrompt), kPrompt);
    EXPECT_TRUE(terminal.waiting_for_input());
    terminal.type(keys);
    EXPECT_EQ(terminal.exit_status(), 1);
    EXPECT_EQ(terminal.screen(kInputEnded), kInputEnded);
  }
}

}  // namespace
