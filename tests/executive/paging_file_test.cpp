/*
 * Drives PagingFile against a real file in a temporary directory and checks both what it hands
 * back and the bytes it leaves on disk. Instructions are stored and fetched by number, and a
 * negative number overwrites the instruction already there. Number 0 is special: storing it
 * forgets the earlier instructions, and fetching it flushes to disk, so the tests fetch 0 before
 * they look at the bytes. Refusals arrive as errors in the recording io and are compared with the
 * expected message numbers.
 */
#include "executive/paging_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "executive/messages.h"
#include "executive/recording_io.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

Instruction instructionOf(int16_t wordCount, int16_t line, int16_t firstWord) {
  Instruction ins;
  ins.firstLine = line;
  ins.lastLine = static_cast<int16_t>(line + 1);
  for (int16_t i = 0; i < wordCount; ++i) ins.append(static_cast<int16_t>(firstWord + i));
  return ins;
}

struct PagingBench {
  PagingBench() {
    EXPECT_TRUE(paging.create(dir.path() / "ABC.INS"));
    EXPECT_TRUE(paging.storeInstruction(0, Instruction{}, io, 0));
  }
  // Word `position` (1..64) of record `record` of the file as it stands.
  int wordOnFile(int record, int position) const {
    const std::string bytes = dir.read("ABC.INS");
    // Records and positions both count from 1, and a record is 64 words of two bytes. Record 7,
    // position 1 is therefore byte 6 x 128 = 768.
    const size_t at = static_cast<size_t>((record - 1) * 128 + (position - 1) * 2);
    // No 16-bit word can equal -99999, so a position past the end of the file never passes for a
    // stored value.
    if (at + 1 >= bytes.size()) return -99999;
    // The low byte comes first. Going through uint8_t keeps a byte above 127 from spreading its
    // sign, and the outer cast brings negative words back.
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
  }

  test::TempDir dir;
  test::RecordingIo io;
  PagingFile paging;
};

TEST(PagingFile, AnInstructionContinuesIntoTheNextRecord) {
  PagingBench b;
  // Three words go ahead of an instruction's own, the first being its word count, so 56 words take
  // 59 positions.
  const Instruction first = instructionOf(56, 1, 100);  // 59 words: positions 1..59 of record 6
  const Instruction second = instructionOf(30, 5, -7);  // 33 words from position 60
  ASSERT_TRUE(b.paging.storeInstruction(1, first, b.io, 1));
  ASSERT_TRUE(b.paging.storeInstruction(2, second, b.io, 5));
  Instruction back;
  ASSERT_TRUE(b.paging.fetchInstruction(2, back, b.io));
  EXPECT_EQ(back.wordCount, 30);
  EXPECT_EQ(back.firstLine, 5);
  EXPECT_EQ(back.lastLine, 6);
  EXPECT_EQ(back.words, second.words);

  // On file after the flush: the index entries and the words across records 6 and 7.
  ASSERT_TRUE(b.paging.fetchInstruction(0, back, b.io));
  EXPECT_EQ(b.dir.read("ABC.INS").size(), 7u * 128);
  // An index entry is a pair, the record and the position where the instruction begins. Data
  // starts at record 6, so instruction 1 is at (6, 1) and instruction 2, after 59 words, at (6,
  // 60).
  EXPECT_EQ(b.wordOnFile(1, 1), 6);
  EXPECT_EQ(b.wordOnFile(1, 2), 1);
  EXPECT_EQ(b.wordOnFile(1, 3), 6);
  EXPECT_EQ(b.wordOnFile(1, 4), 60);
  EXPECT_EQ(b.wordOnFile(6, 59), 100 + 55);
  EXPECT_EQ(b.wordOnFile(6, 60), 30);
  EXPECT_EQ(b.wordOnFile(6, 64), -7 + 1);  // positions 63, 64: the first two words
  EXPECT_EQ(b.wordOnFile(7, 1), -7 + 2);
  // Of the 33 words of instruction 2, five fit into positions 60 to 64 of record 6 and the other
  // 28 fill the start of record 7.
  EXPECT_EQ(b.wordOnFile(7, 28), -7 + 29);
  EXPECT_TRUE(b.io.translationErrors.empty());
}

