// The help text and the version.
#include "run/help.h"

#include "platform/console.h"
#include "platform/parameters.h"
#include "platform/paths.h"
#include "platform/runtime_error.h"
#include "run/help_system.h"
#include "run/refusals.h"

namespace {

// Given by the build.
constexpr const char kVersion[] = TARVEX_VERSION;

// The help text from its opening down to the first line of access rights; the rights list
// continues in the line HelpLines adds after it, which ends with kHelpAccessExample.
constexpr const char* kHelpHead[] = {
    "tarvex adds, changes or deletes one account per run, or many listed in a",
    "batch file, in the INI file that holds a file server's accounts; it also",
    "lists them and verifies passwords.",
    "",
    "Usage: tarvex -m<mode> -u<user> [option...]",
    "       tarvex --help | -? | /?    this text",
    "       tarvex --version           the version",
    "",
    "Options: a letter in either case, its value straight after it.",
    "  -m<mode>          a add, c change, d delete, l list, v verify a",
    "                    password (the first letter counts)",
    "  -u<user>          the user name: the account is the section [USER=user]",
    "  -p<password>      the password, encoded before it is stored; other users",
    "                    can see it while the run lasts: prefer -s",
    "  -s                read the password from standard input, one line; at a",
    "                    terminal it is asked for twice, not shown",
    "  -g<group>         the group",
    "  -h<directory>     the home directory",
    "  -e<yes/no>        account enabled",
    "  -x<yes/no>        hide hidden files",
    "  -r<yes/no>        relative paths",
    "  -n<yes/no>        always allow login",
    "  -o<yes/no>        one login per IP address",
    "  -f<file>          the login message file",
    "  -a<path,rights>   an access entry, repeatable: files r read, w write,",
    "                    m delete, e execute; folders l list, c make,",
};

// After the access entry's example.
constexpr const char* kHelpOptionsRest[] = {
    "  -i<file>          the account file; a name without a folder is looked",
    "                    for beside tarvex",
    "  -b<file>          run the operations listed in file, one per line, all",
    "                    or nothing (-b- reads standard input)",
    "  -t                test run: check everything, write nothing",
    "  -q                quiet: nothing of the tool's own on standard output",
    "  -l                append a record of the run to the log",
    "  -w                with -l, the log names who ran the tool",
    "A yes/no value starting with Y or y is YES, any other NO. An option",
    "without its value counts as absent and leaves the stored key as it was.",
    "Quote values that hold blanks.",
    "",
    "Batch file (-b): one operation a line, the options of one run, cut as a",
    "Windows command line is (blanks separate, \"...\" keeps blanks); empty",
    "lines and lines starting with # or ; are skipped. -i, -q, -l, -w and -t",
    "go on the command line and apply to the whole batch; a line that holds",
    "one of them, -b or -s is 107. A batch is its lines' single runs, in file",
    "order, made on one copy of the account file and written at once. When",
    "every line would succeed, the file ends as those runs would leave it,",
    "one after the other. When a line would be refused, the first such line",
    "in file order decides the status and the error report, and nothing is",
    "written; a missing account file is the first line's 101. -t gives the",
    "status and output of the real run and makes, changes and removes no",
    "file.",
    "",
    "CSV batch: a batch whose first line (after blank lines and comments)",
    "starts with a column name and holds no word starting with - is read as",
    "CSV, as a spreadsheet saves it (RFC 4180 quoting, CR LF or LF): that",
    "header, then one operation a row, each cell the value of its column's",
    "option:",
    "User -u, Mode -m (a, c or d), Password -p, Group -g, Homedir -h, Enable",
    "-e, HideHidden -x, RelPaths -r, AlwaysAllowLogin -n, OneLoginPerIP -o,",
    "LoginMesFile -f, access1, access2, ... -a (any letter case). An empty",
    "cell gives no option. An unknown or repeated column, a row of another",
    "length, a quote out of place or a control byte is 107, naming the line",
    "and the column. Made private first, tried with -t, then run:",
};

// After the batch recipe.
constexpr const char* kHelpReading[] = {
    "",
    "Listing (-ml): the accounts as CSV on standard output, a header row",
    "(User, the keys in the order they are written, access1 to the highest",
    "accessN), then one row per account in file order, values as the server",
    "reads them, never the password; -u<user> lists one account (108 when",
    "there is none), -g<group> the accounts of one group.",
    "Verifying (-mv -u<user> with -p or -s): \"Password Verified\" and 0 when",
    "the password is the stored one, 109 when not, 108 without the account.",
    "Neither writes the account file or takes its lock. For example:",
};

// Only status 0 is listed here; the refusal statuses come from RefusalTable and are placed between
// this part and kHelpStatusTail.
constexpr const char* kHelpStatuses[] = {
    "",
    "Exit statuses:",
    "  0    success (or no usable parameters: the short usage text)",
};

// Ends on the heading of the file list, whose entries HelpLines builds from the executable's path.
constexpr const char* kHelpStatusTail[] = {
    "  217  the system failed underneath the tool: \"Runtime error 217 at\" on",
    "       standard output, the reason on standard error",
    "",
    "Files:",
};

}  // namespace

