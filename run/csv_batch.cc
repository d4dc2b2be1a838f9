// A batch given as comma-separated text.
#include "run/csv_batch.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/ascii_case.h"
#include "platform/parameters.h"
#include "platform/secret_memory.h"
#include "platform/terminal_text.h"
#include "run/csv_text.h"
#include "run/option_table.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A blank as the line form cuts a line: bytes 1 to 32.
constexpr bool IsLineBlank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

// The first line the line form would not skip: where it starts in the text,
// its number, and its text without its line end. number is 0 when there is
// none.
struct FirstLine {
  std::size_t offset = 0;
  std::size_t number = 0;
  std::string_view text;
};

FirstLine FirstOperationLine(std::string_view text) {
  std::size_t at = text.substr(0, kByteOrderMark.size()) == kByteOrderMark
                       ? kByteOrderMark.size()
                       : 0;
  std::size_t number = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t first = 0;
    while (first < line.size() && IsLineBlank(line[first])) ++first;
    if (first < line.size() && line[first] != '#' && line[first] != ';')
      return {at, number, line};
    at = end + 1;
  }
  return {};
}

// The option a column's cells give: its letter, and for an access column
// its number. letter is 0 for a name that is no column.
struct ColumnOption {
  char letter = 0;
  std::size_t access = 0;
  bool operator==(const ColumnOption&) const = default;
};

constexpr struct {
  const char* name;
  char letter;
} kColumnsWithoutKey[] = {{"User", 'u'}, {"Mode", 'm'}};

ColumnOption ColumnOptionOf(std::string_view name) {
  for (const auto& column : kColumnsWithoutKey)
    if (EqualsIgnoringAsciiCase(name, column.name)) return {column.letter, 0};
  for (const OptionRow& row : OptionTable()) {
    if (row.key == nullptr) continue;
    const std::string_view key = row.key;
    if (row.kind != ValueKind::kAccess) {
      if (EqualsIgnoringAsciiCase(name, key)) return {row.letter, 0};
      continue;
    }
    // The key and a number from 1, written without a leading zero.
    if (name.size() <= key.size() || !EqualsIgnoringAsciiCase(name.substr(0, key.size()), key))
      continue;
    const std::string_view digits = name.substr(key.size());
    if (digits.size() > 9 || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    return {row.letter, std::stoul(std::string(digits))};
  }
  return {};
}

// The columns a batch takes, as the refusal of another lists them.
std::string ColumnNames() {
  std::string names;
  for (const auto& column : kColumnsWithoutKey) names.append(column.name).append(", ");
  for (const OptionRow& row : OptionTable()) {
    if (row.key == nullptr) continue;
    names.append(row.key);
    if (row.kind == ValueKind::kAccess)
      names.append("1, ").append(row.key).append("2, ...");
    names.append(", ");
  }
  names.resize(names.size() - 2);
  return names;
}

std::string_view TrimmedName(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return name;
}

// Why a cell cannot be a value, or "". The line form refuses the same bytes
// anywhere on its line.
std::string CellProblem(std::string_view cell) {
  if (cell.find('\0') != std::string_view::npos) return "the field holds a NUL byte";
  for (const char c : cell) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\r' || byte == '\n')
      return "the field holds a line break (" + ByteEscape(byte) + "): a value is one line";
    if (byte < 32 && byte != '\t') return "the field holds the control byte " + ByteEscape(byte);
  }
  return "";
}

// The line of the first CR that ends no CR LF, counted from 1; 0 when there
// is none.
std::size_t LoneCarriageReturnLine(std::string_view text) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return line;
  }
  return 0;
}

void WipeFields(std::vector<std::string>& fields) {
  for (std::string& field : fields) WipeSecret(field.data(), field.size());
}

// The header's columns, in order, or a problem.
std::vector<ColumnOption> HeaderColumns(const std::vector<std::string>& fields,
                                        BatchTextProblem& problem) {
  std::vector<ColumnOption> columns;
  std::size_t highest_access = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const ColumnOption column = ColumnOptionOf(TrimmedName(fields[i]));
    if (column.letter == 0) {
      problem = {0, "the header names no column a batch takes (" + ColumnNames() + ")", i + 1};
      return {};
    }
    if (const auto same = std::find(columns.begin(), columns.end(), column);
        same != columns.end()) {
      problem = {0,
                 "the header names the column of column " +
                     std::to_string(same - columns.begin() + 1) + " again",
                 i + 1};
      return {};
    }
    columns.push_back(column);
    highest_access = std::max(highest_access, column.access);
  }
  // Every number from 1 to the highest, each once (a second is refused
  // above): the first number missing is found below the highest.
  std::size_t access_count = 0;
  for (const ColumnOption& column : columns) access_count += column.access > 0;
  if (access_count < highest_access) {
    std::size_t missing = 1;
    while (std::find_if(columns.begin(), columns.end(), [missing](const ColumnOption& column) {
             return column.access == missing;
           }) != columns.end())
      ++missing;
    // Named at the access column of the lowest number above the gap.
    std::size_t at = 0;
    std::size_t lowest_above = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (columns[i].access > missing && columns[i].access < lowest_above) {
        lowest_above = columns[i].access;
        at = i;
      }
    problem = {0,
               "the header has no access" + std::to_string(missing) +
                   ": access columns are numbered from 1 without a gap",
               at + 1};
    return {};
  }
  return columns;
}

