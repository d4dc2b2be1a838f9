// The password of "-s".
#include "run/input_password.h"

#include <string_view>

#include "account/account_update.h"
#include "platform/ascii_case.h"
#include "platform/console.h"
#include "platform/password_input.h"
#include "platform/secret_memory.h"
#include "platform/secret_text.h"
#include "run/run_state.h"
#include "run/option_table.h"
#include "run/refusals.h"
#include "run/usage.h"

namespace {

constexpr char kFirstPrompt[] = "Password: ";
constexpr char kSecondPrompt[] = "Password again: ";
constexpr char kRetryPrompt[] = "The entries do not match; type both again.\nPassword: ";
// How many times both entries are typed before the run is refused.
constexpr int kTerminalAttempts = 3;

// The password, and the second entry at a terminal; static, so that no
// copy is left in memory the tool gave back, and on pages of their own, so
// that they can be left out of dumps without anything else.
struct alignas(4096) Entries {
  char held[kInputPasswordLimit + 1];
  char again[kInputPasswordLimit + 1];
};
Entries entries;
char (&held)[kInputPasswordLimit + 1] = entries.held;
char (&again)[kInputPasswordLimit + 1] = entries.again;
std::size_t held_length = 0;
bool is_held = false;
bool was_read = false;

// Whether the two entries are the same, compared a byte at a time: a
// library compare loads many bytes into vector registers at once, which the
// system's loader may then save on the stack when it binds the next call.
bool SameEntries(const char* first, std::size_t first_length, const char* second,
                 std::size_t second_length) {
  if (first_length != second_length) return false;
  const volatile char* a = first;
  const volatile char* b = second;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < first_length; ++i)
    differ = static_cast<unsigned char>(differ | (a[i] ^ b[i]));
  return differ == 0;
}

[[noreturn]] void Refuse(std::string_view cause) {
  WipeInputPassword();
  WipeSecret(again, sizeof again);
  WriteErrorLine("tarvex: password not usable: " + std::string(cause));
  RefuseRun(kExitBadPassword);
}

// Reads one entry into buffer; refuses the run when it is not a password.
std::size_t ReadEntry(const char* prompt, char* buffer) {
  const PasswordLine line = ReadPasswordLine(prompt, buffer, kInputPasswordLimit + 1);
  switch (line.Status) {
    case PasswordLineStatus::Read:
      return line.Length;
    case PasswordLineStatus::Empty:
      Refuse("the password line is empty");
    case PasswordLineStatus::EndOfInput:
      Refuse("standard input ended before a password");
    case PasswordLineStatus::TooLong:
      Refuse("the password is longer than " + std::to_string(kInputPasswordLimit) + " bytes");
    case PasswordLineStatus::NulByte:
      Refuse("the password holds a NUL byte");
  }
  Refuse("the password could not be read");
}

}  // namespace

void ProtectPasswordParameters(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    const OptionRow* row = OptionRowOfParameter(parameter);
    if (row != nullptr && row->brings_passwords) {
      ProtectSecretsOfProcess();
      ExcludeFromDumps(&entries, sizeof entries);
      return;
    }
  }
}

void ReadInputPassword(PasswordEntries entries) {
  if (!Run.OptionList.ValueOf("-p").empty())
    Refuse("-s and -p both give a password; give it one way only");
  if (!StandardInputIsTerminal() || entries == PasswordEntries::kOnce) {
    held_length = ReadEntry(kFirstPrompt, held);
    is_held = was_read = true;
    return;
  }
  for (int attempt = 1; attempt <= kTerminalAttempts; ++attempt) {
    held_length = ReadEntry(attempt == 1 ? kFirstPrompt : kRetryPrompt, held);
    is_held = true;
    const std::size_t again_length = ReadEntry(kSecondPrompt, again);
    const bool same = SameEntries(held, held_length, again, again_length);
    WipeSecret(again, sizeof again);
    if (same) {
      was_read = true;
      return;
    }
    WipeInputPassword();
  }
  Refuse("the two entries differ");
}

bool InputPasswordHeld() { return is_held; }

bool InputPasswordRead() { return was_read; }

std::string EncodeInputPassword() {
  // The library reads the password where it is held: no copy is made.
  std::string encoded = EncodePasswordForStore(held);
  WipeInputPassword();
  WipeStackBelow();
  return encoded;
}

PasswordCheck CheckInputPassword(const std::string& encoded) {
  const PasswordCheck check = CheckPassword(held, encoded);
  WipeInputPassword();
  WipeStackBelow();
  return check;
}

void WipeInputPassword() {
  WipeSecret(held, sizeof held);
  held_length = 0;
  is_held = false;
}
