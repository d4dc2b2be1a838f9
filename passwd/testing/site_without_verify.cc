// A site's password library with MakePassword alone, whose encoding comes
// from a library it loads (site_decoy.cc) that exports a VerifyPassword of
// its own: the tool must not take that one for the password library's.
#include "passwd/passwd.h"

extern "C" const char* SiteEncode(const char* plain);

extern "C" const char* MakePassword(const char* plain) { return SiteEncode(plain); }
