// The password library: the one place the tool turns a plain password into
// the text it stores.
#pragma once

#include <string>

// The encoded form of the plain password, as the password library returns
// it. Ends the process through the run-time error path when the library
// returns no text, an empty text, or a text holding a control character,
// which could not be stored as one value.
std::string EncodePassword(const std::string& plain);
