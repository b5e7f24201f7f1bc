#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "format/format.h"

// The Formatter: lays values out in fixed-length text records by a format, and reads them back.
// Every screen line, listing line and exchange-file card goes through it.
namespace zv {

// A value to write: 16-bit and 32-bit integers for I items, 64-bit reals for F, E and D items,
// texts for A items. A value of the wrong kind for its item shows as asterisks across the field
// (one asterisk for A without a width).
using FormatValue = std::variant<int16_t, int32_t, double, std::string_view>;

// Lays the values out by the format into records of recordLength characters (blank filled),
// appended to `records`; returns the number of records written. Output stops at the first value
// item without a value; when the format ends while values remain, a new record starts and the
// items are taken again from the last outermost group. Characters beyond recordLength are dropped.
int formatWrite(std::vector<std::string>& records, int recordLength, const Format& format,
                std::span<const FormatValue> values);

// The first record written (recordLength characters); `values` may be empty.
std::string formatLine(const Format& format, std::initializer_list<FormatValue> values,
                       int recordLength = 80);

// A variable to read into: integers for I items, reals for F, E and D items, a fixed-length text
// for A items.
using FormatTarget = std::variant<int16_t*, int32_t*, double*, std::span<char>>;

enum class ReadResult {
  Ok,
  EndOfFile,  // the format needed a record after the last one
  Error,      // a field that is not a number, a number out of its variable's range, or a target of
              // the wrong kind for its item
};

// Where formatRead takes its records from, one line at a time.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // The next record into `record`; false at the end of the file.
  virtual bool nextRecord(std::string& record) = 0;
};

// Records from a list of lines held in memory.
class StringRecordSource final : public RecordSource {
 public:
  explicit StringRecordSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool nextRecord(std::string& record) override;
  size_t recordsRead() const { return next_; }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// Reads the targets by the format, starting with the next record of `source`. Each value item
// takes the next w columns of the current record (A without a width: the target's length); columns
// past the end of a record read as blanks. Reading stops at the first value item without a target.
// On an error the targets before the bad field keep what was read into them; the bad one is
// unchanged.
ReadResult formatRead(RecordSource& source, const Format& format,
                      std::span<const FormatTarget> targets);

}  // namespace zv
