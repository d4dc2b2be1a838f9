// Fuzzes the CSV reader with any text: it never reads past the text, a
// problem names a line and a column within the text, and every row read,
// written again, reads back as the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "run/csv_text.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "csv_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of its own, so that the sanitizer sees any read past its end.
  const std::string text(reinterpret_cast<const char*>(data), size);
  CsvReader reader(text);
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> fields;
  CsvProblem problem;
  std::size_t last_line = 0;
  for (;;) {
    const CsvReader::Outcome outcome = reader.Next(fields, problem);
    if (outcome == CsvReader::Outcome::kEnd) break;
    if (outcome == CsvReader::Outcome::kProblem) {
      if (problem.line < 1 || problem.line > size + 1 || problem.column < 1 ||
          problem.column > size + 1 || problem.reason.empty())
        Fail("a problem placed outside the text");
      break;
    }
    if (fields.empty()) Fail("a row without fields");
    if (reader.RowLine() <= last_line) Fail("rows out of order");
    last_line = reader.RowLine();
    rows.push_back(fields);
  }

  std::string written;
  for (const std::vector<std::string>& row : rows) AppendCsvRow(written, row);
  CsvReader again(written);
  for (const std::vector<std::string>& row : rows) {
    if (again.Next(fields, problem) != CsvReader::Outcome::kRow) Fail("a written row reads as none");
    if (fields != row) Fail("a written row reads back otherwise");
  }
  if (again.Next(fields, problem) != CsvReader::Outcome::kEnd) Fail("a written text reads on");
  return 0;
}
