// The account update: adds, changes or deletes one account section.
#include "account/account_update.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "account/account_store.h"
#include "platform/ascii_case.h"
#include "platform/password.h"
#include "platform/runtime_error.h"
#include "platform/string_list.h"
#include "run/input_password.h"
#include "run/run_state.h"
#include "run/usage.h"

namespace {

// The yes/no switches, in the order they are normalised and written.
struct Switch {
  const char* option;
  const char* key;
};
constexpr Switch kSwitches[] = {
    {"-e", "Enable"},           {"-x", "HideHidden"},    {"-r", "RelPaths"},
    {"-n", "AlwaysAllowLogin"}, {"-o", "OneLoginPerIP"},
};
constexpr std::size_t kSwitchCount = std::size(kSwitches);

// True when the text cannot be written into the account file as it is: a
// control character would end the line and start another key or section.
bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) return true;
  }
  return false;
}

// The values of the "-a" entries, in list order.
std::vector<std::string> AccessEntries(const StringList& options) {
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < options.EntryCount(); ++i) {
    if (AsciiLower(options.NameAt(i)) != "-a") continue;
    const std::string& entry = options.EntryAt(i);
    entries.push_back(entry.substr(entry.find('=') + 1));
  }
  return entries;
}

// Writes the key only when the value is non-empty; an existing value of an
// absent option stays as it was.
void WriteKeyIfGiven(AccountStore& store, const std::string& section, const char* key,
                     const std::string& value) {
  if (!value.empty()) WriteKey(store, section, key, value);
}

}  // namespace

void UpdateAccount(const std::string& mode) {
  StringList& options = Run.OptionList;
  const std::string user = options.ValueOf("-u");
  const std::string password = options.ValueOf("-p");
  const std::string group = options.ValueOf("-g");
  const std::string home = options.ValueOf("-h");
  const std::string message_file = options.ValueOf("-f");

  // Each switch given becomes YES or NO, in the list too.
  std::string switches[kSwitchCount];
  for (std::size_t i = 0; i < kSwitchCount; ++i) {
    const std::string value = options.ValueOf(kSwitches[i].option);
    if (value.empty()) continue;
    switches[i] = AsciiUpper(value.substr(0, 1)) == "Y" ? "YES" : "NO";
    options.SetValueOf(kSwitches[i].option, switches[i]);
  }

  // The spaces around a section name are not written, so a name of spaces
  // alone would name the section "USER=".
  if (user.find_first_not_of(' ') == std::string::npos)
    UsageAndHalt(kExitNoUserName, "No username specified");

  // Every text that would be written into the file must stay on its line,
  // and the user name must not end the section header early. Delete mode
  // writes nothing but the section name.
  const bool deleting = mode == "d";
  const std::vector<std::string> access = AccessEntries(options);
  bool refused = HasControlCharacter(user) || user.find(']') != std::string::npos;
  if (!deleting) {
    refused = refused || HasControlCharacter(group) || HasControlCharacter(home) ||
              HasControlCharacter(message_file);
    for (const std::string& entry : access) refused = refused || HasControlCharacter(entry);
  }
  if (refused) UsageAndHalt(kExitBadCharacter, "Bad Parameter - Character not allowed.");

  // A password from standard input is read after every check that needs no
  // account file, and before the file is locked: a prompt never holds the
  // lock. Delete mode uses no password.
  if (!deleting && Run.PasswordInputSwitch) ReadInputPassword();

  const std::string section = "USER=" + user;
  AccountStore* store = OpenAccountFile(Run.AccountFileName);
  // Removed since the run found it: nothing was made in its place.
  if (store == nullptr) UsageAndHalt(kExitNoAccountFile, "INI File Not Found");
  Run.AccountFile = store;

  if (mode == "a" || mode == "c") {
    StringList existing;
    ReadSectionLines(*store, section, existing);
    if (mode == "a" && existing.EntryCount() > 0) {
      // Nothing has been written, so closing commits nothing.
      CloseAccountFile(store);
      Run.AccountFile = nullptr;
      UsageAndHalt(kExitUserExists, "User Already Exists");
    }

    // Encoded before the first write: a password that cannot be encoded
    // ends the run with the file as it was.
    const std::string encoded = InputPasswordHeld() ? EncodeInputPassword()
                                : password.empty()  ? std::string()
                                                    : EncodePassword(password.c_str());
    if (HasControlCharacter(encoded))
      RuntimeError("the password library returned a control character", "", 0);

    WriteKeyIfGiven(*store, section, "Group", group);
    WriteKeyIfGiven(*store, section, "Password", encoded);
    WriteKeyIfGiven(*store, section, "Homedir", home);
    for (std::size_t i = 0; i < kSwitchCount; ++i)
      WriteKeyIfGiven(*store, section, kSwitches[i].key, switches[i]);
    WriteKeyIfGiven(*store, section, "LoginMesFile", message_file);
    // Numbered from 1 on every run: given entries replace access1 to accessN,
    // higher-numbered keys already in the section stay.
    for (std::size_t n = 1; n <= access.size(); ++n)
      WriteKey(*store, section, "access" + std::to_string(n), access[n - 1]);
    WriteKey(*store, section, "tarvex", "1");
  } else if (deleting) {
    DeleteSection(*store, section);
  }

  if (mode == "a")
    Run.ResultMessage = "User Add Successful";
  else if (mode == "c")
    Run.ResultMessage = "User Change Successful";
  else if (deleting)
    Run.ResultMessage = "User Delete Successful";

  CloseAccountFile(store);
  Run.AccountFile = nullptr;
}
