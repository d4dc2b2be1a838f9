// The account operations of a run.
#include "run/operations.h"

#include <chrono>
#include <optional>

#include "account/account_update.h"
#include "log/run_log.h"
#include "platform/console.h"
#include "platform/secret_memory.h"
#include "platform/secret_text.h"
#include "platform/status_line.h"
#include "run/account_options.h"
#include "run/input_password.h"
#include "run/option_table.h"
#include "run/reading_modes.h"
#include "run/refusal_hints.h"
#include "run/refusals.h"
#include "run/run_state.h"
#include "run/usage.h"

namespace {

// Shows how far the apply has come, on standard error at a terminal, after
// the first second; the line is rewritten in place and cleared at the end.
class Progress {
 public:
  Progress(std::size_t total, bool wanted) : total_(total), wanted_(wanted && ErrorIsTerminal()) {}
  ~Progress() { ClearStatusLine(); }
  void Done(std::size_t done) {
    if (!wanted_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
      return;
    last_ = now;
    ShowStatusLine("tarvex: " + std::to_string(done) + " of " + std::to_string(total_) +
                   " operations done");
  }

 private:
  std::size_t total_;
  bool wanted_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_ = start_;
};

// The password of the operation as encoded, empty when it has none: the
// one read from standard input, or the one its options give.
std::string EncodedPasswordOf(AccountRequest& request) {
  if (request.mode == AccountMode::kDelete) return "";
  if (InputPasswordHeld()) return EncodeInputPassword();
  std::string encoded;
  for (RequestValue& value : request.values) {
    if (value.kind != ValueKind::kPassword) continue;
    encoded = EncodePasswordForStore(value.value.c_str());
    // The plain text is not needed any more.
    WipeSecret(value.value.data(), value.value.size());
    value.value.clear();
    WipeStackBelow();
  }
  return encoded;
}

// What the error report of a batch line shows of its options: the user,
// the group, the mode, and whether a password was given (it is never shown).
// (The user and the mode are its request's, when it has one: with_request.)
StringList ReportedOptionsOf(const StringList& options, bool with_request) {
  constexpr std::string_view kShown[] = {"-g", "-u", "-m"};
  const std::size_t shown = with_request ? 1 : std::size(kShown);
  const bool password = !options.ValueViewOf("-p").empty();
  // A batch may hold a great many lines: the list is made at its size.
  std::size_t count = password;
  for (std::size_t i = 0; i < shown; ++i) count += !options.ValueViewOf(kShown[i]).empty();
  StringList reported;
  reported.Reserve(count);
  for (std::size_t i = 0; i < shown; ++i)
    if (const std::string_view value = options.ValueViewOf(kShown[i]); !value.empty())
      reported.AppendEntry(kShown[i], value);
  if (password) reported.AppendEntry("-p", "*");
  return reported;
}

// The same shown of a line's options from its request alone (the user and
// the mode are shown from it anyway): a password's place stays in the
// request once the password is encoded and wiped.
StringList ReportedOptionsOfRequest(const AccountRequest& request) {
  const std::string_view group_key = OptionRowOfParameter("-g")->key;
  std::string_view group;
  bool password = false;
  for (const RequestValue& value : request.values) {
    if (group.empty() && value.key == group_key && value.kind == ValueKind::kPlain)
      group = value.value;
    password = password || value.kind == ValueKind::kPassword;
  }
  StringList reported;
  reported.Reserve(!group.empty() + password);
  if (!group.empty()) reported.AppendEntry("-g", group);
  if (password) reported.AppendEntry("-p", "*");
  return reported;
}

bool SameEntries(const StringList& a, const StringList& b) {
  if (a.EntryCount() != b.EntryCount()) return false;
  for (std::size_t i = 0; i < a.EntryCount(); ++i)
    if (a.EntryAt(i) != b.EntryAt(i)) return false;
  return true;
}

// The letter of "-m" that names the mode.
std::string_view ModeLetterOf(AccountMode mode) {
  switch (mode) {
    case AccountMode::kAdd:
      return "a";
    case AccountMode::kChange:
      return "c";
    case AccountMode::kDelete:
      return "d";
  }
  return "";
}

}  // namespace

Operation OperationOf(StringList options, std::size_t line) {
  Operation operation;
  operation.line = line;
  // A batch line's report is given the account file when it is refused.
  if (line == 0) options.SetValueOf("-i", Run.AccountFileName);
  const std::string_view letter = options.ValueViewOf("-m");
  const std::optional<AccountMode> mode = AccountModeOf(letter);
  RequestRefusal refusal;
  if (line > 0 && IsReadingMode(letter)) {
    refusal = {kExitBadBatch, "a batch line cannot list accounts or verify a password "
                              "(\"-m" + std::string(letter) + "\"): run it on its own"};
  } else if (mode) {
    operation.request = RequestFromOptions(options, *mode);
    refusal = RefusalBeforeTheFile(operation.request);
  } else {
    refusal = {kExitBadMode, ""};
  }
  StringList kept;
  if (line == 0) {
    kept = std::move(options);
  } else {
    // The request holds the line's password now, in one place: the options
    // keep no copy of it.
    kept = ReportedOptionsOf(options, mode.has_value());
    options.WipeAndClear();
    // Most lines' requests give what their report shows: they keep nothing.
    if (mode && refusal.code == 0 && SameEntries(kept, ReportedOptionsOfRequest(operation.request)))
      return operation;
  }
  operation.notes = std::make_unique<Operation::Notes>(
      Operation::Notes{std::move(kept), std::move(refusal)});
  return operation;
}

const StringList& Operation::Options() const {
  static const StringList kNone;
  return notes ? notes->options : kNone;
}

const RequestRefusal* Operation::Refusal() const {
  return notes && notes->refusal.code != 0 ? &notes->refusal : nullptr;
}

int RefusalCodeOf(const Operation& operation) {
  const RequestRefusal* refusal = operation.Refusal();
  return refusal ? refusal->code : 0;
}

void RefuseOperation(const Operation& operation, int code, std::string_view cause,
                     std::string_view batch, std::span<const std::string> hints) {
  if (operation.line == 0) {
    if (!cause.empty()) WriteErrorLine("tarvex: " + std::string(cause));
    RefuseRun(code, {operation.Options(), false, hints});
  }
  StringList options =
      operation.notes ? operation.notes->options : ReportedOptionsOfRequest(operation.request);
  // A line without an account mode (none, an unknown one, or one that only
  // reads) has no request: its options show the user and mode as given.
  const int refused_before = RefusalCodeOf(operation);
  if (refused_before != kExitBadMode && refused_before != kExitBadBatch) {
    options.SetValueOf("-u", operation.request.user);
    options.SetValueOf("-m", ModeLetterOf(operation.request.mode));
  }
  options.SetValueOf("-i", Run.AccountFileName);
  const std::string where = "tarvex: batch " + std::string(batch) + " line " +
                            std::to_string(operation.line) + ": ";
  if (!cause.empty()) WriteErrorLine(where + std::string(cause));
  WriteErrorLine(where + "refused (" + std::to_string(code) + "); nothing was written");
  // A batch's passwords are never shown.
  RefuseRun(code, {options, true, hints});
}

void RunOperations(std::vector<Operation>& operations, std::string_view batch) {
  // The operations before the first one refused without the file are
  // applied, never written: one of them may be refused first.
  std::size_t first_refused = operations.size();
  for (std::size_t i = 0; i < operations.size(); ++i) {
    if (RefusalCodeOf(operations[i]) == 0) continue;
    first_refused = i;
    break;
  }
  if (first_refused == 0 && !operations.empty())
    RefuseOperation(operations[0], operations[0].Refusal()->code, operations[0].Refusal()->detail,
                    batch);

  // A password from standard input is read after every check that needs no
  // account file, and before the file is locked: a prompt never holds the
  // lock. Delete mode uses no password.
  if (Run.PasswordInputSwitch && !operations.empty() && operations[0].request.mode != AccountMode::kDelete)
    ReadInputPassword();

  // Passwords are encoded before the lock is taken, which is then held for
  // the scan, the changes and the commit only. One at a time: the library
  // need not be safe for threads. Encoding is what takes a long batch its
  // time: the count shows how far it has come.
  // The requests stay where they are; the encoded passwords are kept, one
  // per operation, only when there are any.
  std::vector<std::string> encoded;
  const std::string none;
  UpdateOutcome outcome;
  {
    Progress progress(operations.size(), !batch.empty() && !Run.QuietSwitch);
    for (std::size_t i = 0; i < first_refused; ++i) {
      std::string text = EncodedPasswordOf(operations[i].request);
      if (!text.empty()) {
        if (encoded.empty()) encoded.resize(first_refused);
        encoded[i].swap(text);
      }
      progress.Done(i + 1);
    }
    const UpdateEnding ending = first_refused < operations.size() ? UpdateEnding::kRollBack
                                : Run.TestRunSwitch               ? UpdateEnding::kTestRun
                                                                  : UpdateEnding::kCommit;
    outcome = UpdateAccounts(
        Run.AccountFileName,
        {first_refused,
         [&operations](std::size_t i) -> const AccountRequest& { return operations[i].request; },
         [&encoded, &none](std::size_t i) -> const std::string& {
           return encoded.empty() ? none : encoded[i];
         }},
        ending);
  }
  for (std::string& text : encoded) WipeSecret(text.data(), text.size());
  switch (outcome.result) {
    case UpdateResult::kDone:
      break;
    case UpdateResult::kAccountFileGone:
      // Removed since the run found it: nothing was made in its place.
      RefuseOperation(operations[0], kExitNoAccountFile, "", batch, MissingAccountFileHintsOfRun());
    case UpdateResult::kAccountExists: {
      const std::string hint[] = {UserExistsHint()};
      RefuseOperation(operations[outcome.refused], kExitUserExists, "", batch, hint);
    }
  }
  if (first_refused < operations.size()) {
    const Operation& refused = operations[first_refused];
    RefuseOperation(refused, refused.Refusal()->code, refused.Refusal()->detail, batch);
  }

  for (std::size_t i = 0; i < first_refused; ++i) {
    const AccountRequest& request = operations[i].request;
    const std::string message = ResultMessageOf(request);
    if (!Run.QuietSwitch) WriteConsoleLine(message);
    LogLine(message + " (" + request.user + ")");
  }
}
