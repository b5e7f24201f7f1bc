/*
 * Hands the blank-padded three-character id and the extension from kProblemFiles to buildFileName.
 */
#include "store/problem_state.h"

#include "screen/text_tools.h"

namespace zv {

std::optional<std::string> problemFileName(const ProblemState& problem, ProblemFile file) {
  return buildFileName(problem.pid(), 3, extensionOf(file));
}

}  // namespace zv
