#pragma once
// The requests to stop a program that has no terminal to wait on (SIGTERM, SIGINT, a hang-up,
// and SIGPIPE when nobody reads its output any more),
// taken in through a descriptor instead of by their default actions, so that the program can
// notice them at a point of its choosing and take the keep path.

namespace zv {

class StopSignals {
 public:
  // Blocks these signals for the calling thread and opens the descriptor that takes them.
  StopSignals();
  // Unblocks them again; one that is still pending then acts as the system would.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal received since the last look, or 0; never waits. Once one has come, every later
  // look returns it again.
  int pending();

 private:
  int fd_ = -1;
  int received_ = 0;
};

}  // namespace zv
