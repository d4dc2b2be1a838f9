// The modes that only read the account file.
#include "run/reading_modes.h"

#include <string>

#include "log/run_log.h"
#include "platform/account_file.h"
#include "platform/console.h"
#include "platform/password.h"
#include "platform/password_library.h"
#include "platform/runtime_error.h"
#include "platform/secret_memory.h"
#include "run/account_table.h"
#include "run/input_password.h"
#include "run/refusal_hints.h"
#include "run/refusals.h"
#include "run/run_state.h"

namespace {

// The table reaches standard output in pieces of this size: few writes to
// a pipe or a console.
constexpr std::size_t kOutputChunk = 256 * 1024;

// The account file, open for reading while a reading mode reads it.
class OpenedAccountFile {
 public:
  explicit OpenedAccountFile(AccountFileHandle* file) : file_(file) {}
  OpenedAccountFile(const OpenedAccountFile&) = delete;
  OpenedAccountFile& operator=(const OpenedAccountFile&) = delete;
  ~OpenedAccountFile() {
    if (file_ != nullptr) CloseAccountFile(file_);
  }
  IniSource Source() const {
    AccountFileHandle* const file = file_;
    return [file](std::uint64_t offset, char* buffer, std::size_t size) {
      return ReadAccountFile(*file, offset, buffer, size);
    };
  }

 private:
  AccountFileHandle* file_;
};

// Opens the account file, or ends the run with 101 when it went away since
// the run found it.
AccountFileHandle* OpenOrRefuse(const Operation& operation) {
  AccountFileHandle* const file = OpenAccountFileForReading(Run.AccountFileName);
  if (file == nullptr)
    RefuseOperation(operation, kExitNoAccountFile, "", "", MissingAccountFileHintsOfRun());
  return file;
}

// The server reads a UTF-16 file as no 8-bit text: refused as an update of
// it is.
[[noreturn]] void RefuseUtf16() {
  EndWithRuntimeError("cannot read a UTF-16 file:", Run.AccountFileName, 0);
}

// 102 or 105 for a user name that names no account the tool could write.
void RefuseUnusableUser(const Operation& operation, const std::string& user) {
  AccountRequest request;
  request.mode = AccountMode::kDelete;
  request.user = user;
  const RequestRefusal refusal =
      RefusalOf(request, [](std::string_view) { return std::string("-u"); });
  if (refusal.code != 0) RefuseOperation(operation, refusal.code, refusal.detail, "");
}

void ListAccountsAsTable(const Operation& operation) {
  AccountSelection selection;
  selection.user = operation.Options().ValueOf("-u");
  selection.group = operation.Options().ValueOf("-g");
  if (!selection.user.empty()) RefuseUnusableUser(operation, selection.user);
  const OpenedAccountFile file(OpenOrRefuse(operation));
  const TableOutcome outcome =
      WriteAccountTable(file.Source(), selection, kOutputChunk, [](std::string_view text) {
        if (!Run.QuietSwitch) WriteConsoleText(text);
      });
  if (outcome.utf16) RefuseUtf16();
  if (!selection.user.empty() && !outcome.user_found)
    RefuseOperation(operation, kExitUserNotFound, "", "");
  if (outcome.higher_access_left_out && !Run.QuietSwitch)
    WriteErrorLine("tarvex: warning: access keys numbered above " +
                   std::to_string(kMaxListedAccess) + " are not listed");
  LogLine("Account List Successful (" + selection.user + ")");
}

void VerifyAccountPassword(const Operation& operation) {
  const std::string user = operation.Options().ValueOf("-u");
  RefuseUnusableUser(operation, user);
  std::string typed = operation.Options().ValueOf("-p");
  if (!Run.PasswordInputSwitch && typed.empty())
    RefuseOperation(operation, kExitBadPassword,
                    "password not usable: there is no password to verify; give it with \"-p\" "
                    "or \"-s\"",
                    "");
  // Asked before the password is read and the file scanned: without it,
  // neither would tell anything.
  if (FindPasswordVerifier() == nullptr)
    RefuseOperation(operation, kExitBadPassword, "the password library cannot verify passwords",
                    "");
  if (Run.PasswordInputSwitch) ReadInputPassword(PasswordEntries::kOnce);

  std::string stored;
  AccountLookup lookup;
  {
    const OpenedAccountFile file(OpenOrRefuse(operation));
    lookup = ReadAccountKey(file.Source(), user, "Password", stored);
  }
  PasswordCheck check = PasswordCheck::kNoMatch;
  if (lookup == AccountLookup::kFound && !stored.empty())
    check = Run.PasswordInputSwitch ? CheckInputPassword(stored)
                                    : CheckPassword(typed.c_str(), stored);
  WipeInputPassword();
  WipeSecret(typed.data(), typed.size());
  if (lookup == AccountLookup::kUtf16) RefuseUtf16();
  if (lookup == AccountLookup::kMissing) RefuseOperation(operation, kExitUserNotFound, "", "");
  // An account without a stored password matches none.
  if (check == PasswordCheck::kNoMatch) RefuseOperation(operation, kExitPasswordMismatch, "", "");
  if (check == PasswordCheck::kCannotVerify)
    RefuseOperation(operation, kExitBadPassword,
                    "the password library cannot verify the password stored for this account",
                    "");
  const std::string message = "Password Verified";
  if (!Run.QuietSwitch) WriteConsoleLine(message);
  LogLine(message + " (" + user + ")");
}

}  // namespace

bool IsReadingMode(std::string_view mode) { return mode == "l" || mode == "v"; }

void RunReadingMode(const Operation& operation) {
  if (operation.Options().ValueOf("-m") == "l")
    ListAccountsAsTable(operation);
  else
    VerifyAccountPassword(operation);
}
