// Runs a program in a pseudo-terminal of 80 x 25 and measures what it sends to the terminal.
// Usage: pty_tool PROGRAM WORKDIR [arg:ARGUMENT]... STEP...
//   arg:ARGUMENT   an argument for the program (these come first)
//   wait:TEXT      read until TEXT has appeared since the last report
//   send:BYTES     type BYTES (\r, \e, \xNN escapes)
//   settle         read until the program has been quiet for 150 ms
//   report:LABEL   print bytes received and milliseconds since the last report, then reset
//   show           print the bytes received since the last report, escaped (to see what costs)
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    const char c = s[++i];
    if (c == 'r') out.push_back('\r');
    else if (c == 'n') out.push_back('\n');
    else if (c == 'e') out.push_back('\x1b');
    else if (c == 'x' && i + 2 < s.size() + 1) {
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else out.push_back(c);
  }
  return out;
}

struct Session {
  int fd = -1;
  std::string received;  // since the last report
  Clock::time_point mark = Clock::now();

  // Reads what arrives within timeoutMs; false when nothing came.
  bool readSome(int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[65536];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    received.append(buf, static_cast<size_t>(n));
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pty_tool PROGRAM WORKDIR STEP...\n");
    return 2;
  }
  char program[PATH_MAX];
  if (realpath(argv[1], program) == nullptr) {
    std::fprintf(stderr, "pty_tool: no program %s\n", argv[1]);
    return 2;
  }
  int first = 3;
  std::vector<char*> args{program};
  while (first < argc && std::string(argv[first]).rfind("arg:", 0) == 0) args.push_back(argv[first++] + 4);
  args.push_back(nullptr);
  winsize ws{25, 80, 0, 0};
  Session s;
  const pid_t child = forkpty(&s.fd, nullptr, nullptr, &ws);
  if (child < 0) return 1;
  if (child == 0) {
    if (chdir(argv[2]) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execv(program, args.data());
    _exit(127);
  }
  s.mark = Clock::now();
  for (int i = first; i < argc; ++i) {
    const std::string step = argv[i];
    if (step.rfind("wait:", 0) == 0) {
      const std::string text = step.substr(5);
      const auto limit = Clock::now() + std::chrono::seconds(10);
      while (s.received.find(text) == std::string::npos) {
        if (Clock::now() > limit) {
          std::fprintf(stderr, "pty_tool: '%s' did not appear\n", text.c_str());
          return 1;
        }
        s.readSome(100);
      }
    } else if (step.rfind("send:", 0) == 0) {
      const std::string bytes = unescape(step.substr(5));
      if (write(s.fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return 1;
    } else if (step == "settle") {
      while (s.readSome(150)) {
      }
    } else if (step == "show") {
      for (const char c : s.received) {
        if (c == '\x1b') std::printf("\\e");
        else if (c == '\r') std::printf("\\r");
        else if (c == '\n') std::printf("\\n");
        else if (static_cast<unsigned char>(c) < 32) std::printf("\\x%02x", static_cast<unsigned char>(c));
        else std::putchar(c);
      }
      std::printf("\n");
    } else if (step.rfind("report:", 0) == 0) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - s.mark).count();
      std::printf("%-44s %8zu bytes %10.1f ms\n", step.substr(7).c_str(), s.received.size(), ms);
      s.received.clear();
      s.mark = Clock::now();
    }
  }
  // Whatever the steps left, the program is not kept running.
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  return 0;
}
