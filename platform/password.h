// The password library: the one place the tool turns a plain password into
// the text it stores.
#pragma once

#include <string>

// The encoded form of the plain password (ended by a byte 0), as the
// password library returns it; plain goes to the library as it is, so the
// caller's buffer is the only copy. Ends the process through the run-time
// error path when the library returns no text or an empty one.
std::string EncodePassword(const char* plain);
