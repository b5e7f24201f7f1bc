/*
 * Pairs each message number with its screen text in a compile-time table and looks the text up by
 * number, so code passes an EditorMessage around and needs the wording only when it is displayed.
 */
#pragma once
// The editor's messages: every text the editor shows on row 24, declared once and named by its
// number.

#include <array>
#include <string_view>

namespace zv {

// The enumerator values are independent of the ERROR numbers in the texts: BadRange is 6 here but
// reads "ERROR 205".
enum class EditorMessage : int {
  None = 0,
  InsufficientMemory = 1,
  NotFound = 2,
  OutOfRange = 3,
  FileNotFound = 4,
  EnterSecondMark = 5,
  BadRange = 6,
  NoRange = 7,
  BadTarget = 8,
  NoLinesOnStack = 9,
  Found = 10,
  BlockInOtherScreen = 11,
  CannotWrite = 12,
  LongLinesCut = 13,
  CannotRead = 14,
  SeveralFilesMatch = 15,
};

struct EditorMessageEntry {
  EditorMessage number;
  std::string_view text;
};

// A new message needs an enumerator, an entry and a larger array size. None has no entry on
// purpose.
inline constexpr std::array<EditorMessageEntry, 15> kEditorMessages = {{
    {EditorMessage::InsufficientMemory, "ERROR 201, Insufficient Memory"},
    {EditorMessage::NotFound, "ERROR 202, Not Found"},
    {EditorMessage::OutOfRange, "ERROR 203, Out of Range"},
    {EditorMessage::FileNotFound, "ERROR 204, File Not Found"},
    {EditorMessage::EnterSecondMark, "Enter Second Mark"},
    {EditorMessage::BadRange, "ERROR 205, Bad Range Specified"},
    {EditorMessage::NoRange, "ERROR 206, No Range Selected"},
    {EditorMessage::BadTarget, "ERROR 207, Bad Target"},
    {EditorMessage::NoLinesOnStack, "ERROR 208, No Lines on Stack"},
    {EditorMessage::Found, "Found"},
    {EditorMessage::BlockInOtherScreen, "ERROR 209, Block in Other Screen"},
    {EditorMessage::CannotWrite, "ERROR 210, Cannot Write File"},
    {EditorMessage::LongLinesCut, "ERROR 211, Long Lines Cut"},
    {EditorMessage::CannotRead, "ERROR 212, Cannot Read File"},
    {EditorMessage::SeveralFilesMatch, "ERROR 213, Several Files Match"},
}};

// Matches on the number, not the position, so the table's order is free.
constexpr std::string_view editorMessageText(EditorMessage m) {
  for (const EditorMessageEntry& e : kEditorMessages)
    if (e.number == m) return e.text;
  // None ends here and yields an empty text.
  return {};
}

}  // namespace zv
