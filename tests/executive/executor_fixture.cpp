/*
 * Turns short postfix strings into instruction words and runs them on the executor, so that tests
 * need neither translator nor source text. Constants, scalars and matrices are entered straight
 * into the workbench tables, and codes_ remembers the code of each name so that later strings
 * reach the same variable. Matrices must be made before a string names them, because an unknown
 * name becomes a scalar. The instruction stays in the Analysis after a run, which lets a test call
 * the executor again to resume it.
 */
#include "executor_fixture.h"

#include <sstream>

#include "executive/executor.h"
#include "executive/instruction_set.h"
#include "executive/pool_scalars.h"

namespace zv::test {

int16_t ExecutorFixture::integerConstant(int32_t v) {
  StoreState& st = t.wb.store.state;
  // Numbers start at 1, and equal values are not merged: "1 1 +" makes two constants.
  const int k = ++st.constantCount;
  writePoolInteger(t.wb.store.pool, constantPosition(st.baseC, k), v);
  an.constants.typeOf(k) = operand_type::Integer;
  return constantCode(k);
}

int16_t ExecutorFixture::realConstant(double v) {
  StoreState& st = t.wb.store.state;
  const int k = ++st.constantCount;
  writePoolReal(t.wb.store.pool, constantPosition(st.baseC, k), v);
  an.constants.typeOf(k) = operand_type::Real;
  return constantCode(k);
}

int16_t ExecutorFixture::scalar(const std::string& name) {
  // The map is searched first, so a name already given to a matrix or to a constant returns that
  // code and makes no scalar.
  if (auto it = codes_.find(name); it != codes_.end()) return it->second;
  StoreState& st = t.wb.store.state;
  const int k = ++st.scalarCount;
  t.wb.scalars.name(k) = makeName(name);
  return codes_[name] = scalarCode(k);
}

int16_t ExecutorFixture::matrix(const std::string& name, int16_t rows, int16_t cols, const std::vector<double>& v) {
  return codes_[name] = matrixCode(addMatrix(t, name, rows, cols, v));
}

int16_t ExecutorFixture::newMatrix(const std::string& name) {
  StoreState& st = t.wb.store.state;
  const int16_t s = ++st.matrixCount;
  // The slot is cleared before it is named, so the record starts with no size and no pool block.
  t.wb.store.directory.slot(s) = MatrixSlot{};
  t.wb.store.directory.slot(s).name = makeName(name);
  return codes_[name] = matrixCode(s);
}

std::vector<double> ExecutorFixture::values(int16_t code) {
  const DirectoryRecord& r = record(code);
  // Pool index 0 means that the values are not in memory. The result is then empty, even if the
  // matrix has a size and a file.
  if (r.poolIndex == 0) return {};
  const double* v = t.wb.store.pool.ptr(r.poolIndex);
  return std::vector<double>(v, v + r.size);
}

std::vector<int16_t> ExecutorFixture::words(const std::string& postfix) {
  static const std::map<std::string, int16_t> operators{{"+", op::Add},       {"-", op::Subtract},
                                                        {"*", op::Multiply},  {"/", op::Divide},
                                                        {"^", op::Power},     {"NEG", op::Negate},
                                                        {"'", op::Transpose}};
  std::vector<int16_t> w;
  std::istringstream in(postfix);
  std::string token;
  while (in >> token) {
    if (auto o = operators.find(token); o != operators.end()) {
      w.push_back(o->second);
    } else if (token == "=") {
      in >> token;
      w.push_back(op::Store);
      w.push_back(codes_.count(token) ? codes_[token] : scalar(token));
    } else if (token.front() == '[') {
      // Conversion stops at the closing bracket, so [202] gives the word 202.
      w.push_back(static_cast<int16_t>(std::stoi(token.substr(1))));
    } else if (std::isdigit(static_cast<unsigned char>(token.back())) &&
               (std::isdigit(static_cast<unsigned char>(token.front())) || token.front() == '-' || token.front() == '.')) {
      w.push_back(op::Load);
      // A point or an exponent makes the literal real: 2 is an integer constant, 2.0 a real one. A
      // literal must end in a digit, so "2." would be taken for a name.
      w.push_back(token.find_first_of(".eE") == std::string::npos ? integerConstant(std::stoi(token))
                                                                   : realConstant(std::stod(token)));
    } else if (token.rfind("MAX:", 0) == 0 || token.rfind("MIN:", 0) == 0) {
      // The argument count goes before the function word: MAX:3 gives the count word for 3, then
      // Max.
      w.push_back(argumentCountWord(std::stoi(token.substr(4))));
      w.push_back(functionWord(token[1] == 'A' ? fn::Max : fn::Min));
    } else {
      bool function = false;
      for (const FunctionEntry& f : kFunctions)
        if (f.name == token) {
          w.push_back(functionWord(f.number));
          function = true;
        }
      if (!function) {
        w.push_back(op::Load);
        w.push_back(codes_.count(token) ? codes_[token] : scalar(token));
      }
    }
  }
  return w;
}

int ExecutorFixture::run(const std::vector<int16_t>& w, int16_t& k) {
  an.current.clear();
  an.current.firstLine = an.current.lastLine = k;
  for (int16_t x : w) an.current.append(x);
  // The executor continues from the word pointer, so a new instruction must start at 0.
  t.wb.executive.wordPointer = 0;
  return executeInstruction(an, k);
}

ExecutorFixture::Value ExecutorFixture::scalarValue(const std::string& name) {
  const int k = codeIndex(scalar(name));
  Value v;
  v.type = t.wb.scalars.typeOf(k);
  const int32_t position = scalarPosition(t.wb.store.state.baseB, k);
  // A variable never stored has type 0 and takes the integer branch, so check the type before
  // trusting the number.
  if (v.type == operand_type::Real)
    v.real = readPoolReal(t.wb.store.pool, position);
  else
    v.integer = readPoolInteger(t.wb.store.pool, position);
  return v;
}

}  // namespace zv::test
