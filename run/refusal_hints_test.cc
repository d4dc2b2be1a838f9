// What a refused run says to do next.
#include "run/refusal_hints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case pairs the facts with a path style and the exact lines expected. The facts are listed
// in MissingAccountFile's field order: name, by_default, looked_at, tool_folder,
// in_current_folder, sample. Trace "data/users.ini": under PathStyle::Posix it has a folder part,
// so only the "no account file at" line comes back. Under PathStyle::Windows "/" is no separator,
// so the same name counts as folder-less and gets the beside-the-tool line. With in_current_folder
// false and no sample, nothing follows.
TEST(MissingAccountFileHints, NameThePathTheToolFolderTheCurrentFolderAndTheSample) {
  // The label only names a failing case. The style is given apart from the facts, so Windows rules
  // can be checked on any host.
  struct {
    const char* label;
    MissingAccountFile facts;
    PathStyle style;
    std::vector<std::string> hints;
  } const cases[] = {
      {"the default, nowhere", {"vellum.ini", true, "/opt/t/vellum.ini", "/opt/t/", false, ""},
       PathStyle::Posix,
       {"tarvex: no account file at /opt/t/vellum.ini",
        "tarvex: without -i the account file is vellum.ini beside the tool, in /opt/t/, not in "
        "the current folder"}},
      {"a name without a folder, in the current folder, with the sample",
       {"users.ini", false, "/opt/t/users.ini", "/opt/t/", true, "/usr/share/doc/t/vellum.ini"},
       PathStyle::Posix,
       {"tarvex: no account file at /opt/t/users.ini",
        "tarvex: a name without a folder is looked for beside the tool, in /opt/t/, not in the "
        "current folder",
        "tarvex: the current folder holds users.ini: to use it, give -i./users.ini",
        "tarvex: a sample account file to start from: /usr/share/doc/t/vellum.ini"}},
      {"on Windows the current folder is .\\, never ./, which the tool reads as a name",
       {"users.ini", false, "C:\\t\\users.ini", "C:\\t\\", true, "C:\\t\\sample\\vellum.ini"},
       PathStyle::Windows,
       {"tarvex: no account file at C:\\t\\users.ini",
        "tarvex: a name without a folder is looked for beside the tool, in C:\\t\\, not in the "
        "current folder",
        "tarvex: the current folder holds users.ini: to use it, give -i.\\users.ini",
        "tarvex: a sample account file to start from: C:\\t\\sample\\vellum.ini"}},
      {"a name with a blank is suggested in quotes",
       {"my users.ini", false, "/opt/t/my users.ini", "/opt/t/", true, ""}, PathStyle::Posix,
       {"tarvex: no account file at /opt/t/my users.ini",
        "tarvex: a name without a folder is looked for beside the tool, in /opt/t/, not in the "
        "current folder",
        "tarvex: the current folder holds my users.ini: to use it, give \"-i./my users.ini\""}},
      {"a name with a folder says only where it looked",
       {"data/users.ini", false, "data/users.ini", "/opt/t/", false, ""}, PathStyle::Posix,
       {"tarvex: no account file at data/users.ini"}},
      {"a / is no folder to the Windows rule",
       {"data/users.ini", false, "C:\\t\\data/users.ini", "C:\\t\\", false, ""},
       PathStyle::Windows,
       {"tarvex: no account file at C:\\t\\data/users.ini",
        "tarvex: a name without a folder is looked for beside the tool, in C:\\t\\, not in the "
        "current folder"}},
      {"outside names are escaped",
       {"a\x1b[2J.ini", false, "/opt/\x07/a\x1b[2J.ini", "/opt/\x07/", true, ""}, PathStyle::Posix,
       {"tarvex: no account file at /opt/\\x07/a\\x1b[2J.ini",
        "tarvex: a name without a folder is looked for beside the tool, in /opt/\\x07/, not in "
        "the current folder",
        "tarvex: the current folder holds a\\x1b[2J.ini: to use it, give -i./a\\x1b[2J.ini"}},
  };
  // SCOPED_TRACE tags any failure with the case's label. EXPECT_EQ compares whole vectors, so a
  // missing, extra or reordered hint fails as surely as a changed text. In the blank case, "-i./my
  // users.ini" is quoted whole, "-i" included. In the last case, control characters come back as
  // "\x" escapes in every line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(MissingAccountFileHints(c.facts, c.style), c.hints);
  }
}

}  // namespace
