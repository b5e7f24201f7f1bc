#include "executive/merge_partition.h"

#include <limits>
#include <string>
#include <vector>

#include "executive/instruction_set.h"
#include "executive/lexicon.h"
#include "executive/messages.h"
#include "executive/symbol_tables.h"
#include "screen/text_tools.h"
#include "store/matrix_directory.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

// One statement's vector data and its first refusal.
struct VectorTranslation {
  Analysis& an;
  std::vector<int16_t> words;
  TranslationError error;
  bool told = false;  // the refusal has been reported already (a spool file that failed)

  bool fail(int message, std::string name = "") {
    error = {message, 0, "", std::move(name)};
    return false;
  }
};

// A side of the statement: the matrix name and, when it carries one, its vector from "[" to the
// end of the side.
struct Side {
  std::string_view name;
  std::string_view vector;  // empty: no vector
};

Side splitSide(std::string_view text) {
  const size_t open = text.find('[');
  if (open == std::string_view::npos) return {text, {}};
  return {text.substr(0, open), text.substr(open)};
}

// The row and column parts of a vector "[" rows "," columns "]" with nothing after the "]".
bool splitVector(VectorTranslation& t, std::string_view vector, std::string_view& rows, std::string_view& cols) {
  const size_t close = vector.find(']');
  if (close == std::string_view::npos) return t.fail(translation_message::NoClosingBracket);
  const std::string_view inside = vector.substr(1, close - 1);
  const size_t comma = inside.find(',');
  if (comma == std::string_view::npos || inside.find(',', comma + 1) != std::string_view::npos)
    return t.fail(translation_message::VectorCommas);
  if (close + 1 != vector.size()) return t.fail(translation_message::InvalidVector);
  rows = inside.substr(0, comma);
  cols = inside.substr(comma + 1);
  return true;
}

// Where a term's element stands, for the checks that depend on it.
enum class Element { First, Last, Step };

// Reads one element at `p` of the part: "*" (not as a step) or a value, an optional sign (only
// on a step), then an integer constant or a scalar variable's name. Appends its words to `out`,
// negated when `negate` (the first value of a range).
bool readElement(VectorTranslation& t, std::string_view part, size_t& p, Element where, bool negate,
                 std::vector<int16_t>& out) {
  if (p < part.size() && part[p] == '*') {
    if (where == Element::Step) return t.fail(translation_message::InvalidVector);
    ++p;
    out.push_back(mp_word::Marker);
    out.push_back(negate ? static_cast<int16_t>(-mp_word::Order) : mp_word::Order);
    return true;
  }
  bool minus = false;
  if (p < part.size() && (part[p] == '+' || part[p] == '-')) {
    // A sign turns a first into the start of a range and a last into an invalid one: only a step
    // may carry one.
    if (where != Element::Step) return t.fail(translation_message::InvalidVector);
    minus = part[p] == '-';
    ++p;
  }
  const size_t start = p;
  while (p < part.size() && isWordCharacter(part[p])) ++p;
  const std::string_view text = part.substr(start, p - start);
  if (text.empty()) return t.fail(translation_message::InvalidVector);
  if (p < part.size()) {
    const char next = part[p];
    const bool ends = next == '|' || next == '*' || (next == ':' && where == Element::First) ||
                      (next == ';' && where == Element::Last);
    if (!ends) return t.fail(translation_message::InvalidVector);
  }
  if (isDigit(text[0])) {
    int16_t value = 0;
    for (const char c : text)
      if (!isDigit(c)) return t.fail(translation_message::IllegalInteger);
    if (!parseInteger(text, value)) return t.fail(translation_message::IllegalInteger);
    if (value == 0) return t.fail(translation_message::InvalidVector);
    if (minus) value = static_cast<int16_t>(-value);
    out.push_back(negate ? static_cast<int16_t>(-value) : value);
    return true;
  }
  if (text.size() > 8) return t.fail(translation_message::NameTooLong);
  const int16_t k = findScalar(t.an.wb, nameOf(text));
  if (k == 0) return t.fail(translation_message::NotPredefined, nameArgument(text));
  auto code = static_cast<int16_t>(mp_word::VariableBase + k);
  if (minus != negate) code = static_cast<int16_t>(-code);
  out.push_back(mp_word::Marker);
  out.push_back(code);
  return true;
}

// part := term { ["|"] term }, each term first [":" last [";" step]]; the words of its terms
// and the end mark.
bool translatePart(VectorTranslation& t, std::string_view part) {
  if (part.empty()) return t.fail(translation_message::InvalidVector);
  size_t p = 0;
  while (p < part.size()) {
    const size_t termStart = p;
    std::vector<int16_t> first;
    if (!readElement(t, part, p, Element::First, false, first)) return false;
    if (p < part.size() && part[p] == ';') return t.fail(translation_message::InvalidVector);
    if (p < part.size() && part[p] == ':') {
      // A range: its first value is written negated, then last and step (1 when none is written).
      size_t again = termStart;
      if (!readElement(t, part, again, Element::First, true, t.words)) return false;
      ++p;
      if (!readElement(t, part, p, Element::Last, false, t.words)) return false;
      if (p < part.size() && part[p] == ':') return t.fail(translation_message::InvalidVector);
      if (p < part.size() && part[p] == ';') {
        ++p;
        if (!readElement(t, part, p, Element::Step, false, t.words)) return false;
        if (p < part.size() && (part[p] == ':' || part[p] == ';')) return t.fail(translation_message::InvalidVector);
      } else {
        t.words.push_back(1);
      }
    } else {
      t.words.insert(t.words.end(), first.begin(), first.end());
    }
    if (p < part.size() && part[p] == '|') {
      ++p;
      if (p == part.size()) return t.fail(translation_message::InvalidVector);
    }
  }
  t.words.push_back(mp_word::Marker);
  t.words.push_back(mp_word::EndOfPart);
  return true;
}

