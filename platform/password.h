// The password library: the one place the tool turns a plain password into
// the text it stores, and checks a plain password against a stored text.
#pragma once

#include <string>

// The encoded form of the plain password (ended by a byte 0), as the
// password library returns it; plain goes to the library as it is, so the
// caller's buffer is the only copy. Ends the process through the run-time
// error path when the library returns no text or an empty one.
std::string EncodePassword(const char* plain);

enum class PasswordCheck { kMatch, kNoMatch, kCannotVerify };

// Checks the plain password against the encoded one through the password
// library's VerifyPassword, looked up when called. kCannotVerify when the
// library has no such function, or it answers neither match nor no match
// (a text of a method it does not know, a hash that fails), and for an
// encoded text holding a byte 0. plain goes to the library as it is. Never
// ends the process.
PasswordCheck CheckPassword(const char* plain, const std::string& encoded);
