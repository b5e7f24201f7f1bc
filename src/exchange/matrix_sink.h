#pragma once
// What an exchange-format reader delivers into, and what it is asked to read. A reader knows its
// format and nothing of the store: it finds the matrix in its source, creates it in the sink and
// hands over the values one by one. ReadMatrix (read_matrix.h) is the sink that puts them into
// the store; a test records them.

#include <cstdint>
#include <functional>
#include <string>

#include "exchange/reader_error.h"
#include "store/directory_record.h"

namespace zv {

class MatrixSink {
 public:
  static constexpr int32_t kMaxDimension = 32767;

  virtual ~MatrixSink() = default;

  // Starts matrix `name` of rows x cols values, all 0.0. Refused with BadSize (rows or cols below
  // 1 or beyond kMaxDimension) and with what the sink refuses (TooManyMatrices, NoMemory); nothing
  // is started then, and a reader gives the error back as its own.
  ReaderError create(const MatrixName& name, int32_t rows, int32_t cols) {
    if (rows < 1 || cols < 1 || rows > kMaxDimension || cols > kMaxDimension) return ReaderError::BadSize;
    return start(name, rows, cols);
  }
  // Element (i, j), both from 1, after create succeeded. set stores the value; add adds it to
  // what the element holds, for formats that may list an element more than once. A reader keeps
  // to the matrix; a sink writes nothing for an element outside it.
  virtual void set(int32_t i, int32_t j, double value) = 0;
  virtual void add(int32_t i, int32_t j, double value) = 0;
  // Every value has been delivered: the matrix is complete. A matrix started and never finished
  // is not kept.
  virtual void finish() = 0;
  // The most values a matrix started here can hold. A reader that learns a matrix's size only by
  // reading its values refuses more than these (NoMemory) as soon as it has seen them, before it
  // reads on.
  virtual int64_t valueLimit() const = 0;

 protected:
  // create's sizes checked; the sink's own refusals.
  virtual ReaderError start(const MatrixName& name, int32_t rows, int32_t cols) = 0;
};

// Whether to take the matrix found in a file under another name than the one sought.
using TakeOtherName = std::function<bool(const MatrixName& sought, const MatrixName& found)>;

// One reading: the matrix to make and, in a file of several matrices, which one to take.
struct ReadRequest {
  // The name the matrix gets (MatrixSink::create).
  MatrixName internalName = makeName("");
  // Position 0 takes the matrix named externalName; n > 0 the n-th matrix of the file.
  MatrixName externalName = makeName("");
  int16_t position = 1;
  // The number (from 1) of the matrix at which the file stands, kept by the caller from one
  // reading of an open file to the next; a reader moves it on past what it passes and reads.
  int16_t currentNumber = 1;
  // Asked when the matrix taken has another name than externalName; false declines it, and so
  // does a reading without anyone to ask.
  TakeOtherName takeOtherName = nullptr;
  // Set by a reader that failed, when it can tell: where in the file, as the error's message
  // names it ("ROW 3, COLUMN 2", "LINE 7"); empty otherwise.
  std::string where{};
};

}  // namespace zv
