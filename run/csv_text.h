// Comma-separated text: rows written as lines, and read back one at a time.
// Pure text functions: no file, no system call.
//
// A field that holds a comma, a quote, a CR or an LF, that starts or ends
// with a blank (space, tab, vertical tab), or that starts with the bytes of
// a UTF-8 byte-order mark, is written in quotes, each of its quotes doubled;
// any other field is written as it is. Rows end in CR LF.
//
// Reading takes CR LF, a lone LF or a lone CR as a line end, skips a UTF-8
// byte-order mark at the start of the text and lines with nothing on them.
// Fields are separated by commas; a field that starts with a quote runs to
// the next quote that is not doubled and may hold commas, line ends and
// doubled quotes, which read as one. A field that does not start with a
// quote is read as it is, blanks included. An empty field reads empty.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Appends the field to line, quoted when it needs to be.
void AppendCsvField(std::string& line, std::string_view field);

// Appends the fields as one row, separated by commas, and CR LF. A row of
// one empty field is written as a pair of quotes.
void AppendCsvRow(std::string& text, const std::vector<std::string>& fields);

// Why a row cannot be read, and where.
struct CsvProblem {
  std::size_t line = 0;    // the line the row starts on, counted from 1
  std::size_t column = 0;  // the field, counted from 1
  std::string reason;      // what is wrong, in a few words
};

// Reads the rows of a text held by the caller, one at a time: memory beyond
// the text stays bounded by the longest row.
class CsvReader {
 public:
  enum class Outcome { kRow, kEnd, kProblem };

  // text must outlive the reader.
  explicit CsvReader(std::string_view text);

  // Reads the next row into fields (emptied first). kEnd when no row is
  // left; kProblem with problem filled in when the row is malformed (a quote
  // inside a field that did not start with one, text after a closing quote,
  // a quote not closed by the end of the text): reading stops there, and
  // every later call returns kProblem again.
  Outcome Next(std::vector<std::string>& fields, CsvProblem& problem);

  // The line the last row read starts on, counted from 1.
  std::size_t RowLine() const { return row_line_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t line_ = 1;  // the line position_ is on
  std::size_t row_line_ = 0;
  bool failed_ = false;
  CsvProblem problem_;
};
