/*
 * Moves values between program variables and fixed-column records under the control of a format.
 * formatWrite and formatRead run the same kind of loop: they take items from a FormatWalk, deal
 * with literals, skips, slashes and scale factors themselves, and pass each value item with the
 * next value to writeValue or readValue. Both stop at the first value item that has no value left,
 * and go on in a new record at the reversion point when the format ends first. RecordWriter and
 * RecordReader keep the record and column; the scale factor belongs to the loop and so outlasts a
 * record.
 */
#include "format/formatter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "format/edit_fields.h"

namespace zv {

namespace {

// The records being written and the column reached in the last one. Columns past the record
// length are dropped, so a field that runs over the end is cut at it.
class RecordWriter {
 public:
  // A length of zero or less gives empty records: they are still counted, but all text is dropped.
  RecordWriter(std::vector<std::string>& records, int recordLength)
      : records_(records), length_(recordLength > 0 ? static_cast<size_t>(recordLength) : 0) {}

  void startRecord() {
    // Records are appended behind whatever the caller's vector already holds, while written_
    // counts only those of this writer. The record is remembered by index because growing the
    // vector may move the strings. It must be called before anything is put.
    records_.emplace_back(length_, ' ');
    record_ = records_.size() - 1;
    column_ = 0;
    ++written_;
  }
  int written() const { return written_; }
  void skip(size_t columns) { column_ += columns; }

  void putText(std::string_view text) {
    if (column_ < length_) {
      size_t visible = std::min(text.size(), length_ - column_);
      std::memcpy(records_[record_].data() + column_, text.data(), visible);
    }
    // The column advances by the full length even when text is cut. With length 10 and column 8,
    // "HELLO" leaves "HE" and column 13, so later output is dropped too.
    column_ += text.size();
  }

  // Lets `fill` lay out a field of `width` columns, straight into the record when it fits there.
  template <class Fill>
  void putField(size_t width, Fill fill) {
    if (column_ + width <= length_) {
      fill(std::span<char>(records_[record_].data() + column_, width));
      column_ += width;
      return;
    }
    // The field is laid out at full width first and then cut, so the columns that remain are the
    // same as in a longer record. Parsed widths go up to kMaxNumber, the size of scratch_, so the
    // min does not shorten them.
    std::span<char> field(scratch_.data(), std::min(width, scratch_.size()));
    fill(field);
    putText(std::string_view(field.data(), field.size()));
  }

  void putAsterisks(size_t width) {
    putField(width, [](std::span<char> field) { fillAsterisks(field); });
  }

 private:
  std::vector<std::string>& records_;
  size_t length_;
  size_t record_ = 0;
  size_t column_ = 0;
  int written_ = 0;
  std::array<char, Format::kMaxNumber> scratch_;
};

template <class T>
const T* valueAs(const FormatValue& value) {
  return std::get_if<T>(&value);
}

// A value whose type does not suit the item does not stop the output: it shows as asterisks over
// the field, or as a single one for A without a width. Only E and D items receive the scale
// factor.
void writeValue(RecordWriter& out, const FormatItem& item, const FormatValue& value,
                int32_t scale) {
  size_t width = static_cast<size_t>(item.width);
  switch (item.kind) {
    case ItemKind::Integer: {
      int64_t number = 0;
      if (auto* v16 = valueAs<int16_t>(value)) {
        number = *v16;
      } else if (auto* v32 = valueAs<int32_t>(value)) {
        number = *v32;
      } else {
        out.putAsterisks(width);
        return;
      }
      out.putField(width, [&](std::span<char> f) { writeIntegerField(f, item.digits, number); });
      return;
    }
    case ItemKind::Fixed:
    case ItemKind::Exponent: {
      const double* real = valueAs<double>(value);
      if (real == nullptr) {
        out.putAsterisks(width);
      } else if (item.kind == ItemKind::Fixed) {
        out.putField(width, [&](std::span<char> f) { writeFixedField(f, item.digits, *real); });
      } else {
        out.putField(width, [&](std::span<char> f) {
          writeExponentField(f, item.digits, scale, item.letter, *real);
        });
      }
      return;
    }
    case ItemKind::Text: {
      const std::string_view* text = valueAs<std::string_view>(value);
      // Without a width the text takes as many columns as it has characters, so there is no field
      // to align it in.
      if (width == 0) {
        out.putText(text != nullptr ? *text : std::string_view("*"));
      } else if (text == nullptr) {
        out.putAsterisks(width);
      } else {
        out.putField(width, [&](std::span<char> f) { writeTextField(f, *text); });
      }
      return;
    }
    default: return;
  }
}

// The record being read and the column reached in it.
class RecordReader {
 public:
  explicit RecordReader(RecordSource& source) : source_(source) {}

  bool nextRecord() {
    column_ = 0;
    return source_.nextRecord(record_);
  }
  void skip(size_t columns) { column_ += columns; }

  // The next `width` columns, with blanks for those past the end of the record.
  std::string_view take(size_t width) {
    // The column moves on by the whole width, even past the end. With record "12345" and column 3,
    // four columns give "45" and two blanks. The view points into record_ or padded_ and holds
    // only until the next take() or nextRecord().
    size_t start = column_;
    column_ += width;
    if (start + width <= record_.size()) return std::string_view(record_).substr(start, width);
    padded_.assign(width, ' ');
    // The test also keeps copy() from being given a start beyond the string, which would throw.
    if (start < record_.size()) record_.copy(padded_.data(), record_.size() - start, start);
    return padded_;
  }

