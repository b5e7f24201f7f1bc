#include "exchange/file_manager.h"

#include <array>
#include <string>
#include <vector>

#include "exchange/exchange_file.h"
#include "exchange/exchange_formats.h"
#include "exchange/read_matrix.h"
#include "exchange/reader_error.h"
#include "format/formatter.h"
#include "platform/keys.h"
#include "platform/work_directory.h"
#include "screen/help_topic.h"
#include "screen/text_tools.h"
#include "store/matrix_directory.h"
#include "store/problem_data_file.h"
#include "store/residency.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kFieldCount = 7;
constexpr int kLabelColumn = 5;
constexpr int kValueColumn = 22;
// The file-name field runs from the value column to the end of its row.
constexpr int kFileNameLength = 58;
constexpr int kMessageWidth = 60;
constexpr int kFailureSeconds = 3;

// A message of the form's row 24, cut to the width that is erased again.
std::string fitMessage(const std::string& text) { return text.substr(0, kMessageWidth) + "%"; }

// Why the format refuses a matrix before anything of it is written.
std::string refusal(const ExchangeFormat& f, WriteResult why) { return fitMessage(writeRefusal(f, why)); }

enum FieldNumber : int { InternalName = 1, ExternalName, FileName, Position, MatrixFormat, Transfer, Mode };
enum ModeChoice : int16_t { Append = 1, Over };

constexpr std::array<int16_t, 4> kEditWidth = {8, 8, kFileNameLength, 4};

