#define NCURSES_WIDECHAR 1
#include "platform/terminal_console.h"
#include "platform/system_clock.h"

#include <curses.h>
#include <term.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iterator>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/terminal_colours.h"

namespace zv {

namespace {

// The signals that end a run through the keep path. SIGINT is one of them: a process manager
// sends it to stop a program, and it must not lose the matrices held only in memory. SIGQUIT is
// not: it keeps its default, a deliberate core dump.
constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kStopSignals) sigaddset(&set, sig);
  return set;
}

// The terminal library puts handlers of its own on the stop signals that end the program at once
// (status 1, nothing kept). Their dispositions are saved before it starts and put back after.
struct SavedDispositions {
  struct sigaction actions[std::size(kStopSignals) + 1];
  SavedDispositions() {
    for (size_t k = 0; k < std::size(kStopSignals); ++k) sigaction(kStopSignals[k], nullptr, &actions[k]);
    sigaction(SIGQUIT, nullptr, &actions[std::size(kStopSignals)]);
  }
  void restore() const {
    for (size_t k = 0; k < std::size(kStopSignals); ++k) sigaction(kStopSignals[k], &actions[k], nullptr);
    sigaction(SIGQUIT, &actions[std::size(kStopSignals)], nullptr);
  }
};

// Whether the terminal type named by TERM can put the cursor anywhere; without that the screen
// cannot be drawn at all. An unknown type is left to the terminal library to refuse.
bool addressesCursor() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return true;
  const char* cup = tigetstr("cup");
  const bool can = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  return can;
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& error) {
  std::unique_ptr<TerminalConsole> console(new TerminalConsole());
  if (!console->start(error)) return nullptr;
  return console;
}

TerminalConsole::~TerminalConsole() { close(); }

bool TerminalConsole::start(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "zebvora: standard input and output must be a terminal";
    return false;
  }
  if (!addressesCursor()) {
    error = "zebvora: the terminal cannot address the cursor";
    return false;
  }
  // Only the character type follows the user's locale: numbers are always written with a point.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  // The stop signals arrive through a descriptor, so a key wait or a poll can answer them in
  // order. They stay blocked to the end of the process: one that comes after the quit step has
  // nothing left to keep, and the exit status stays the quit's.
  const sigset_t stops = stopSignals();
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  signalFd_ = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);

  const SavedDispositions dispositions;
  SCREEN* s = newterm(nullptr, stdout, stdin);
  dispositions.restore();
  if (s == nullptr) {
    const char* term = std::getenv("TERM");
    error = std::string("zebvora: cannot drive this terminal (TERM=") + (term ? term : "") + ")";
    ::close(signalFd_);
    signalFd_ = -1;
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
    return false;
  }
  screen_ = s;
  set_term(s);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(50);
  idlok(stdscr, TRUE);  // lets ncurses scroll the terminal instead of redrawing lines
  for (const BoundSequence& b : boundSequences())
    define_key(std::string(b.bytes).c_str(), kBoundKeyBase + b.scanCode);
  if (has_colors()) {
    start_color();
    colours_ = true;
    colourScheme_ = COLORS >= 16 ? 16 : 8;
  }
  pairOf_.assign(256, -1);
  setVideoMode(colours_ ? kColourTextMode : kMonoTextMode);
  curs_set(1);
  open_ = true;
  handleResize();
  return true;
}

void TerminalConsole::close() {
  if (!open_) return;
  open_ = false;
  if (!closed_) {
    attrset(A_NORMAL);
    erase();
    refresh();
  }
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  if (signalFd_ >= 0) ::close(signalFd_);
  signalFd_ = -1;
}

TerminalConsole::Look TerminalConsole::lookOf(uint8_t attr) const {
  const TerminalLook t = terminalLook(attr, colours_ ? colourScheme_ : 0);
  Look look{t.fg, t.bg, A_NORMAL};
  if (t.bold) look.attrs |= A_BOLD;
  if (t.reverse) look.attrs |= A_REVERSE;
  return look;
}

void TerminalConsole::followNormalColours() {
  if (!colours_ || normalShown_ == normalAttribute()) return;
  normalShown_ = normalAttribute();
  // Pair 0 is the one the terminal returns to after every update: the normal colours as pair 0
  // spare the colour changes into and out of them at each key.
  const Look normal = lookOf(normalShown_);
  pairOf_.assign(pairOf_.size(), -1);
  if (assume_default_colors(normal.fg, normal.bg) == OK) pairOf_[static_cast<size_t>(normal.fg * 16 + normal.bg)] = 0;
  pairsMade_ = 0;
  fullRedraw_ = true;
}

short TerminalConsole::colourPair(short fg, short bg) {
  const size_t slot = static_cast<size_t>(fg * 16 + bg);
  if (pairOf_[slot] >= 0) return pairOf_[slot];
  if (pairsMade_ + 1 >= COLOR_PAIRS) return 0;
  const short pair = ++pairsMade_;
  init_pair(pair, fg, bg);
  pairOf_[slot] = pair;
  return pair;
}

void TerminalConsole::drawCell(int row, int col, const Cell& cell) {
  const Look look = lookOf(cell.attr);
  const short pair = colours_ ? colourPair(look.fg, look.bg) : 0;
  wchar_t text[2] = {static_cast<wchar_t>(utf8_ ? cp437ToUnicode(cell.ch)
                                                : static_cast<char32_t>(cp437ToAscii(cell.ch))),
                     L'\0'};
  cchar_t cc;
  setcchar(&cc, text, look.attrs, pair, nullptr);
  mvadd_wch(row, col, &cc);
}

