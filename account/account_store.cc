// The account file store: the INI engine over the locked account file.
#include "account/account_store.h"

#include "account/ini_document.h"
#include "platform/account_file.h"
#include "platform/lock_wait.h"
#include "platform/runtime_error.h"

struct AccountStore {
  std::string name;
  AccountFileHandle* file;
  IniDocument document;
};

namespace {

// A line break in a name or value would forge lines of the file.
void RefuseLineBreaks(const AccountStore& store, std::string_view text) {
  if (text.find_first_of("\r\n") != std::string_view::npos)
    RuntimeError("cannot write a line break into", store.name, 0);
}

}  // namespace

AccountStore* OpenAccountFile(const std::string& file_name) {
  AccountFileHandle* file = LockAccountFile(file_name, kLockWaitMilliseconds);
  if (file == nullptr) return nullptr;
  IniSource source = [file](std::uint64_t offset, char* buffer, std::size_t size) {
    return ReadAccountFile(*file, offset, buffer, size);
  };
  return new AccountStore{file_name, file, IniDocument(std::move(source))};
}

void ReadSectionLines(AccountStore& store, const std::string& section, StringList& list) {
  store.document.ReadSection(section, list);
}

void WriteKey(AccountStore& store, const std::string& section, const std::string& key,
              const std::string& value) {
  RefuseLineBreaks(store, section);
  RefuseLineBreaks(store, key);
  RefuseLineBreaks(store, value);
  store.document.WriteKey(section, key, value);
}

void DeleteSection(AccountStore& store, const std::string& section) {
  RefuseLineBreaks(store, section);
  store.document.DeleteSection(section);
}

void PrepareSections(AccountStore& store, const std::vector<std::string>& sections) {
  store.document.PrepareSections(sections);
}

void ReleaseAccountFile(AccountStore* store) {
  UnlockAccountFile(store->file);
  delete store;
}

void CloseAccountFile(AccountStore* store) {
  if (store->document.HasEdits()) {
    const NewFilePlan plan = store->document.Plan();
    // Written as 8-bit text, a UTF-16 file would be ruined (with its mark,
    // Windows would write UTF-16 instead).
    if (store->document.Facts().utf16) RuntimeError("cannot edit a UTF-16 file:", store->name, 0);
    if (plan.changed) {
      BeginAccountFileReplacement(*store->file);
      for (const FilePiece& piece : plan.pieces) {
        if (piece.from_file)
          CopyToReplacement(*store->file, piece.range.start, piece.range.end - piece.range.start);
        else
          WriteReplacement(*store->file, piece.text);
      }
      CommitAccountFileReplacement(*store->file);
    }
  }
  UnlockAccountFile(store->file);
  delete store;
}
