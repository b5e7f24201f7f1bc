// Writing 1,000,000 reals with "(1P6E12.4)" next to snprintf("%12.4E") over the same values in the
// same run, both into 80-column records six values each. Reports nanoseconds per value for both
// and their ratio (formatter / snprintf).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "format/formatter.h"

namespace {

// The count sizes the operand and both record lists, and it is the divisor for the times per
// value.
constexpr size_t kValueCount = 1'000'000;

// Values of every sign and of magnitudes from 1e-30 to 1e30, as a matrix would hold them.
std::vector<zv::FormatValue> makeValues() {
  // The fixed seed gives each run the same values, so the times of two runs can be compared.
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::vector<zv::FormatValue> values;
  values.reserve(kValueCount);
  for (size_t i = 0; i < kValueCount; ++i) {
    // The widest result, such as -1.2345E+30, takes 11 characters. The exponent has to stay at two
    // digits, because the loop below copies exactly 12 characters for a value.
    values.emplace_back(mantissa(random) * std::pow(10.0, exponent(random)));
  }
  return values;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OneMillionRealsAgainstSnprintf(benchmark::State& state) {
  static const zv::Format format("(1P6E12.4)");
  const std::vector<zv::FormatValue> values = makeValues();
  std::vector<double> plain;
  plain.reserve(values.size());
  // The doubles are taken out of the variants beforehand, so the snprintf loop is not charged for
  // the access. std::get throws if a value holds another type.
  for (const auto& v : values) plain.push_back(std::get<double>(v));

  double formatterSeconds = 0.0;
  double snprintfSeconds = 0.0;
  for (auto _ : state) {
    // The lists are new in each pass and are reserved before the clock starts. 1,000,000 values
    // make 166,666 full records and one of four values, which is 1,000,000 / 6 + 1 = 166,667.
    std::vector<std::string> records;
    records.reserve(kValueCount / 6 + 1);
    auto start = std::chrono::steady_clock::now();
    zv::formatWrite(records, 80, format, values);
    double formatter = secondsSince(start);
    benchmark::DoNotOptimize(records.data());

    std::vector<std::string> reference;
    reference.reserve(kValueCount / 6 + 1);
    start = std::chrono::steady_clock::now();
    char field[32];
    for (size_t i = 0; i < plain.size(); ++i) {
      // Six fields fill 72 columns, and the last 8 keep their blanks. Value 8 goes to the second
      // record at column 2 * 12 = 24.
      if (i % 6 == 0) reference.emplace_back(80, ' ');
      std::snprintf(field, sizeof field, "%12.4E", plain[i]);
      // Copying 12 characters leaves out snprintf's closing null, which would otherwise land in
      // the record.
      std::memcpy(reference.back().data() + (i % 6) * 12, field, 12);
    }
    double snprintfTime = secondsSince(start);
    benchmark::DoNotOptimize(reference.data());

    // The comparison stands outside both timed stretches. It covers whole records, blanks
    // included, so a ratio is reported only for identical output.
    if (records != reference) {
      state.SkipWithError("the two conversions disagree");
      return;
    }
    // Only the formatter's time counts as the iteration's time. The snprintf time reaches the
    // report through the counters alone.
    state.SetIterationTime(formatter);
    formatterSeconds += formatter;
    snprintfSeconds += snprintfTime;
  }
  // This turns summed seconds into nanoseconds per value: 0.2 s over two passes is 0.2 * 1e9 /
  // 2,000,000 = 100 ns.
  double perValue = 1e9 / static_cast<double>(kValueCount * state.iterations());
  state.counters["formatter_ns_per_value"] = formatterSeconds * perValue;
  state.counters["snprintf_ns_per_value"] = snprintfSeconds * perValue;
  state.counters["ratio"] = formatterSeconds / snprintfSeconds;
}
BENCHMARK(BM_OneMillionRealsAgainstSnprintf)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