// Help or version is asked for only when there is a single parameter and it matches one of these
// words exactly, letter case included. "--help" beside another parameter, or "--HELP" alone, gives
// None.
HelpRequest AskedForHelp(const std::vector<std::string>& parameters) {
  if (parameters.size() != 1) return HelpRequest::None;
  const std::string& word = parameters.front();
  if (word == "--help" || word == "-?" || word == "/?") return HelpRequest::Help;
  if (word == "--version") return HelpRequest::Version;
  return HelpRequest::None;
}

// Assembles the text in a fixed order. After the version line and the head come the rights line,
// the rest of the options, the batch recipe, listing and verifying with their recipe, and the
// statuses with the refusal rows. Then come the 217 entry, the file paths, a blank line and the
// closing lines.
std::vector<std::string> HelpLines(std::string_view executable_path) {
  // The version line comes first, so the help text opens with what --version prints.
  std::vector<std::string> lines{VersionLine()};
  lines.insert(lines.end(), std::begin(kHelpHead), std::end(kHelpHead));
  // Finishes the rights list that kHelpHead breaks off, indented to line up under the option
  // descriptions.
  lines.push_back(std::string("                    d remove, p inherit ") + kHelpAccessExample);
  lines.insert(lines.end(), std::begin(kHelpOptionsRest), std::end(kHelpOptionsRest));
  lines.insert(lines.end(), HelpBatchRecipe().begin(), HelpBatchRecipe().end());
  lines.insert(lines.end(), std::begin(kHelpReading), std::end(kHelpReading));
  lines.insert(lines.end(), HelpReadingRecipe().begin(), HelpReadingRecipe().end());
  lines.insert(lines.end(), std::begin(kHelpStatuses), std::end(kHelpStatuses));
  // Builds one line per refusal row, "code  message", from RefusalTable at each call.
  for (const RefusalRow& row : RefusalTable())
    lines.push_back("  " + std::to_string(row.code) + "  " + std::string(row.message));
  lines.insert(lines.end(), std::begin(kHelpStatusTail), std::end(kHelpStatusTail));
  // The account file shown is vellum.ini added straight after DirectoryPart's result. The log is
  // the executable's path with its extension changed to .log, so both paths follow where the
  // program runs from.
  lines.push_back("  account file  " + DirectoryPart(executable_path) +
                  "vellum.ini (unless -i names another)");
  lines.push_back("  log           " + ChangeExtension(executable_path, ".log"));
  lines.emplace_back("");
  lines.insert(lines.end(), HelpClosing().begin(), HelpClosing().end());
  return lines;
}

// The build-given version after the program's name; the help text starts with this same line.
std::string VersionLine() { return std::string("tarvex ") + kVersion; }

// Writes either the version line alone or the whole help text, one console line at a time, then
// ends the process with status 0 in both cases.
void ShowHelpAndHalt(HelpRequest request) {
  if (request == HelpRequest::Version) {
    WriteConsoleLine(VersionLine());
  } else {
    for (const std::string& line : HelpLines(ExecutablePath())) WriteConsoleLine(line);
  }
  EndProcess(0);
}