// The values of the form's fields.
struct Form {
  MatrixName internalName{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  MatrixName externalName{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::array<char, kFileNameLength> fileName{};
  int16_t position = 1;
  int16_t format = 1;  // the number of the entry of exchangeFormats(), from 1
  int16_t transfer = static_cast<int16_t>(TransferDirection::Output);
  int16_t mode = Append;

  Form() { fileName.fill(' '); }
};

bool isBlank(std::span<const char> text) {
  for (char c : text)
    if (c != ' ') return false;
  return true;
}

// A name a matrix read from a file can take: one that can name its file, and not one of the
// command language's scratch matrices.
bool isNewMatrixName(const MatrixName& name) {
  return isNameText(trimRight(nameView(name))) && !isScratchName(nameView(name));
}

class FileManagerForm {
 public:
  FileManagerForm(Workbench& wb, int16_t mode, const MatrixName& name) : wb_(wb), s_(wb.screen) {
    if (mode != 0) {
      form_.internalName = name;
      form_.externalName = name;
      if (mode == 1) form_.transfer = static_cast<int16_t>(TransferDirection::Input);
    }
  }

  void run() {
    drawScreen();
    int field = InternalName;
    for (;;) {
      s_.setCursor(2 * field, kValueColumn);
      char ch = 0;
      int16_t code = 0;
      const KeyOutcome outcome = s_.readKey(ch, code, help_topic::FileManager);
      if (outcome == KeyOutcome::Abort) break;
      if (outcome == KeyOutcome::Special) {
        if ((code == key::Left || code == key::Right) && field >= MatrixFormat) {
          turnChoice(field, code == key::Right ? 1 : -1);
          drawValues();
        }
        move(field, code);
      } else if (ch == ' ') {
        if (transfer()) {
          form_.internalName.fill(' ');
          form_.externalName.fill(' ');
          drawScreen();
          field = InternalName;
        }
      } else if (field <= Position) {
        const FieldResult typed = edit(field, ch);
        drawValues();
        if (!typed.aborted) move(field, typed.endKey);
      }
    }
    std::string error;
    if (!file_.close(error)) {
      endMessage();
      s_.flashMessage(24, 0, fitMessage("FILE CANNOT BE WRITTEN: " + error), kFailureSeconds);
    }
  }

 private:
  static void move(int& field, int code) {
    if (code == key::Enter || code == key::Down) field = field % kFieldCount + 1;
    if (code == key::Up) field = field == 1 ? kFieldCount : field - 1;
  }

  void turnChoice(int field, int step) {
    int16_t& value = field == MatrixFormat ? form_.format : field == Transfer ? form_.transfer : form_.mode;
    const int count = field == MatrixFormat ? static_cast<int>(exchangeFormats().size()) : 2;
    value = static_cast<int16_t>((value - 1 + step + count) % count + 1);
  }

  // Reads a new value for one of the fields 1..4, starting with the key already pressed.
  FieldResult edit(int field, char first) {
    const int row = 2 * field;
    const int16_t width = kEditWidth[static_cast<size_t>(field - 1)];
    s_.promptField(field::Clear, row, kValueColumn, "", ' ', s_.letter(), s_.background(), help_topic::FileManager,
                   static_cast<int16_t>(-width));
    const int mode = field == Position ? field::IntegerNoPrompt : field::TextNoPrompt;
    const FieldResult typed =
        s_.promptField(mode, row, kValueColumn - 1, "", first, s_.letter(), s_.background(), help_topic::FileManager);
    if (typed.aborted) return typed;
    // What was typed beyond the field's width is not part of the value: it goes from the screen.
    s_.promptField(field::Clear, row, kValueColumn - 1, "", ' ', s_.letter(), s_.background(), help_topic::FileManager);
    if (field == Position) {
      form_.position = fitPosition(typed.intValue);
      return typed;
    }
    std::span<char> target = field == InternalName   ? std::span<char>(form_.internalName)
                             : field == ExternalName ? std::span<char>(form_.externalName)
                                                     : std::span<char>(form_.fileName);
    const std::string_view text = s_.inputLine.first(typed.intValue);
    for (size_t k = 0; k < target.size(); ++k) target[k] = k < text.size() ? text[k] : ' ';
    return typed;
  }

  // The field shows four characters; digits typed beyond them are dropped.
  static int16_t fitPosition(int16_t value) {
    while (value > 9999 || value < -999) value = static_cast<int16_t>(value / 10);
    return value;
  }

  void drawScreen() {
    static const std::array<Format, kFieldCount> labels = {Format("('Internal Name%')"), Format("('External Name%')"),
                                                           Format("('File Name%')"),     Format("('Matrix Position%')"),
                                                           Format("('Matrix Format%')"), Format("('Transfer%')"),
                                                           Format("('Mode%')")};
    endMessage();
    s_.clearScreen(s_.letter(), s_.background());
    s_.showText(0, 0, 0, s_.letter(), s_.background(), "File Manager Menu%");
    for (int n = 1; n <= kFieldCount; ++n)
      s_.showText(0, 2 * n, kLabelColumn, s_.letter(), s_.background(),
                  formatLine(labels[static_cast<size_t>(n - 1)], {}));
    drawValues();
  }

  void drawValues() {
    endMessage();
    showValues();
  }

  void showValues() {
    static const Format name("(A8'%')");
    static const Format file("(A58,'%')");
    static const Format number("(I4,'%')");
    static const Format choice("(A7,'%')");
    static constexpr std::array<std::string_view, 2> transfers = {"OUTPUT ", " INPUT "};
    static constexpr std::array<std::string_view, 2> modes = {"APPEND ", " OVER  "};
    const MatrixName& shownExternal = isBlank(form_.externalName) ? form_.internalName : form_.externalName;
    auto show = [&](int field, const std::string& text) {
      s_.showText(0, 2 * field, kValueColumn, s_.letter(), s_.background(), text);
    };
    show(InternalName, formatLine(name, {nameView(form_.internalName)}));
    show(ExternalName, formatLine(name, {nameView(shownExternal)}));
    show(FileName, formatLine(file, {std::string_view(form_.fileName.data(), form_.fileName.size())}));
    show(Position, formatLine(number, {form_.position}));
    show(MatrixFormat, formatLine(choice, {format().choice}));
    show(Transfer, formatLine(choice, {transfers[static_cast<size_t>(form_.transfer - 1)]}));
    show(Mode, formatLine(choice, {modes[static_cast<size_t>(form_.mode - 1)]}));
  }

  // A status message of a transfer stays on row 24 until the form is drawn again, and for at
  // least a second.
  void status(std::string_view text) {
    s_.showText(kMessageWidth, 24, 0, s_.letter(), s_.background(), " ");
    s_.showText(0, 24, 0, s_.background(), s_.letter(), text);
    messageShown_ = true;
  }
  void endMessage() {
    if (!messageShown_) return;
    s_.waitFor(1);
    s_.showText(kMessageWidth, 24, 0, s_.letter(), s_.background(), " ");
    messageShown_ = false;
  }

  // Runs the transfer the form describes. True when it was carried out (or a reader reported its
  // error): the names are then cleared and the form drawn again. False when it was refused before
  // anything was read or written: the form keeps its values for correction.
  bool transfer() {
    const ExchangeFormat& f = format();
    if (!f.severalPerFile) {
      // A file of one matrix is always written from the start.
      form_.mode = Over;
      showValues();
    }
    const auto direction = static_cast<TransferDirection>(form_.transfer);
    const bool output = direction == TransferDirection::Output;
    const MatrixName external = isBlank(form_.externalName) ? form_.internalName : form_.externalName;

    int16_t slot = 0;
    const bool found = findMatrix(wb_, form_.internalName, slot);
    if (output) {
      if (!found) {
        status("MATRIX DOES NOT EXIST%");
        return false;
      }
      // Checked before the file is opened, so an existing file is never emptied for nothing; a
      // matrix larger than the format holds is not even brought into memory.
      const DirectoryRecord& r = wb_.store.directory.record(slot);
      if (!fitsFormat(f, r.rows, r.cols)) {
        status(refusal(f, WriteResult::TooLarge));
        return false;
      }
      const LoadResult loaded = bringIntoMemory(wb_, slot, false);
      if (loaded == LoadResult::NoMemory) status("INSUFFICIENT MEMORY CAPACITY AVAIALABLE FOR MATRIX%");
      if (loaded != LoadResult::Ok) return false;
      if (const WriteResult fits = checkBeforeWriting(f, matrixToWrite(slot, external)); fits != WriteResult::Ok) {
        status(refusal(f, fits));
        return false;
      }
    } else if (!isNewMatrixName(form_.internalName)) {
      status("INVALID MATRIX NAME%");
      return false;
    }

    const std::string fileName(trimRight(std::string_view(form_.fileName.data(), form_.fileName.size())));
    if (fileName.empty()) {
      status("FILE DOES NOT EXIST%");
      return false;
    }
    if (!file_.serves(fileName, direction, f.stream)) {
      // The file of the transfers before is closed first; when it could not all be written the
      // user learns it before anything else happens.
      const bool wasOutput = file_.isOpen() && file_.direction == TransferDirection::Output;
      std::string closeError;
      if (!file_.close(closeError) && wasOutput) {
        status(fitMessage("FILE CANNOT BE WRITTEN: " + closeError));
        return false;
      }
      const NamedFile onDisk = findFileAnyCase(wb_.workDir, fileName);
      if (onDisk.lookup == NamedFile::Lookup::Ambiguous) {
        status("SEVERAL FILES MATCH THIS NAME IN OTHER CASES; NONE IS OPENED%");
        return false;
      }
      const bool exists = onDisk.lookup == NamedFile::Lookup::Found;
      if (!output && !exists) {
        status("FILE DOES NOT EXIST%");
        return false;
      }
      // OVER replaces the file, which must not be one of a problem's own.
      if (output && exists && form_.mode == Over && readsAsMatrixOrRestartFile(wb_.workDir / onDisk.name)) {
        status(std::string(kHoldsProblemData) + "%");
        return false;
      }
      status("OPENING FILE%");
      if (!file_.open(wb_.workDir / onDisk.name, fileName, direction, f.stream, exists && form_.mode == Append)) {
        status(fitMessage("FILE CANNOT BE OPENED: " + file_.error()));
        return false;
      }
    }
    return output ? write(f, matrixToWrite(slot, external)) : read(f, external);
  }

  const ExchangeFormat& format() const { return exchangeFormats()[static_cast<size_t>(form_.format - 1)]; }

  // The matrix in `slot`, in memory, as the file calls it.
  MatrixToWrite matrixToWrite(int16_t slot, const MatrixName& external) const {
    const DirectoryRecord& r = wb_.store.directory.record(slot);
    return {external, wb_.store.pool.ptr(r.poolIndex), r.rows, r.cols, r.form};
  }

  bool write(const ExchangeFormat& f, const MatrixToWrite& m) {
    status("WRITING FILE%");
    const WriteResult result = writeExchangeMatrix(f, file_, m);
    if (result == WriteResult::TermsExceedLimits || result == WriteResult::TooLarge) {
      status(refusal(f, result));
      return false;
    }
    // Success is told only for what the disk has taken.
    std::string error;
    if (result != WriteResult::Ok || !file_.sync(wb_.files(), error)) {
      if (error.empty()) error = file_.error();
      std::string ignored;
      file_.close(ignored);
      status(fitMessage("FILE CANNOT BE WRITTEN: " + error));
      return false;
    }
    status("OPERATION SUCCESSFUL%");
    return true;
  }

  // The matrix read takes the place of one of the same name only when the reading succeeded
  // (ReadMatrix); a failed one leaves the old matrix and its file as they were.
  bool read(const ExchangeFormat& f, const MatrixName& external) {
    status("READING FILE%");
    if (!f.canRead()) {
      status("INPUT FROM " + std::string(f.name()) + " NOT SUPPORTED%");
      return false;
    }
    ReadRequest request;
    request.internalName = form_.internalName;
    request.externalName = external;
    request.position = form_.position;
    request.takeOtherName = [this](const MatrixName& sought, const MatrixName& found) {
      return confirmOtherName(s_, sought, found);
    };
    ReaderError error = ReaderError::None;
    {
      ReadMatrix incoming(wb_);
      error = readExchangeMatrix(f, file_, request, incoming);
    }
    if (error == ReaderError::None)
      status("OPERATION SUCCESSFUL%");
    else
      fileManagerError(wb_, error, request.where);
    return true;
  }

  Workbench& wb_;
  Screen& s_;
  Form form_;
  ExchangeFile file_;
  bool messageShown_ = false;
};

}  // namespace

bool confirmOtherName(Screen& s, const MatrixName& sought, const MatrixName& found) {
  static const Format question("('EXTERNAL (',A8,')  TAPE(',A8,')  CONTINUE ?%')");
  const FieldResult answer =
      s.promptField(field::Text, 24, 0, formatLine(question, {nameView(sought), nameView(found)}), ' ', s.background(),
                    s.letter(), help_topic::FileManager);
  const bool yes = !answer.aborted && answer.intValue > 0 && s.inputLine.at(1) == 'Y';
  s.showText(kScreenCols, 24, 0, s.letter(), s.background(), " ");
  return yes;
}

void fileManager(Workbench& wb, int16_t mode, const MatrixName& name) { FileManagerForm(wb, mode, name).run(); }

}  // namespace zv
