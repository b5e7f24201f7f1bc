// Builds the help file from its readable sources.
//
// Usage: build_help OUTPUT SOURCE... Sources: lines beginning with "@topic N" start topic N (1..128); "@page" ends a
// screen page; lines beginning with "#" are comments; every other line is a line of help text (at most 62 characters; a
// page holds at most 25 lines). Output: record 1 is the topic index, then each topic's lines four to a record of 256
// bytes, each line followed by its control character (blank: the page goes on, '*': the page ends, '^': the topic
// ends).
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr size_t kRecord = 256;
constexpr size_t kLine = 62;
constexpr size_t kPageLines = 25;

struct Line {
  std::string text;
  char control = ' ';
};

void put16(std::vector<uint8_t>& out, size_t at, int v) {
  out[at] = static_cast<uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

int fail(const std::string& source, int lineNo, const std::string& why) {
  std::cerr << source << ":" << lineNo << ": " << why << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: build_help OUTPUT SOURCE...\n";
    return 2;
  }
  std::map<int, std::vector<Line>> topics;
  for (int source = 2; source < argc; ++source) {
    std::ifstream in(argv[source]);
    if (!in) {
      std::cerr << "build_help: cannot read " << argv[source] << "\n";
      return 1;
    }
    std::vector<Line>* current = nullptr;
    size_t pageLines = 0;
    int lineNo = 0;
    std::string text;
    while (std::getline(in, text)) {
      ++lineNo;
      if (!text.empty() && text.back() == '\r') text.pop_back();
      if (text.rfind("#", 0) == 0) continue;
      if (text.rfind("@topic", 0) == 0) {
        const int t = std::atoi(text.c_str() + 6);
        if (t < 1 || t > 128 || topics.count(t) != 0) return fail(argv[source], lineNo, "bad or repeated topic number");
        current = &topics[t];
        pageLines = 0;
        continue;
      }
      if (current == nullptr) {
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        return fail(argv[source], lineNo, "text before the first @topic");
      }
      if (text == "@page") {
        if (current->empty() || pageLines == 0) return fail(argv[source], lineNo, "empty page");
        current->back().control = '*';
        pageLines = 0;
        continue;
      }
      if (text.size() > kLine) return fail(argv[source], lineNo, "line longer than 62 characters");
      if (++pageLines > kPageLines) return fail(argv[source], lineNo, "page longer than 25 lines");
      if (text.find('%') != std::string::npos) return fail(argv[source], lineNo, "no % in help text");
      current->push_back(Line{text, ' '});
    }
  }

  std::vector<uint8_t> out(kRecord, 0);  // record 1, the index
  int nextRecord = 2;
  for (auto& [topic, lines] : topics) {
    // Trailing blank lines of a topic show nothing.
    while (!lines.empty() && lines.back().text.find_first_not_of(' ') == std::string::npos &&
           lines.back().control == ' ')
      lines.pop_back();
    if (lines.empty()) continue;
    lines.back().control = '^';
    put16(out, static_cast<size_t>(2 * topic - 2), nextRecord);
    const size_t records = (lines.size() + 3) / 4;
    for (size_t r = 0; r < records; ++r) {
      std::vector<uint8_t> rec(kRecord, ' ');
      put16(rec, 0, r + 1 < records ? nextRecord + 1 : 0);
      for (size_t k = 0; k < 4; ++k) {
        const size_t i = r * 4 + k;
        const size_t at = 2 + k * (kLine + 1);
        if (i < lines.size()) {
          for (size_t c = 0; c < lines[i].text.size(); ++c) rec[at + c] = static_cast<uint8_t>(lines[i].text[c]);
          rec[at + kLine] = static_cast<uint8_t>(lines[i].control);
        }
      }
      out.insert(out.end(), rec.begin(), rec.end());
      ++nextRecord;
    }
  }
  if (nextRecord > 32767) {
    std::cerr << "build_help: too much help text\n";
    return 1;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) {
    std::cerr << "build_help: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
