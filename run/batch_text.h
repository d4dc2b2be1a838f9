// A batch's text cut into its operations: lines, then words, as the tool
// cuts a raw command line (blanks separate, a double quote opens a stretch,
// no escape character). Blank lines and lines whose first non-blank
// character is "#" or ";" are skipped; lines end in LF or CR LF.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The longest line a batch takes, in bytes, its line break left out: the
// longest command line the tool can be given on Windows.
inline constexpr std::size_t kLongestBatchLine = 32767;

// One operation of the batch, its words as cut.
struct BatchLine {
  std::size_t number = 0;  // from 1, counting every line of the source
  std::vector<std::string> words;
  // In a batch of comma-separated text, the column each word came from,
  // from 1; empty in the line form.
  std::vector<std::size_t> columns;
};

// Why a batch's text is not usable: the line and the reason; number 0 when
// there is none. Comma-separated text also names the column, from 1 (0 when
// the reason is the line's as a whole).
struct BatchTextProblem {
  std::size_t number = 0;
  std::string reason;
  std::size_t column = 0;
};

// Cuts the batch text into its operations (a UTF-8 byte-order mark at its
// start is skipped). Fills problem, and returns what came before it, for
// the first line that holds a NUL byte, a CR that is not part of a CR LF
// line end, or any other control byte but tab (bytes 1 to 31; the reason
// names the byte as Printable shows it), is longer than kLongestBatchLine,
// or holds an option only the command line may give.
std::vector<BatchLine> CutBatchText(std::string_view text, BatchTextProblem& problem);

// Takes each line as it is cut, and may take its words; a batch may hold a
// great many lines, and none need be held at once.
using BatchLineSink = std::function<void(BatchLine& line)>;

// The same, giving each line to take in turn instead of listing them: the
// lines before the problem are given, and false returned at it.
bool CutBatchText(std::string_view text, BatchTextProblem& problem, const BatchLineSink& take);

// How many lines a batch text holds at most: a list of its operations made
// at this size is never grown.
std::size_t MostBatchLines(std::string_view text);
