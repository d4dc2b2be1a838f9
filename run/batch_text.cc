// A batch's text cut into its operations.
#include "run/batch_text.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/parameters.h"
#include "platform/terminal_text.h"
#include "run/option_table.h"

namespace {

constexpr bool IsBlank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

// Why the line cannot be an operation for the bytes it holds, or "".
// The cutter would take a control byte for a blank and split a word there
// ("-pS3cr<ESC>et" would give the password "S3cr"), and a CR alone would
// hide the lines after it from a reader of the file.
std::string ByteProblem(std::string_view line) {
  if (line.find('\0') != std::string_view::npos) return "the line holds a NUL byte";
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\r')
      return "the line holds the control byte " + ByteEscape(byte) +
             " (CR) without a line feed after it: lines end in LF or CR LF";
    if (byte < 32 && byte != '\t')
      return "the line holds the control byte " + ByteEscape(byte);
  }
  return "";
}

}  // namespace

std::size_t MostBatchLines(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

std::vector<BatchLine> CutBatchText(std::string_view text, BatchTextProblem& problem) {
  // A batch may hold a great many lines: the list is made at its largest
  // size at once, not grown by doubling.
  std::vector<BatchLine> lines;
  lines.reserve(MostBatchLines(text));
  CutBatchText(text, problem, [&lines](BatchLine& line) { lines.push_back(std::move(line)); });
  return lines;
}

bool CutBatchText(std::string_view text, BatchTextProblem& problem, const BatchLineSink& take) {
  std::size_t number = 0;
  std::size_t at = 0;
  // Editors on Windows may open a file with a UTF-8 byte-order mark; it is
  // no part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::string reason = ByteProblem(line); !reason.empty()) {
      problem = {number, std::move(reason), 0};
      return false;
    }
    if (line.size() > kLongestBatchLine) {
      problem = {number, "the line is longer than " + std::to_string(kLongestBatchLine) +
                             " bytes",
                 0};
      return false;
    }
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#' || line[first] == ';') continue;
    BatchLine cut{number, CutCommandLine(line), {}};
    for (const std::string& word : cut.words) {
      const OptionRow* row = OptionRowOfParameter(word);
      if (row == nullptr || row->scope != OptionScope::kRun) continue;
      problem = {number, std::string("the option -") + row->letter +
                             " is given on the command line only, for the whole batch",
                 0};
      return false;
    }
    take(cut);
  }
  return true;
}
