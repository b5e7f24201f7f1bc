// The values of the operators and functions through the executor, from hand-built instructions:
// {postfix expression -> the result left on the stack, or the execution error}.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "executive/arithmetic.h"
#include "executive/instruction_set.h"
#include "executive/messages.h"
#include "executive/pool_scalars.h"
#include "executor_fixture.h"

namespace zv {
namespace {

// The outcome a case expects. `kind` selects which of the other fields count; matrix values are
// listed column by column.
struct Expect {
  enum Kind { Integer, Real, Matrix, Error } kind = Integer;
  int32_t integer = 0;
  double real = 0.0;
  int16_t rows = 0, cols = 0;
  std::vector<double> values;
  int error = 0;
};
// These four builders fill Expect by position, so a change in the order of its fields must be
// carried through all of them.
Expect I(int32_t v) { return {Expect::Integer, v, 0.0, 0, 0, {}, 0}; }
Expect R(double v) { return {Expect::Real, 0, v, 0, 0, {}, 0}; }
Expect M(int16_t rows, int16_t cols, std::vector<double> v) { return {Expect::Matrix, 0, 0.0, rows, cols, std::move(v), 0}; }
Expect E(int n) { return {Expect::Error, 0, 0.0, 0, 0, {}, n}; }

struct Case {
  const char* postfix;
  Expect expect;
};

// Keeps a set of named matrices for the postfix expressions, and check() runs one expression and
// examines what it leaves. The matrices are created once per test and shared by its whole table,
// so an operator that wrote into a named operand would spoil later cases.
class Arithmetic : public test::ExecutorFixture {
 protected:
  Arithmetic() {
    matrix("A", 2, 2, {1, 3, 2, 4});        // [1 2; 3 4]
    matrix("B", 2, 3, {1, 2, 3, 4, 5, 6});  // [1 3 5; 2 4 6]
    matrix("C", 3, 2, {1, 2, 3, 4, 5, 6});  // [1 4; 2 5; 3 6]
    matrix("V", 2, 1, {3.0, -1.0});
    // Z has no elements, so MAX over it has nothing to choose from and must be refused.
    const int16_t z = newMatrix("Z");
    int16_t k = 1;
    run({kKeywordZ, z, 0, 5}, k);  // DEFINE Z, 0, 5: in memory without values
  }
  static constexpr int16_t kKeywordZ = keywordWord(kw::Define);

