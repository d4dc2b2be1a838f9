// Fuzzes the choice between a batch's two forms and the cutting of its CSV
// form with any text: a text read as CSV is one whose first operation line
// the line form would cut into words none of which is an option; every row
// becomes options the tool knows, each word from a column of the header,
// holding no byte a batch line may not hold; rows come in file order; a
// problem names a line within the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "run/batch_text.h"
#include "run/csv_batch.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "csv_batch_fuzz: %s\n", what);
  std::abort();
}

constexpr std::string_view kLetters = "umpghexrnofa";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of its own, so that the sanitizer sees any read past its end.
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!IsCsvBatchText(text)) return 0;

  // The line form: its first operation line gives no option at all.
  BatchTextProblem line_problem;
  const std::vector<BatchLine> lines = CutBatchText(text, line_problem);
  if (!lines.empty())
    for (const std::string& word : lines.front().words)
      if (!word.empty() && word.front() == '-') Fail("a batch line with an option read as CSV");

  std::size_t line_count = 1;
  for (const char c : text) line_count += c == '\n' || c == '\r';
  BatchTextProblem problem;
  std::size_t last = 0;
  for (const BatchLine& row : CutCsvBatchText(text, problem)) {
    if (row.number <= last || row.number > line_count) Fail("a row out of order or past the text");
    last = row.number;
    if (row.words.empty()) Fail("a row without options");
    if (row.words.size() != row.columns.size()) Fail("a word without its column");
    for (std::size_t i = 0; i < row.words.size(); ++i) {
      const std::string& word = row.words[i];
      if (word.size() < 2 || word[0] != '-' || kLetters.find(word[1]) == std::string_view::npos)
        Fail("a word that is no option of a row");
      if (row.columns[i] == 0) Fail("a word from column 0");
      for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 && byte != '\t') Fail("a control byte in a word");
      }
    }
  }
  if (problem.number > 0 && (problem.number > line_count || problem.reason.empty()))
    Fail("a problem placed outside the text");
  return 0;
}
