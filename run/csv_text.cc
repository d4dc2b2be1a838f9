// Comma-separated text, written and read.
#include "run/csv_text.h"

#include <algorithm>

namespace {

// Space, tab and vertical tab: a field with one of these at either end is written in quotes.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }
constexpr bool IsBreak(char c) { return c == '\r' || c == '\n'; }

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// An empty field is written bare, so empty middle fields cost nothing but the commas. A field
// holding a comma, quote, CR or LF is quoted because the reader would otherwise take that byte as
// a separator, a misplaced quote or a line end.
bool NeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  if (IsBlank(field.front()) || IsBlank(field.back())) return true;
  // At the start of a text, a reader would take it for a byte-order mark.
  if (field.substr(0, kByteOrderMark.size()) == kByteOrderMark) return true;
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

// How many lines the text's line ends end: CR LF counts once.
std::size_t LineEnds(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      ++count;
  }
  return count;
}

}  // namespace

// Only the whole field is wrapped, and each inner quote is doubled, so say "hi" is written as "say
// ""hi""" and reads back unchanged.
void AppendCsvField(std::string& line, std::string_view field) {
  if (!NeedsQuotes(field)) {
    line += field;
    return;
  }
  line += '"';
  for (const char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

void AppendCsvRow(std::string& text, const std::vector<std::string>& fields) {
  // An empty line would read as no row at all.
  if (fields.size() == 1 && fields.front().empty()) {
    text += "\"\"\r\n";
    return;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += ',';
    AppendCsvField(text, fields[i]);
  }
  text += "\r\n";
}

// The mark is skipped only at the very start of the text; line_ stays at 1 because the mark ends
// no line.
CsvReader::CsvReader(std::string_view text) : text_(text) {
  if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    position_ = kByteOrderMark.size();
}

// Each call first skips line ends, counting each as a line, so empty lines give no row; it then
// reads fields up to a line end or the end of the text.
CsvReader::Outcome CsvReader::Next(std::vector<std::string>& fields, CsvProblem& problem) {
  fields.clear();
  // A failed reader hands back its first problem on every later call and never moves on.
  if (failed_) {
    problem = problem_;
    return Outcome::kProblem;
  }
  const std::size_t size = text_.size();
  // Past a line end; CR LF is one.
  const auto skip_break = [this, size] {
    if (text_[position_] == '\r' && position_ + 1 < size && text_[position_ + 1] == '\n')
      ++position_;
    ++position_;
    ++line_;
  };
  while (position_ < size && IsBreak(text_[position_])) skip_break();
  // Only line ends were left, so there is no row.
  if (position_ >= size) return Outcome::kEnd;
  // Set before quoted line ends inside the row advance line_, so a problem and RowLine name the
  // line the row starts on.
  row_line_ = line_;

  // The column is fields.size() + 1, the field being read, because it has not been pushed yet.
  const auto fail = [&](const char* reason) {
    failed_ = true;
    problem_ = {row_line_, fields.size() + 1, reason};
    problem = problem_;
    fields.clear();
    return Outcome::kProblem;
  };
  for (;;) {
    std::string field;
    if (position_ < size && text_[position_] == '"') {
      ++position_;
      for (;;) {
        // A quote followed by another adds one quote to the field, and the search resumes past
        // both; the first quote without a second one closes the field.
        const std::size_t quote = text_.find('"', position_);
        if (quote == std::string_view::npos) return fail("a quote is not closed");
        const std::string_view piece = text_.substr(position_, quote - position_);
        field += piece;
        // Line ends inside the quotes still advance line_, so later rows keep their true line
        // numbers.
        line_ += LineEnds(piece);
        position_ = quote + 1;
        if (position_ < size && text_[position_] == '"') {
          field += '"';
          ++position_;
          continue;
        }
        break;
      }
      // After a closing quote only a comma, a line end or the end of the text may follow; even a
      // blank there is refused.
      if (position_ < size && text_[position_] != ',' && !IsBreak(text_[position_]))
        return fail("text after a closing quote");
    } else {
      // When no comma, quote or line end is left, find_first_of gives npos and the field runs to
      // the end of the text.
      const std::size_t end = std::min(text_.find_first_of(",\"\r\n", position_), size);
      if (end < size && text_[end] == '"')
        return fail("a quote inside a field that does not start with one");
      field = text_.substr(position_, end - position_);
      position_ = end;
    }
    fields.push_back(std::move(field));
    // A comma as the last byte leads to one more pass that pushes an empty field here, so "a,"
    // reads as a and an empty field.
    if (position_ >= size) return Outcome::kRow;
    if (text_[position_] == ',') {
      ++position_;
      continue;
    }
    // Otherwise a line end follows the field; consuming it here lets the next call start on the
    // next line.
    skip_break();
    return Outcome::kRow;
  }
}
