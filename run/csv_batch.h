// A batch given as comma-separated text, as a spreadsheet saves it: a
// header row naming the columns, then one operation per row. Each row
// becomes the words of the batch line that gives the same options, so a row
// is carried out exactly as that line would be.
//
// Which text is read this way: its first line that the line form does not
// skip (after a UTF-8 byte-order mark; blank lines and lines whose first
// non-blank byte is "#" or ";" are skipped, as Windows PowerShell's
// "#TYPE" line is) is the header when
//   1. cut as the line form cuts a line, none of its words starts with "-",
//      and
//   2. its first field, blanks around it and then a pair of quotes around
//      it removed, names a column below (letter case ignored). A header
//      whose fields are separated by semicolons, as spreadsheets set to
//      some languages save CSV, is taken for one too, and refused.
// Such a line gives the line form no option, so it could never be an
// operation there (104): no batch the line form carries out changes meaning.
//
// Columns, names compared without regard to letter case, and the option
// each cell gives:
//   User -u, Mode -m (a, c or d), Password -p (plain text), Group -g,
//   Homedir -h, Enable -e, HideHidden -x, RelPaths -r, AlwaysAllowLogin -n,
//   OneLoginPerIP -o, LoginMesFile -f, access1 ... accessN -a.
// An empty cell gives no option. The access columns give their "-a" in
// number order; an empty one before a filled one gives "-a" alone (an empty
// entry), so each value keeps its number.
//
// Reading follows RFC 4180: fields separated by commas, a field in quotes
// may hold commas and doubled quotes, rows end in CR LF or LF. Lines with
// nothing on them and rows whose cells are all empty are skipped.
#pragma once

#include <string_view>
#include <vector>

#include "run/batch_text.h"

// True when the batch's text is read as comma-separated text (see above).
bool IsCsvBatchText(std::string_view text);

// Cuts comma-separated batch text into its operations: for each row, the
// line it starts on, the words of its line and the column each word came
// from. Fills problem, naming the line and the column, and returns what
// came before it, for the first of: a header column that names no column
// above or names one a column before it names, access columns with a gap
// in their numbers, a row with another number of fields than the header, a
// quote out of place or not closed, a field holding a NUL byte, a line break
// or another control byte but tab, a CR that ends no CR LF; or, before all
// of them, a header separated by semicolons.
std::vector<BatchLine> CutCsvBatchText(std::string_view text, BatchTextProblem& problem);
// The same, giving each row's line to take in turn (see BatchLineSink):
// false at a problem.
bool CutCsvBatchText(std::string_view text, BatchTextProblem& problem, const BatchLineSink& take);
