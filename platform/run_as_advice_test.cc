// Whom to run as.
#include "platform/run_as_advice.h"

#include <gtest/gtest.h>

namespace {

TEST(RunAsAdvice, NamesTheOwnerAndHowToRunAsThem) {
  // Each command ends in a space or a colon because RunAsAdvice puts the owner straight after it.
  const RunAsTerms posix{"root", "sudo -u "};
  const RunAsTerms windows{"an administrator", "runas /user:"};
  struct Case {
    const char* label;
    RunAsTerms terms;
    const char* examined;
    const char* owner;
    const char* expected;
  };
  // The account file is "/srv/vellum.ini" in every call, so only the first case gets "the file's
  // owner".
  const Case cases[] = {
      {"the account file", posix, "/srv/vellum.ini", "ftp",
       "run as root or as the file's owner, e.g. with sudo -u ftp"},
      {"its folder", posix, "/srv", "ftp", "run as root or as the owner of /srv, e.g. with sudo -u ftp"},
      {"a Windows folder", windows, "C:\\srv", "HOST\\ftp",
       "run as an administrator or as the owner of C:\\srv, e.g. with runas /user:HOST\\ftp"},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the case's label to any failure message, telling the three apart.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RunAsAdvice(c.terms, c.examined, "/srv/vellum.ini", c.owner), c.expected);
  }
}

}  // namespace
