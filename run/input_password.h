// The password of "-s": read from standard input when the run will use it,
// and held only until the password library has encoded it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/password.h"

// The longest password "-s" takes, in bytes: the most that the password
// library shipped with the tool can hash.
inline constexpr std::size_t kInputPasswordLimit = 511;

// When a parameter may bring a password into the process ("-p", "-s", or a
// batch's "-b"): makes the process unable to dump core or be read by other
// processes of its user, and leaves the buffers of "-s" out of dumps. Call before the
// parameters are parsed and before anything else the run does.
void ProtectPasswordParameters(const std::vector<std::string>& parameters);

// How many entries a terminal asks for: a password to be stored is typed
// twice, so that a slip of a key is not stored; one to be checked, once.
enum class PasswordEntries { kTwice, kOnce };

// Reads the password from standard input: one line, or at a terminal two
// entries typed with the echo off, which must match; when they do not, the
// terminal says so and both are asked for again, three times in all (one
// entry, once, with PasswordEntries::kOnce). Every
// entry that is not kept is wiped at once. Refuses the run with 106 through
// UsageAndHalt, the cause on standard error, when "-p" gives a password too,
// when the input ends or the line is empty, when the line is longer than
// kInputPasswordLimit or holds a byte 0, and when the entries differ the
// third time.
void ReadInputPassword(PasswordEntries entries = PasswordEntries::kTwice);

// True from a successful ReadInputPassword until the password is encoded or
// wiped.
bool InputPasswordHeld();

// True once ReadInputPassword has read a password, encoded or not.
bool InputPasswordRead();

// The held password, encoded by the password library. The password and
// every copy the tool made of it are wiped before this returns.
std::string EncodeInputPassword();

// Checks the held password against an encoded one (see CheckPassword in
// platform/password.h); the password and every copy the tool made of it are
// wiped before this returns.
PasswordCheck CheckInputPassword(const std::string& encoded);

// Wipes the held password, if any.
void WipeInputPassword();