  // Runs one expression and compares either the single reported error or the single operand left
  // on the stack. For scalars the type is part of the expectation: an integer 3 does not satisfy
  // R(3.0).
  void check(const Case& c) {
    SCOPED_TRACE(c.postfix);
    // Every case starts with an empty constant table. The codes of NAN and INF refer to entries of
    // that table, so both must be made again after the reset and before the run.
    t.wb.store.state.constantCount = 0;
    codes_["NAN"] = realConstant(std::numeric_limits<double>::quiet_NaN());
    codes_["INF"] = realConstant(std::numeric_limits<double>::infinity());
    // Errors of earlier cases would otherwise upset the count of exactly one, or none, tested
    // below.
    io.executionErrors.clear();
    // A refused operation also ends the instruction normally; the refusal shows only in
    // io.executionErrors.
    ASSERT_EQ(run(c.postfix), loop_code::InstructionEnded);
    if (c.expect.kind == Expect::Error) {
      ASSERT_EQ(io.executionErrors.size(), 1u);
      EXPECT_EQ(io.executionErrors[0].n, c.expect.error);
      return;
    }
    ASSERT_TRUE(io.executionErrors.empty()) << "error " << io.executionErrors[0].n;
    // One operand must remain, so operators have to consume their inputs. The depth is not reset
    // here, which means run must start each expression with an empty stack.
    ASSERT_EQ(t.wb.store.state.stackDepth, 1);
    const int16_t code = t.wb.executive.operandStack[0];
    if (c.expect.kind == Expect::Matrix) {
      ASSERT_EQ(codeKind(code), operand_kind::Matrix);
      EXPECT_EQ(record(code).rows, c.expect.rows);
      EXPECT_EQ(record(code).cols, c.expect.cols);
      const std::vector<double> got = values(code);
      ASSERT_EQ(got.size(), c.expect.values.size());
      // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, enough for roots
      // and quotients such as 1/3.
      for (size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.expect.values[i]) << "element " << i;
      return;
    }
    ASSERT_EQ(codeKind(code), operand_kind::Scalar);
    const int k = codeIndex(code);
    // The operand code gives only an index; the value's place in the pool is worked out from
    // baseB, and the recorded type tells whether to read an integer or a real there.
    const int32_t position = scalarPosition(t.wb.store.state.baseB, k);
    if (c.expect.kind == Expect::Integer) {
      EXPECT_EQ(t.wb.scalars.typeOf(k), operand_type::Integer);
      EXPECT_EQ(readPoolInteger(t.wb.store.pool, position), c.expect.integer);
    } else {
      EXPECT_EQ(t.wb.scalars.typeOf(k), operand_type::Real);
      EXPECT_DOUBLE_EQ(readPoolReal(t.wb.store.pool, position), c.expect.real);
    }
  }
};

TEST_F(Arithmetic, ScalarOperatorsFollowIntegerAndRealRules) {
  // Two integers give an integer, with division truncating towards zero (-7 / 2 is -3), while one
  // real operand makes the result real (7.0 / 2 is 3.5). Integer results outside 32 bits are
  // refused rather than wrapped: 65536 * 65536 is 2^32, and -2147483648 / -1 would be 2147483648,
  // one above the maximum. Operands are taken in written order, so "2.5 2 3 ^ -" is 2.5 - 8 =
  // -5.5.
  const Case cases[] = {
      {"3 4 +", I(7)},
      {"3 4.5 +", R(7.5)},
      {"3 4 -", I(-1)},
      {"3 4 *", I(12)},
      {"3 0.5 *", R(1.5)},
      {"7 2 /", I(3)},
      {"-7 2 /", I(-3)},
      {"7.0 2 /", R(3.5)},
      {"7 0 /", E(execution_message::Incompatible)},
      {"7.0 0 /", E(execution_message::Incompatible)},
      {"7 0.0 /", E(execution_message::Incompatible)},
      {"5 NEG", I(-5)},
      {"2.5 NEG", R(-2.5)},
      {"7 '", I(7)},
      {"UNSET 1 +", I(1)},  // a variable never stored reads as the integer 0
      {"2 3 4 * +", I(14)},
      {"2.5 2 3 ^ -", R(-5.5)},
      {"2147483647 1 2 * +", E(execution_message::Incompatible)},
      // beyond 32 bits, and what traps on the machine
      {"2147483647 1 +", E(execution_message::Incompatible)},
      {"-2147483648 1 -", E(execution_message::Incompatible)},
      {"65536 65536 *", E(execution_message::Incompatible)},
      {"-2147483648 -1 /", E(execution_message::Incompatible)},
      {"-2147483648 NEG", E(execution_message::Incompatible)},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(Arithmetic, PowersOfIntegersAndReals) {
  // With two integers the power is an integer, so a negative exponent truncates to 0 unless the
  // base is 1 or -1, and base 0 is refused. The range is not symmetric: (-2)^31 fits as the
  // smallest integer, but 2^31 does not. For huge exponents with base -1 only parity matters, so
  // 2000000001 gives -1. A real on either side gives a real, and a root of a negative number is an
  // error instead of NaN.
  const Case cases[] = {
      {"2 10 ^", I(1024)},
      {"2 -1 ^", I(0)},
      {"-2 -1 ^", I(0)},
      {"1 -5 ^", I(1)},
      {"-1 -3 ^", I(-1)},
      {"-1 4 ^", I(1)},
      {"0 0 ^", I(1)},
      {"0 -1 ^", E(execution_message::Incompatible)},
      {"2 31 ^", E(execution_message::Incompatible)},
      {"-2 31 ^", I(std::numeric_limits<int32_t>::min())},
      {"3 2000000000 ^", E(execution_message::Incompatible)},
      {"1 2000000000 ^", I(1)},
      {"-1 2000000001 ^", I(-1)},
      {"2.0 3 ^", R(8.0)},
      {"2.0 -2 ^", R(0.25)},
      {"4 0.5 ^", R(2.0)},
      {"4.0 0.5 ^", R(2.0)},
      {"-8.0 0.5 ^", E(execution_message::Incompatible)},
      {"0.0 -1.0 ^", E(execution_message::Incompatible)},
      {"0.0 -1 ^", E(execution_message::Incompatible)},
      {"0.0 0.0 ^", R(1.0)},
      {"0.0 0 ^", R(1.0)},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(Arithmetic, MatrixOperandsInEveryCombination) {
  // The product * is the matrix product, with first element 1*1 + 3*2 + 5*3 = 22 for B C, while ^
  // works element by element: "A 2 ^" gives 9 for the 3, where "A A *" gives 15. A scalar may
  // stand on either side of +, - and *, but only on the right of / and ^. In "B C ' +" the
  // transpose of C is 2 x 3 and fits B, giving 3 + 2 = 5 at row 1, column 2.
  const Case cases[] = {
      {"A A +", M(2, 2, {2, 6, 4, 8})},
      {"A B +", E(execution_message::Incompatible)},
      {"B C +", E(execution_message::Incompatible)},
      {"A 1 +", M(2, 2, {2, 4, 3, 5})},
      {"0.5 A +", M(2, 2, {1.5, 3.5, 2.5, 4.5})},
      {"2 A -", M(2, 2, {1, -1, 0, -2})},
      {"A 2 -", M(2, 2, {-1, 1, 0, 2})},
      {"B C *", M(2, 2, {22, 28, 49, 64})},
      {"A A *", M(2, 2, {7, 15, 10, 22})},
      {"A B *", M(2, 3, {5, 11, 11, 25, 17, 39})},
      {"B A *", E(execution_message::Incompatible)},
      {"A 2 *", M(2, 2, {2, 6, 4, 8})},
      {"2.5 A *", M(2, 2, {2.5, 7.5, 5, 10})},
      {"A 2 /", M(2, 2, {0.5, 1.5, 1, 2})},
      {"A 0 /", E(execution_message::Incompatible)},
      {"A 0.0 /", E(execution_message::Incompatible)},
      {"2 A /", E(execution_message::MatrixDivisor)},
      {"A A /", E(execution_message::MatrixDivisor)},
      {"A 2 ^", M(2, 2, {1, 9, 4, 16})},
      {"A -1 ^", M(2, 2, {1, 1.0 / 3, 0.5, 0.25})},
      {"A 0.5 ^", M(2, 2, {1, std::sqrt(3.0), std::sqrt(2.0), 2})},
      {"A A ^", E(execution_message::Incompatible)},
      {"2 A ^", E(execution_message::Incompatible)},
      {"A NEG", M(2, 2, {-1, -3, -2, -4})},
      {"B '", M(3, 2, {1, 3, 5, 2, 4, 6})},
      {"B ' '", M(2, 3, {1, 2, 3, 4, 5, 6})},
      // a transposed right operand of + and -, and one that does not fit
      {"B C ' +", M(2, 3, {2, 6, 5, 9, 8, 12})},
      {"B C ' -", M(2, 3, {0, -2, 1, -1, 2, 0})},
      {"A B ' +", E(execution_message::Incompatible)},
      {"B B ' -", E(execution_message::Incompatible)},
      {"A A ' - 1 +", M(2, 2, {1, 2, 0, 1})},
      // a temporary operand whose slot the result takes over
      {"B C ' + '", M(3, 2, {2, 5, 8, 6, 9, 12})},
      {"B C * B C * ' +", M(2, 2, {44, 77, 77, 128})},
      {"A A + NEG", M(2, 2, {-2, -6, -4, -8})},
      {"A A + 2 MOD", M(2, 2, {0, 0, 0, 0})},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(Arithmetic, FunctionsAndTheirRefusals) {
  // The angle for two equal positive arguments, hence the expected value of each element of "A A
  // ATAN2" too.
  const double quarterPi = std::atan2(1.0, 1.0);
  // SQRT, LOG and COS refuse an integer scalar, so 4 is an error and 4.0 gives 2.0, while ATAN2
  // accepts integers. MOD takes the sign of its first operand: -7 MOD 2 is -1 and 7 MOD -2 is 1.
  // SIGN joins the magnitude of the first operand to the sign of the second, with zero counting as
  // positive, so -3 and 0 give 3. For -2147483648 a positive sign is refused, because 2147483648
  // does not fit in 32 bits.
  const Case cases[] = {
      {"-3 ABS", I(3)},
      {"-2147483648 ABS", E(execution_message::Incompatible)},
      {"-2.5 ABS", R(2.5)},
      {"A NEG ABS", M(2, 2, {1, 3, 2, 4})},
      {"4 SQRT", E(execution_message::Incompatible)},
      {"4.0 SQRT", R(2.0)},
      {"-1.0 SQRT", E(execution_message::Incompatible)},
      {"A SQRT", M(2, 2, {1, std::sqrt(3.0), std::sqrt(2.0), 2})},
      {"1 LOG", E(execution_message::Incompatible)},
      {"0.0 LOG", E(execution_message::Incompatible)},
      {"0.0 LOG10", E(execution_message::Incompatible)},
      {"1.0 LOG", R(0.0)},
      {"100.0 LOG10", R(2.0)},
      {"0.0 SIN", R(0.0)},
      {"0.0 COS", R(1.0)},
      {"0 COS", E(execution_message::Incompatible)},
      {"2.0 ASIN", E(execution_message::Incompatible)},
      {"-1.5 ACOS", E(execution_message::Incompatible)},
      {"1.0 ACOS", R(0.0)},
      {"1.0 TAN", R(std::tan(1.0))},
      {"0.5 TANH", R(std::tanh(0.5))},
      {"1 1 ATAN2", R(quarterPi)},
      {"A 1.0 ATAN2", M(2, 2, {quarterPi, std::atan2(3.0, 1.0), std::atan2(2.0, 1.0), std::atan2(4.0, 1.0)})},
      {"A A ATAN2", M(2, 2, {quarterPi, quarterPi, quarterPi, quarterPi})},
      {"1.0 A ATAN2", E(execution_message::Incompatible)},
      {"A B ATAN2", E(execution_message::Incompatible)},
      {"-7 2 MOD", I(-1)},
      {"7 -2 MOD", I(1)},
      {"7.5 2 MOD", R(1.5)},
      {"-7.5 2 MOD", R(-1.5)},
      {"5 0 MOD", E(execution_message::Incompatible)},
      {"5.0 0.0 MOD", E(execution_message::Incompatible)},
      {"-2147483648 -1 MOD", E(execution_message::Incompatible)},
      {"A 3 MOD", M(2, 2, {1, 0, 2, 1})},
      {"3 A MOD", E(execution_message::Incompatible)},
      {"3 -0.5 SIGN", R(-3.0)},
      {"-3 0 SIGN", I(3)},
      {"-3 -1 SIGN", I(-3)},
      {"-2147483648 -1 SIGN", I(std::numeric_limits<int32_t>::min())},
      {"-2147483648 1 SIGN", E(execution_message::Incompatible)},
      {"A -1 SIGN", M(2, 2, {-1, -3, -2, -4})},
      {"V A SIGN", E(execution_message::Incompatible)},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(Arithmetic, MaxMinAndElementReferences) {
  // The number after the colon is the operand count, and a matrix operand contributes all its
  // elements: 1, 2.5 and V give the maximum 3.0 from V. A NaN operand is passed over. $EMT takes
  // matrix, row and column, with real subscripts truncated, so row 1.9 and column 2 read element
  // (1, 2) of A, which is 2. NaN, infinity and 1e10 have no 32-bit integer value and must be
  // refused before any conversion, which C++ leaves undefined for them.
  const Case cases[] = {
      {"1 2 MAX:2", I(2)},
      {"2 1 MIN:2", I(1)},
      {"1 2.5 V MAX:3", R(3.0)},
      {"1 2.5 V MIN:3", R(-1.0)},
      {"V 1 MAX:2", R(3.0)},
      {"1 1.0 MAX:2", R(1.0)},
      {"NAN 1 MAX:2", R(1.0)},
      {"1 NAN MIN:2", R(1.0)},
      {"Z MAX:1", E(execution_message::Incompatible)},
      {"A 2 1 $EMT", R(3.0)},
      {"A 1.9 2 $EMT", R(2.0)},
      {"A 2 2 $EMT 1 +", R(5.0)},
      {"A 3 1 $EMT", E(execution_message::MatrixReference)},
      {"A 0 1 $EMT", E(execution_message::MatrixReference)},
      {"A 1 3 $EMT", E(execution_message::MatrixReference)},
      {"A A 1 $EMT", E(execution_message::MatrixReference)},
      {"A NAN 1 $EMT", E(execution_message::MatrixReference)},
      {"A INF 1 $EMT", E(execution_message::MatrixReference)},
      {"A 1e10 1 $EMT", E(execution_message::MatrixReference)},
      {"A 1 -0.5 $EMT", E(execution_message::MatrixReference)},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(Arithmetic, HugeIntegerExponentIsPoweredInLogarithmicSteps) {
  // 2 x 10^9 multiplications would take seconds; binary powering gives the value at once.
  ASSERT_EQ(run("1.0000001 2000000000 ^"), loop_code::InstructionEnded);
  ASSERT_TRUE(io.executionErrors.empty());
  const int k = codeIndex(t.wb.executive.operandStack[0]);
  const double v = readPoolReal(t.wb.store.pool, scalarPosition(t.wb.store.state.baseB, k));
  // The result is near e^200, so the test looks at the ratio, not the difference. Squaring
  // magnifies early rounding errors, up to about 2e9 * 1.1e-16 = 2e-7, and 1e-6 leaves room for
  // that.
  EXPECT_NEAR(v / std::pow(1.0000001, 2e9), 1.0, 1e-6);
}

// The transpose of a matrix of symmetric form is a copy of its values, whose last bits need not
// be symmetric: a sum with it adds the values as they are.
TEST_F(Arithmetic, SumWithTheTransposeOfASymmetricMatrixAddsItsValuesAsTheyAre) {
  // The next double above 1.0. S then has 1.0 below the diagonal and this value above it, yet it
  // still gets the symmetric form, as asserted below.
  const double above = 1.0 + std::ldexp(1.0, -52);
  matrix("S", 2, 2, {2.0, 1.0, above, 3.0});
  matrix("O", 2, 2, {0.0, 0.0, 0.0, 0.0});
  ASSERT_EQ(record(codes_["S"]).form, matrix_form::Symmetric);
  ASSERT_EQ(run("O S ' +"), loop_code::InstructionEnded);
  ASSERT_TRUE(io.executionErrors.empty());
  // Adding zeros keeps every bit, so exact comparison is possible. Swapping the off-diagonal
  // elements would give {2.0, above, 1.0, 3.0} and fail.
  EXPECT_EQ(values(t.wb.executive.operandStack[0]), (std::vector<double>{2.0, 1.0, above, 3.0}));
}

// Matrices of every size up to a few tiles of the product's and the transposed walks' blocks, with
// values whose sums round differently in any other order: each element is exactly what the plain
// loops give (a sum from 0.0 in order of k; one operation per element).
TEST(MatrixKernels, ProductAndTransposedSumsAreThoseOfThePlainLoops) {
  struct Shape {
    int32_t m, n, p;
  };
  // The fixed seed makes each run use the same values, so a failing shape can be reproduced.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  auto values = [&](int32_t count) {
    std::vector<double> v(static_cast<size_t>(count));
    // Exponents from -30 to 30 mix large and small terms, so adding them in another order changes
    // the last bits.
    for (double& x : v) x = std::ldexp(mantissa(random), exponent(random));
    return v;
  };
  // The operand only points into the vector, which must therefore outlive the call that uses the
  // view.
  auto view = [](const std::vector<double>& v, int32_t rows, int32_t cols) {
    Operand o;
    o.matrix = true;
    o.type = operand_type::Real;
    o.values = v.data();
    o.rows = rows;
    o.cols = cols;
    o.size = rows * cols;
    return o;
  };
  // Bit patterns are compared because NaN never equals itself and 0.0 equals -0.0, so comparing
  // doubles would reject equal results or miss a changed sign.
  auto bits = [](const std::vector<double>& v) {
    std::vector<uint64_t> b;
    for (double x : v) b.push_back(std::bit_cast<uint64_t>(x));
    return b;
  };
  for (const Shape s : {Shape{1, 1, 1}, Shape{3, 2, 5}, Shape{4, 4, 4}, Shape{7, 9, 6}, Shape{33, 31, 35},
                        Shape{70, 300, 9}, Shape{65, 257, 66}}) {
    SCOPED_TRACE(::testing::Message() << s.m << " x " << s.n << " times " << s.n << " x " << s.p);
    std::vector<double> a = values(s.m * s.n), b = values(s.n * s.p), bt = values(s.n * s.m);
    a[0] = std::numeric_limits<double>::infinity();  // inf x 0 in some sums, NaN beside finite terms
    // In the 1 x 1 x 1 shape this zero meets the infinity and the sum is NaN. In the larger shapes
    // a[0] enters every sum of the product's first row.
    b[b.size() - 1] = 0.0;
    // The output starts at -1.0 so that an element the kernel never writes differs from the plain
    // result.
    std::vector<double> plain(static_cast<size_t>(s.m) * s.p), got(plain.size(), -1.0);
    for (int32_t j = 0; j < s.p; ++j)
      for (int32_t i = 0; i < s.m; ++i) {
        double sum = 0.0;
        for (int32_t k = 0; k < s.n; ++k) sum += a[static_cast<size_t>(k) * s.m + i] * b[static_cast<size_t>(j) * s.n + k];
        plain[static_cast<size_t>(j) * s.m + i] = sum;
      }
    Result out;
    out.matrix = true;
    out.values = got.data();
    out.rows = s.m;
    out.cols = s.p;
    out.size = s.m * s.p;
    ASSERT_TRUE(binaryOperation(op::Multiply, view(a, s.m, s.n), view(b, s.n, s.p), out));
    EXPECT_EQ(bits(got), bits(plain));

    for (const int16_t operation : {op::Add, op::Subtract}) {
      std::vector<double> sum(a.size()), fused(a.size(), -1.0), transposed(a.size());
      for (int32_t j = 0; j < s.n; ++j)
        for (int32_t i = 0; i < s.m; ++i) {
          const size_t at = static_cast<size_t>(j) * s.m + i;
          // bt is n x m, so its element (j, i) lies at i * n + j and is paired with element (i, j)
          // of a.
          const double r = bt[static_cast<size_t>(i) * s.n + j];
          sum[at] = operation == op::Add ? a[at] + r : a[at] - r;
        }
      Result into;
      into.matrix = true;
      into.values = fused.data();
      into.rows = s.m;
      into.cols = s.n;
      into.size = s.m * s.n;
      ASSERT_TRUE(transposedSum(operation, view(a, s.m, s.n), view(bt, s.n, s.m), false, into));
      EXPECT_EQ(bits(fused), bits(sum));
      // Takes the rows and columns of the source, n x m; the result is m x n.
      transposeValues(bt.data(), s.n, s.m, transposed.data());
      for (int32_t j = 0; j < s.n; ++j)
        for (int32_t i = 0; i < s.m; ++i)
          ASSERT_EQ(transposed[static_cast<size_t>(j) * s.m + i], bt[static_cast<size_t>(i) * s.n + j]);
    }
  }
}

TEST_F(Arithmetic, RefusedElementLeavesTheElementsBeforeItWritten) {
  // With exponent 0.5 the first element gives 2.0 and the second, -1.0, is refused, so the third
  // is never needed to decide the outcome.
  matrix("N", 3, 1, {4.0, -1.0, 9.0});
  check({"N 0.5 ^", E(execution_message::Incompatible)});
  // The unfinished result is read from the first scratch slot, since after an error check() does
  // not look at the operand stack. Only the element before the refused one has a value the test
  // relies on.
  const std::vector<double> partial = values(matrixCode(kFirstScratchSlot));
  ASSERT_EQ(partial.size(), 3u);
  EXPECT_EQ(partial[0], 2.0);
}

}  // namespace
}  // namespace zv
