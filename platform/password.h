// The password library: the one place the tool turns a plain password into
// the text it stores.
#pragma once

#include <string>

// The encoded form of the plain password, as the password library returns
// it. Ends the process through the run-time error path when the library
// returns no text or an empty one.
std::string EncodePassword(const std::string& plain);