TEST(PagingFile, OverwriteInPlaceKeepsTheOtherInstructions) {
  PagingBench b;
  for (int16_t k = 1; k <= 40; ++k) ASSERT_TRUE(b.paging.storeInstruction(k, instructionOf(20, k, k), b.io, k));
  // Instruction 3 begins after 2 x 23 = 46 words, at position 47, and runs 23 words on, so the
  // overwrite has to change both records and leave its neighbours alone.
  ASSERT_TRUE(b.paging.storeInstruction(-3, instructionOf(20, 3, 500), b.io, 3));  // crosses records 6 and 7
  ASSERT_TRUE(b.paging.storeInstruction(41, instructionOf(2, 41, 9), b.io, 41));  // appends after 40
  Instruction back;
  for (int16_t k = 1; k <= 41; ++k) {
    ASSERT_TRUE(b.paging.fetchInstruction(k, back, b.io));
    EXPECT_EQ(back.words, instructionOf(k == 41 ? 2 : 20, k, k == 3 ? 500 : k == 41 ? 9 : k).words) << k;
  }
  // The overwrite of 3 adds nothing to the count; only the new number 41 raises it.
  EXPECT_EQ(b.paging.instructionsStored(), 41);
  // Instruction 33 is the first entry of index record 2: it begins 32 x 23 words into the data.
  ASSERT_TRUE(b.paging.fetchInstruction(0, back, b.io));
  // 736 words are 11 full records and 32 words more, so the entry must read record 17, position
  // 33.
  EXPECT_EQ(b.wordOnFile(2, 1), 6 + 736 / 64);
  EXPECT_EQ(b.wordOnFile(2, 2), 736 % 64 + 1);
}

TEST(PagingFile, FetchedInstructionsFollowEveryStore) {
  PagingBench b;
  // Instruction 1 fills positions 1..63 of record 6; instruction 2 (103 words) runs from position
  // 64 through record 7 into record 8.
  ASSERT_TRUE(b.paging.storeInstruction(1, instructionOf(60, 1, 1), b.io, 1));
  ASSERT_TRUE(b.paging.storeInstruction(2, instructionOf(100, 2, 1000), b.io, 2));
  Instruction back;
  for (int round = 0; round < 2; ++round) {  // decoded, then as decoded before
    ASSERT_TRUE(b.paging.fetchInstruction(2, back, b.io));
    EXPECT_EQ(back.words, instructionOf(100, 2, 1000).words);
    // The shorter instruction is fetched into the same object after the longer one. The whole word
    // array is compared, not just the first 60, so leftovers would be caught.
    ASSERT_TRUE(b.paging.fetchInstruction(1, back, b.io));
    EXPECT_EQ(back.words, instructionOf(60, 1, 1).words);  // no word of instruction 2 behind it
  }
  // Instruction 2 has been decoded by now, so this overwrite must also replace the decoded form,
  // not only the words of the file.
  ASSERT_TRUE(b.paging.storeInstruction(-2, instructionOf(100, 2, -500), b.io, 2));
  ASSERT_TRUE(b.paging.fetchInstruction(2, back, b.io));
  EXPECT_EQ(back.words, instructionOf(100, 2, -500).words);
  ASSERT_TRUE(b.paging.storeInstruction(0, Instruction{}, b.io, 0));
  EXPECT_FALSE(b.paging.fetchInstruction(2, back, b.io));
  // Creating the file anew must drop instruction 1 just as storing number 0 dropped instruction 2.
  // The two failed fetches account for the two errors below.
  EXPECT_TRUE(b.paging.create(b.dir.path() / "ABC.INS"));
  EXPECT_FALSE(b.paging.fetchInstruction(1, back, b.io));
  EXPECT_EQ(b.io.translationErrors.size(), 2u);
}