void TerminalConsole::present() {
  if (!open_ || closed_) return;
  if (tooSmall_) {
    erase();
    mvprintw(0, 0, "ZEB/vora needs a terminal of at least 80 x 25.");
    mvprintw(1, 0, "This one is %d x %d: please make the window larger.", COLS, LINES);
    refresh();
    return;
  }
  if (shownPage_ != visiblePage()) fullRedraw_ = true;
  followNormalColours();
  const TextPage& pg = visible();
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& cell = pg[static_cast<size_t>(r)][static_cast<size_t>(c)];
      Cell& was = shown_[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (fullRedraw_ || cell != was) {
        drawCell(r, c, cell);
        was = cell;
      }
    }
  }
  fullRedraw_ = false;
  shownPage_ = visiblePage();
  move(cursor().row, cursor().col);
  refresh();
}

void TerminalConsole::handleResize() {
  tooSmall_ = LINES < kScreenRows || COLS < kScreenCols;
  fullRedraw_ = true;
  clearok(curscr, TRUE);
  erase();
  present();
}

void TerminalConsole::reportClosed(const std::string& why, int signal) {
  closed_ = true;
  closedWhy_ = why;
  closedSignal_ = signal;
  throw ConsoleClosed(why, signal);
}

bool TerminalConsole::waitForInput(int timeoutMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalFd_, POLLIN, 0}};
  const int r = poll(fds, signalFd_ >= 0 ? 2 : 1, timeoutMs);
  if (r < 0) {
    if (errno == EINTR) return true;  // a resize: ncurses has its KEY_RESIZE ready
    reportClosed("the terminal cannot be read", SIGHUP);
  }
  if (r == 0) return false;
  if (signalFd_ >= 0 && (fds[1].revents & POLLIN) != 0) {
    signalfd_siginfo info{};
    const ssize_t n = read(signalFd_, &info, sizeof info);
    const int sig = n == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : SIGTERM;
    reportClosed(sig == SIGHUP ? "hang-up" : sig == SIGINT ? "interrupted" : "terminated", sig);
  }
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) reportClosed("hang-up", SIGHUP);
  if ((fds[0].revents & POLLIN) != 0) {
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) reportClosed("hang-up", SIGHUP);
    return true;
  }
  return false;
}

void TerminalConsole::drainInput() {
  std::vector<PcKey> keys;
  nodelay(stdscr, TRUE);
  wint_t wc = 0;
  int r = 0;
  while ((r = wget_wch(stdscr, &wc)) != ERR) {
    if (r == KEY_CODE_YES && wc == KEY_RESIZE) {
      handleResize();
      continue;
    }
    decoder_.feed(TerminalInput{r == KEY_CODE_YES, static_cast<uint32_t>(wc)}, keys);
  }
  decoder_.idle(keys);
  nodelay(stdscr, FALSE);
  // Keys typed while the window is too small to show the program are not taken.
  if (!tooSmall_) queue_.insert(queue_.end(), keys.begin(), keys.end());
}

int TerminalConsole::getRawKey() {
  if (pendingScan_ >= 0) {
    const int scan = pendingScan_;
    pendingScan_ = -1;
    return scan;
  }
  if (closed_) throw ConsoleClosed(closedWhy_, closedSignal_);
  for (;;) {
    if (!queue_.empty()) {
      const PcKey k = queue_.front();
      queue_.pop_front();
      if (!k.extended) return k.code;
      pendingScan_ = k.code;
      return 0;
    }
    drainInput();
    if (!queue_.empty()) continue;
    present();
    if (waitForInput(-1)) drainInput();
  }
}

PollResult TerminalConsole::pollInput() {
  if (closed_) throw ConsoleClosed(closedWhy_, closedSignal_);
  if (!open_) return PollResult::Nothing;
  // What the computation has drawn so far is shown while it goes on.
  present();
  if (waitForInput(0)) drainInput();
  return takeAltX() ? PollResult::AltX : PollResult::Nothing;
}

bool TerminalConsole::takeAltX() {
  for (auto k = queue_.begin(); k != queue_.end(); ++k) {
    if (k->extended && k->code == key::AltX) {
      queue_.erase(k);
      return true;
    }
  }
  return false;
}

void TerminalConsole::sleepHundredths(int64_t hundredths) {
  if (closed_ || !open_) return;
  present();
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(hundredths * 10);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    if (left.count() <= 0) return;
    if (waitForInput(static_cast<int>(left.count()))) drainInput();
  }
}

PollResult TerminalConsole::sleepUnlessAltX(int64_t hundredths) {
  if (closed_) throw ConsoleClosed(closedWhy_, closedSignal_);
  if (!open_) return PollResult::Nothing;
  present();
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(hundredths * 10);
  for (;;) {
    if (takeAltX()) return PollResult::AltX;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    if (left.count() <= 0) return PollResult::Nothing;
    if (waitForInput(static_cast<int>(left.count()))) drainInput();
  }
}

ClockReading TerminalConsole::now() { return readSystemClock(); }

void TerminalConsole::beep() {
  if (open_ && !closed_) ::beep();
}

}  // namespace zv