 private:
  RecordSource& source_;
  std::string record_;
  std::string padded_;
  size_t column_ = 0;
};

// The limits of T are passed to the field reader, so the cast back to T loses nothing. On failure
// the target keeps its old value.
template <class T>
bool readInteger(std::string_view field, T* target) {
  if (target == nullptr) return false;
  auto value =
      readIntegerField(field, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  if (!value) return false;
  *target = static_cast<T>(*value);
  return true;
}

// False means a bad field, a null number target or a target type that does not suit the item;
// formatRead turns it into Error.
bool readValue(RecordReader& in, const FormatItem& item, const FormatTarget& target,
               int32_t scale) {
  switch (item.kind) {
    case ItemKind::Integer: {
      std::string_view field = in.take(static_cast<size_t>(item.width));
      if (auto* t16 = std::get_if<int16_t*>(&target)) return readInteger(field, *t16);
      if (auto* t32 = std::get_if<int32_t*>(&target)) return readInteger(field, *t32);
      return false;
    }
    case ItemKind::Fixed:
    case ItemKind::Exponent: {
      std::string_view field = in.take(static_cast<size_t>(item.width));
      auto* real = std::get_if<double*>(&target);
      if (real == nullptr || *real == nullptr) return false;
      // F ignores the scale factor on input as it does on output. The field "1234" gives 12.34
      // under F6.2, but 1.234 under E6.2 after 1P.
      auto value = readRealField(field, item.digits, item.kind == ItemKind::Fixed ? 0 : scale);
      if (!value) return false;
      **real = *value;
      return true;
    }
    case ItemKind::Text: {
      auto* text = std::get_if<std::span<char>>(&target);
      // A without a width takes as many columns as the target has characters.
      size_t width = item.width > 0    ? static_cast<size_t>(item.width)
                     : text != nullptr ? text->size()
                                       : 0;
      std::string_view field = in.take(width);
      if (text == nullptr) return false;
      readTextField(field, *text);
      return true;
    }
    default: return false;
  }
}

}  // namespace

// The first record is started before any item is looked at, so a valid format gives at least one
// record, even without values. An invalid one leaves `records` untouched.
int formatWrite(std::vector<std::string>& records, int recordLength, const Format& format,
                std::span<const FormatValue> values) {
  if (!format.valid()) return 0;
  RecordWriter out(records, recordLength);
  out.startRecord();
  FormatWalk walk(format);
  size_t next = 0;
  int32_t scale = 0;
  for (;;) {
    const FormatItem* item = walk.next();
    if (item == nullptr) {
      // Without the reversionTakesValues() test, a format such as "('A')" with a value left would
      // start new records forever.
      if (next == values.size() || !format.reversionTakesValues()) break;
      out.startRecord();
      walk.revert();
      continue;
    }
    switch (item->kind) {
      case ItemKind::Literal: out.putText(format.literalText(*item)); break;
      case ItemKind::Skip: out.skip(static_cast<size_t>(item->width)); break;
      case ItemKind::NextRecord: out.startRecord(); break;
      // The scale stays in force across reversion: "(1P,2(E10.2))" goes back to the group, behind
      // the 1P, and still scales.
      case ItemKind::Scale: scale = item->digits; break;
      default:
        // Items ahead of the first unmatched value item are still carried out: "(I3,' A',I3)" with
        // the single value 5 writes "  5 A".
        if (next == values.size()) return out.written();
        writeValue(out, *item, values[next++], scale);
        break;
    }
  }
  return out.written();
}

// Only the first record is returned; any further ones from slashes or reversion are discarded. An
// invalid format gives a blank line of the same length.
std::string formatLine(const Format& format, std::initializer_list<FormatValue> values,
                       int recordLength) {
  std::vector<std::string> records;
  formatWrite(records, recordLength, format,
              std::span<const FormatValue>(values.begin(), values.size()));
  if (records.empty())
    return std::string(recordLength > 0 ? static_cast<size_t>(recordLength) : 0, ' ');
  return std::move(records.front());
}

// At the end `record` is left as it was, and further calls keep returning false.
bool StringRecordSource::nextRecord(std::string& record) {
  if (next_ >= lines_.size()) return false;
  record = lines_[next_++];
  return true;
}

// One record is consumed even when there are no targets. Targets filled before an Error or
// EndOfFile keep their new values.
ReadResult formatRead(RecordSource& source, const Format& format,
                      std::span<const FormatTarget> targets) {
  if (!format.valid()) return ReadResult::Error;
  RecordReader in(source);
  if (!in.nextRecord()) return ReadResult::EndOfFile;
  FormatWalk walk(format);
  size_t next = 0;
  int32_t scale = 0;
  for (;;) {
    const FormatItem* item = walk.next();
    if (item == nullptr) {
      if (next == targets.size()) return ReadResult::Ok;
      // Targets left over that no further pass could fill are an error here, whereas formatWrite
      // simply ends.
      if (!format.reversionTakesValues()) return ReadResult::Error;
      if (!in.nextRecord()) return ReadResult::EndOfFile;
      walk.revert();
      continue;
    }
    switch (item->kind) {
      // Literals are not compared with the input; their columns are passed over like those of a
      // skip.
      case ItemKind::Literal:
      case ItemKind::Skip: in.skip(static_cast<size_t>(item->width)); break;
      case ItemKind::NextRecord:
        if (!in.nextRecord()) return ReadResult::EndOfFile;
        break;
      case ItemKind::Scale: scale = item->digits; break;
      default:
        if (next == targets.size()) return ReadResult::Ok;
        if (!readValue(in, *item, targets[next++], scale)) return ReadResult::Error;
        break;
    }
  }
}

}  // namespace zv