bool translateVector(VectorTranslation& t, std::string_view vector) {
  std::string_view rows;
  std::string_view cols;
  return splitVector(t, vector, rows, cols) && translatePart(t, rows) && translatePart(t, cols);
}

// The words in consecutive spool records from nextSpoolRecord, which moves past them.
// False when they do not fit the spool's record numbers; also false, told as the file's failure,
// when the spool refused them.
bool writeVectorData(Analysis& an, const std::vector<int16_t>& words, int16_t& firstRecord, bool& told) {
  ExecutiveState& ex = an.wb.executive;
  const auto records = static_cast<int32_t>((words.size() + kSpoolWordsPerRecord - 1) / kSpoolWordsPerRecord);
  if (ex.nextSpoolRecord < 1 || int32_t{ex.nextSpoolRecord} + records > std::numeric_limits<int16_t>::max())
    return false;
  firstRecord = ex.nextSpoolRecord;
  for (int32_t r = 0; r < records; ++r) {
    SpoolWords record{};
    for (size_t i = 0; i < kSpoolWordsPerRecord; ++i) {
      const size_t at = static_cast<size_t>(r) * kSpoolWordsPerRecord + i;
      if (at < words.size()) record[i] = words[at];
    }
    DirectAccessResult written = an.spool.writeWords(firstRecord + r, record);
    // After the last record everything goes to the disk, which may refuse it only then.
    if (written && r + 1 == records) written = an.spool.flush();
    if (!written) {
      an.io.reportFileFailure("Cannot write " + an.spool.name() + ": " + written.reason);
      told = true;
      return false;
    }
  }
  ex.nextSpoolRecord = static_cast<int16_t>(firstRecord + records);
  return true;
}

bool translate(VectorTranslation& t, std::string_view statement, size_t properStart, size_t equalsPos) {
  const Side left = splitSide(statement.substr(properStart, equalsPos - properStart));
  const Side right = splitSide(statement.substr(equalsPos + 1));
  if (right.name.empty() || right.name.size() > 8) return t.fail(translation_message::NameTooLong);
  if (left.name.empty() || left.name.size() > 8) return t.fail(translation_message::NameTooLong);
  const int16_t kind = right.vector.empty() ? mp_kind::Merge : left.vector.empty() ? mp_kind::Partition : mp_kind::Both;
  if (left.vector.empty() && right.vector.empty()) return t.fail(translation_message::InvalidVector);

  Workbench& wb = t.an.wb;
  const int16_t source = findMatrix(wb.store.directory, wb.store.state.matrixCount, nameOf(right.name));
  if (source == 0) return t.fail(translation_message::NotPredefined, nameArgument(right.name));
  if (findScalar(wb, nameOf(left.name)) != 0)
    return t.fail(translation_message::MatrixNameIsVariable, nameArgument(left.name));
  int16_t destination = findMatrix(wb.store.directory, wb.store.state.matrixCount, nameOf(left.name));
  if (destination == 0) {
    if (!isNewName(left.name)) return t.fail(translation_message::NotPredefined, nameArgument(left.name));
    destination = addMatrixSlot(wb, nameOf(left.name));
    if (destination == 0) {
      t.error = {translation_message::TableLengthExceeded, 0, "M", ""};
      return false;
    }
  }

  t.words.push_back(kind);
  if (!left.vector.empty() && !translateVector(t, left.vector)) return false;
  if (!right.vector.empty() && !translateVector(t, right.vector)) return false;

  int16_t firstRecord = 0;
  // The vector data cannot be kept: the statement is refused as having no usable vector.
  if (!writeVectorData(t.an, t.words, firstRecord, t.told)) return t.fail(translation_message::InvalidVector);
  Instruction& ins = t.an.current;
  if (!ins.append(op::Load) || !ins.append(matrixCode(source)) || !ins.append(op::MergePartition) ||
      !ins.append(matrixCode(destination)) || !ins.append(firstRecord)) {
    t.error = {translation_message::TableLengthExceeded, 0, "I", ""};
    return false;
  }
  return true;
}

}  // namespace

bool translateMergePartition(Analysis& an, std::string_view statement, size_t properStart, size_t equalsPos) {
  VectorTranslation t{an, {}, {}};
  if (translate(t, statement, properStart, equalsPos)) return true;
  if (t.told) return false;
  an.io.reportTranslationError(t.error.message, an.current.firstLine, t.error.number, t.error.letters, t.error.name);
  return false;
}

}  // namespace zv
