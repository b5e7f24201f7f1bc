/*
 * Turns a directory entry into its 32 stored bytes and back, and pads and trims matrix names.
 * encode and decode must use the same offsets, since nothing in the bytes marks the fields.
 */
#include "store/directory_record.h"

#include "platform/record_file.h"

namespace zv {

// inWorkingFile is left out, so a decoded record has it false and equals its source only if it was
// false there too.
std::array<uint8_t, DirectoryRecord::kEncodedSize> DirectoryRecord::encode() const {
  std::array<uint8_t, kEncodedSize> b{};
  putLe16(&b[0], rows);
  putLe16(&b[2], cols);
  putLe32(&b[4], poolIndex);
  putLe16(&b[8], pinned);
  putLe16(&b[10], fileState);
  putLe32(&b[12], dateStamp);
  putLe32(&b[16], timeStamp);
  putLe32(&b[20], size);
  putLe32(&b[24], usedTerms);
  putLe16(&b[28], form);
  putLe16(&b[30], spare);
  return b;
}

DirectoryRecord DirectoryRecord::decode(std::span<const uint8_t, kEncodedSize> b) {
  DirectoryRecord r;
  r.rows = getLe16(&b[0]);
  r.cols = getLe16(&b[2]);
  r.poolIndex = getLe32(&b[4]);
  r.pinned = getLe16(&b[8]);
  r.fileState = getLe16(&b[10]);
  r.dateStamp = getLe32(&b[12]);
  r.timeStamp = getLe32(&b[16]);
  r.size = getLe32(&b[20]);
  r.usedTerms = getLe32(&b[24]);
  r.form = getLe16(&b[28]);
  r.spare = getLe16(&b[30]);
  return r;
}

// Text past 8 characters is dropped: ABCDEFGHIJ becomes ABCDEFGH.
MatrixName makeName(std::string_view text) {
  MatrixName n;
  n.fill(' ');
  for (size_t i = 0; i < text.size() && i < n.size(); ++i) n[i] = text[i];
  return n;
}

// The view points into name and must not outlive it.
std::string_view shortName(const MatrixName& name) {
  const std::string_view v = nameView(name);
  return v.substr(0, v.find(' '));
}

}  // namespace zv