TEST(PagingFile, BadRequestsAreRefusedWithTheirMessages) {
  PagingBench b;
  ASSERT_TRUE(b.paging.storeInstruction(1, instructionOf(3, 1, 1), b.io, 1));
  ASSERT_TRUE(b.paging.storeInstruction(3, instructionOf(3, 3, 1), b.io, 3));  // 2 is never stored
  Instruction back;
  EXPECT_FALSE(b.paging.storeInstruction(-1, instructionOf(4, 1, 1), b.io, 1));   // longer than stored
  EXPECT_FALSE(b.paging.storeInstruction(-2, instructionOf(3, 2, 1), b.io, 2));   // no original
  EXPECT_FALSE(b.paging.storeInstruction(-9, instructionOf(3, 9, 1), b.io, 9));   // beyond those stored
  EXPECT_FALSE(b.paging.fetchInstruction(2, back, b.io));                         // an empty entry
  EXPECT_FALSE(b.paging.fetchInstruction(4, back, b.io));                         // above the number stored
  EXPECT_FALSE(b.paging.fetchInstruction(-1, back, b.io));
  // The index has five records, 1 to 5, of 32 entries each, which gives 160 instructions at most.
  EXPECT_FALSE(b.paging.storeInstruction(161, instructionOf(1, 9, 1), b.io, 9));  // the 161st
  std::vector<std::pair<int, int>> messages;
  for (const auto& e : b.io.translationErrors) messages.emplace_back(e.n, e.number);
  constexpr int exceeds = translation_message::UpdateExceedsOriginal;
  constexpr int noOriginal = translation_message::NoOriginalStored;
  constexpr int illegal = translation_message::IllegalInstruction;
  constexpr int full = translation_message::TableLengthExceeded;
  // Refused overwrites carry the instruction number without its sign; refused fetches and the full
  // table carry 0.
  EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{{exceeds, 1}, {noOriginal, 2}, {noOriginal, 9}, {illegal, 0},
                                                        {illegal, 0}, {illegal, 0}, {full, 0}}));
  EXPECT_EQ(b.io.translationErrors.back().letters, "A");
  // The refusals changed nothing.
  ASSERT_TRUE(b.paging.fetchInstruction(1, back, b.io));
  EXPECT_EQ(back.wordCount, 3);
  // The count is the highest number stored, so it is 3 although instruction 2 has no entry.
  EXPECT_EQ(b.paging.instructionsStored(), 3);
}

TEST(PagingFile, AFetchAfterAnInstructionWasOverwrittenSeesTheNewWords) {
  PagingBench b;
  ASSERT_TRUE(b.paging.storeInstruction(1, instructionOf(4, 1, 10), b.io, 1));
  Instruction back;
  for (int again = 0; again < 2; ++again) {
    ASSERT_TRUE(b.paging.fetchInstruction(1, back, b.io));
    EXPECT_EQ(back.word(1), 10);
  }
  ASSERT_TRUE(b.paging.storeInstruction(-1, instructionOf(4, 1, 20), b.io, 1));
  ASSERT_TRUE(b.paging.fetchInstruction(1, back, b.io));
  EXPECT_EQ(back.word(1), 20);
  EXPECT_EQ(back.word(4), 23);
}

// The instruction file refuses its records (a full disk): the failure names the file and the
// reason instead of reading as an instruction that cannot be fetched (message 22).
TEST(PagingFile, RecordsTheDiskRefusesAreTheFilesFailure) {
  test::TempDir dir;
  // Opening /dev/full works, but writing to it fails with "No space left on device", which gives a
  // full disk without filling one.
  std::filesystem::create_symlink("/dev/full", dir.path() / "ABC.INS");
  test::RecordingIo io;
  PagingFile paging;
  ASSERT_TRUE(paging.create(dir.path() / "ABC.INS"));
  EXPECT_FALSE(paging.storeInstruction(0, Instruction{}, io, 0));
  // This store still succeeds: the refusal of its words comes out at the flush asked for by
  // fetching 0.
  EXPECT_TRUE(paging.storeInstruction(1, instructionOf(3, 1, 7), io, 1));
  Instruction back;
  EXPECT_FALSE(paging.fetchInstruction(0, back, io));
  EXPECT_EQ(io.fileFailures, (std::vector<std::string>{"Cannot write ABC.INS: No space left on device",
                                                       "Cannot write ABC.INS: No space left on device"}));
  EXPECT_TRUE(io.translationErrors.empty());
}

}  // namespace
}  // namespace zv