// The words of the line that gives the row's options, and their columns.
// Access columns go last, in number order.
BatchLine LineOfRow(std::size_t number, const std::vector<ColumnOption>& columns,
                  const std::vector<std::size_t>& access_columns,
                  const std::vector<std::string>& cells) {
  BatchLine line{number, {}, {}};
  line.words.reserve(columns.size());
  line.columns.reserve(columns.size());
  const auto add = [&line, &cells](char letter, std::size_t column) {
    const std::string& cell = cells[column];
    // Made at its full size at once: a password is copied once.
    std::string word;
    word.reserve(2 + cell.size());
    word.append(1, '-').append(1, letter).append(cell);
    line.words.push_back(std::move(word));
    line.columns.push_back(column + 1);
  };
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].access == 0 && !cells[i].empty()) add(columns[i].letter, i);
  std::size_t last_access = access_columns.size();
  while (last_access > 0 && cells[access_columns[last_access - 1]].empty()) --last_access;
  for (std::size_t k = 0; k < last_access; ++k)
    add(columns[access_columns[k]].letter, access_columns[k]);
  return line;
}

// Whether the line's first field, cut at the separator, blanks and then a
// pair of quotes around it removed, names a column.
bool FirstFieldNamesColumn(std::string_view line, char separator) {
  std::string_view field = TrimmedName(line.substr(0, line.find(separator)));
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    field = TrimmedName(field.substr(1, field.size() - 2));
  return ColumnOptionOf(field).letter != 0;
}

}  // namespace

bool IsCsvBatchText(std::string_view text) {
  const FirstLine first = FirstOperationLine(text);
  if (first.number == 0) return false;
  if (!FirstFieldNamesColumn(first.text, ',') && !FirstFieldNamesColumn(first.text, ';'))
    return false;
  // A line that gives an option is a batch line, and may hold a password:
  // its words are wiped once looked at.
  std::vector<std::string> words = CutCommandLine(first.text);
  const bool gives_options = std::any_of(words.begin(), words.end(), [](const std::string& word) {
    return !word.empty() && word.front() == '-';
  });
  WipeFields(words);
  return !gives_options;
}

std::vector<BatchLine> CutCsvBatchText(std::string_view text, BatchTextProblem& problem) {
  // At most one row a line: the list is made at that size at once.
  std::vector<BatchLine> lines;
  lines.reserve(MostBatchLines(text));
  CutCsvBatchText(text, problem, [&lines](BatchLine& line) { lines.push_back(std::move(line)); });
  return lines;
}

bool CutCsvBatchText(std::string_view text, BatchTextProblem& problem, const BatchLineSink& take) {
  const FirstLine first = FirstOperationLine(text);
  // Lines are counted from the start of the text, the skipped ones included.
  const std::size_t skipped = first.number > 0 ? first.number - 1 : 0;
  const std::string_view rows = text.substr(first.offset);
  // Counted in the whole text: the skipped lines may hold it.
  const std::size_t lone_cr = LoneCarriageReturnLine(text);
  constexpr std::size_t kPastTheEnd = std::numeric_limits<std::size_t>::max() / 2;

  const auto refuse = [&problem, skipped](std::size_t line, std::size_t column,
                                          std::string reason) {
    problem = {line + skipped, std::move(reason), column};
  };
  // Spreadsheets set to a language that writes decimal commas save "CSV"
  // with semicolons.
  if (!FirstFieldNamesColumn(first.text, ',')) {
    problem = {first.number,
               "the header's fields are separated by semicolons: a batch takes CSV separated by "
               "commas",
               0};
    return false;
  }
  CsvReader reader(rows);
  std::vector<std::string> cells;
  std::vector<ColumnOption> columns;
  // The access columns, by number from 1.
  std::vector<std::size_t> access_columns;
  bool header_read = false;
  for (;;) {
    WipeFields(cells);
    CsvProblem csv_problem;
    const CsvReader::Outcome outcome = reader.Next(cells, csv_problem);
    const std::size_t line = outcome == CsvReader::Outcome::kRow       ? reader.RowLine()
                             : outcome == CsvReader::Outcome::kProblem ? csv_problem.line
                                                                       : kPastTheEnd;
    // A row read past a CR alone may have been cut there.
    if (lone_cr > 0 && line + skipped > lone_cr) {
      problem = {lone_cr,
                 "the line holds the control byte \\x0d (CR) without a line feed after it: "
                 "lines end in LF or CR LF",
                 0};
      break;
    }
    if (outcome == CsvReader::Outcome::kEnd) break;
    if (outcome == CsvReader::Outcome::kProblem) {
      refuse(csv_problem.line, csv_problem.column, csv_problem.reason);
      break;
    }
    if (!header_read) {
      header_read = true;
      columns = HeaderColumns(cells, problem);
      if (columns.empty()) {
        refuse(line, problem.column, problem.reason);
        break;
      }
      for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].access > 0) {
          if (access_columns.size() < columns[i].access) access_columns.resize(columns[i].access);
          access_columns[columns[i].access - 1] = i;
        }
      continue;
    }
    if (cells.size() != columns.size()) {
      refuse(line, std::min(cells.size(), columns.size()) + 1,
             "the row has " + std::to_string(cells.size()) + " fields, the header " +
                 std::to_string(columns.size()));
      break;
    }
    bool refused = false;
    bool all_empty = true;
    for (std::size_t i = 0; i < cells.size() && !refused; ++i) {
      if (std::string reason = CellProblem(cells[i]); !reason.empty()) {
        refuse(line, i + 1, std::move(reason));
        refused = true;
      }
      all_empty = all_empty && cells[i].empty();
    }
    if (refused) break;
    // A spreadsheet may save rows it shows as empty: a row of commas.
    if (all_empty) continue;
    BatchLine cut = LineOfRow(line + skipped, columns, access_columns, cells);
    take(cut);
  }
  WipeFields(cells);
  return problem.number == 0;
}
