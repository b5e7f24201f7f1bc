#pragma once

// How a long kernel learns that the user wants the computation given up (alt-x, or a signal the
// caller turns into a stop) without knowing the keyboard or the signals.

#include <functional>

namespace zv {

// The question a long kernel asks at most once per column, elimination step or sweep: end now?
// It is made over a poll the caller owns; a kernel given none (a null StopCheck*) never stops.
// Once the poll has answered true, the kernel returns at once, its operands and outputs left part
// way, and asks no more; stopped() stays true for the caller, which restores the operands.
//
// Polls per method call: about n for a factorisation, 3n for an inverse, one per sweep or QR
// iteration (the symmetric sweeps alone ask up to 1000 times). The poll should therefore answer
// from a flag or a clock and look at the keyboard only every few tens of milliseconds. It may
// throw (a hang-up): the kernels hold nothing that needs unwinding.
class StopCheck {
 public:
  StopCheck() = default;
  // poll: may be empty (never stops); must outlive the StopCheck.
  explicit StopCheck(const std::function<bool()>& poll) noexcept : poll_(poll ? &poll : nullptr) {}

  // Asks the poll; true when the kernel is to end now (the poll answered true, now or before).
  bool requested() {
    if (poll_ != nullptr && (*poll_)()) stopped_ = true;
    return stopped_;
  }
  bool stopped() const noexcept { return stopped_; }

 private:
  const std::function<bool()>* poll_ = nullptr;
  bool stopped_ = false;
};

// The kernels' form of the question, and of the answer so far: a null check never stops.
inline bool stopRequested(StopCheck* stop) { return stop != nullptr && stop->requested(); }
inline bool wasStopped(const StopCheck* stop) { return stop != nullptr && stop->stopped(); }

}  // namespace zv
