#pragma once
// The method call of the command language: the operands of a method word taken from the operand
// stack and resolved, checked, given a result and a workspace in the value pool, saved to their
// files, and handed to the method routine of numeric/; a failure reported as an execution error.

#include <cstdint>

#include "executive/analysis.h"

namespace zv {

// Runs the method of the method word at ExecutiveState::wordPointer (the executor stopped there
// with loop code 100) on the operands at the top of the operand stack: A for DET, INV, EIGEN,
// HESS and HOUS; A and the right-hand sides B for SOLVE, GAUSELIM, GAUSYM, GAUSEID and CHOLESKI;
// the eigenvalue and A for EVEC.
//
// True: the result is the scratch matrix 100 + p, where p is the stack position of the first
// operand; its code has replaced that entry and the stack depth is p. The executor is called
// again and goes on after the method word.
// False: execution error 1, 2, 6, 7, 8 or 15 has been reported for the instruction's first
// line and methodFailed is 1; the instruction does not go on. Error 15 (no convergence) leaves
// the result in place: open eigenvalues 0, GAUSEID's last iterate.
// Also false when the user stopped a long method (alt-x): nothing is reported, the result is
// dropped, A and B are read back from their files into memory as they were, methodFailed is 1 and
// the Analysis is to end (ExecutiveIo::stopRequested). A hang-up or a stop signal during the
// method raises ConsoleClosed, with the operands on their files.
// Either way the pins of the operands and the result are released, and once the method has run
// to its end the matrix operands are on their files and not in memory (the next reference reads
// them back).
bool runMethod(Analysis& an);

// The same with the general eigenvalue iteration allowed qrIterationLimit iterations per
// eigenvalue (tests reach the limit with it).
bool runMethod(Analysis& an, int32_t qrIterationLimit);

}  // namespace zv
