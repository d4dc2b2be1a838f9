// The rule that decides whether the sudo caller named in the environment
// is believed, apart from the calls that give its facts.
#pragma once

#include <string_view>

// Whether a process with these real and effective user ids may take
// SUDO_USER at its word, given SUDO_UID's text (empty when unset). The
// superuser is believed: only it can have been started by sudo as root, and
// it can write the log anyway. Another user is believed when the process is
// as sudo leaves it: both ids the same, and SUDO_UID a number that names
// another user (a user who sets the variables for a run of their own cannot
// claim to be someone else calling sudo as themselves).
bool SudoCallerIsTrusted(unsigned real_user, unsigned effective_user, std::string_view sudo_uid);
