#pragma once
// An action run when a scope ends, however it ends: a return, a break out of a key loop, or the
// hang-up (ConsoleClosed) unwinding through it. Screens that hold a change not yet committed use
// it so that the keep path of a hang-up finds the change committed or cleaned up.

#include <utility>

namespace zv {

template <typename Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ~ScopeExit() {
    if (armed_) action_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

  // The scope ended the ordinary way and has done the work itself.
  void dismiss() { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

}  // namespace zv
