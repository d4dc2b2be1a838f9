// The account file store: the INI engine over the locked account file.
#include "account/account_store.h"

#include <algorithm>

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
    EndWithRuntimeError("cannot write a line break into", store.name, 0);
}

// A plan of many pieces (a batch leaves a short stretch of the old file
// between each two of its edits) reads its short stretches and hands them on
// with the new text around them, which the platform gathers into large
// writes: one copy call per stretch, and the write of the text between each
// two, cost more than reading them. Long stretches, and every stretch of a
// plan of a few pieces (a single run), are copied by the platform.
constexpr std::size_t kManyPieces = 16;
constexpr std::uint64_t kShortStretch = 1024 * 1024;
constexpr std::size_t kReadChunk = 64 * 1024;

void CopyStretch(AccountFileHandle& file, ByteRange range, bool read_short, std::string& buffer) {
  std::uint64_t at = range.start;
  if (read_short && range.end - range.start < kShortStretch) {
    buffer.resize(kReadChunk);
    while (at < range.end) {
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(range.end - at, kReadChunk));
      const std::size_t got = ReadAccountFile(file, at, buffer.data(), want);
      // The file is shorter than when it was scanned: the copy below reports it.
      if (got == 0) break;
      WriteReplacement(file, std::string_view(buffer.data(), got));
      at += got;
    }
  }
  if (at < range.end) CopyToReplacement(file, at, range.end - at);
}

}  // namespace

AccountStore* HoldAccountFileForUpdate(const std::string& file_name, bool test_run) {
  AccountFileHandle* file = LockAccountFile(
      file_name, kLockWaitMilliseconds,
      test_run ? AccountFileLockMode::kTestRun : AccountFileLockMode::kUpdate);
  if (file == nullptr) return nullptr;
  IniSource source = [file](std::uint64_t offset, char* buffer, std::size_t size) {
    return ReadAccountFile(*file, offset, buffer, size);
  };
  return new AccountStore{file_name, file, IniDocument(std::move(source), AccountFileSize(*file))};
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

void WriteKeys(AccountStore& store, const std::string& section,
               const std::vector<std::pair<std::string, std::string>>& keys) {
  RefuseLineBreaks(store, section);
  KeyWrites writes;
  for (const auto& [key, value] : keys) {
    RefuseLineBreaks(store, key);
    RefuseLineBreaks(store, value);
    StageWrite(writes, key, value);
  }
  store.document.WriteKeys(section, writes);
}

void DeleteSection(AccountStore& store, const std::string& section) {
  RefuseLineBreaks(store, section);
  store.document.DeleteSection(section);
}

void PrepareSections(AccountStore& store, const std::vector<std::string>& sections) {
  store.document.PrepareSections(sections);
}

void PrepareSections(AccountStore& store, std::size_t count,
                     const std::function<std::string(std::size_t)>& section_at) {
  store.document.PrepareSections(count, section_at);
}

void RollBackAccountFile(AccountStore* store) {
  UnlockAccountFile(store->file);
  delete store;
}

namespace {

// The plan of the new file, refused when it cannot be written safely; empty
// when nothing changes.
NewFilePlan PlanOf(AccountStore& store) {
  if (!store.document.HasEdits()) return {};
  NewFilePlan plan = store.document.TakePlan();
  // Written as 8-bit text, a UTF-16 file would be ruined (with its mark,
  // Windows would write UTF-16 instead); none of its sections can be found.
  if (store.document.Facts().utf16) EndWithRuntimeError("cannot edit a UTF-16 file:", store.name, 0);
  return plan;
}

}  // namespace

void CommitAccountFile(AccountStore* store) {
  const NewFilePlan plan = PlanOf(*store);
  if (plan.changed) {
    BeginAccountFileReplacement(*store->file);
    const bool read_short = plan.pieces.size() > kManyPieces;
    std::string buffer;
    for (const FilePiece& piece : plan.pieces) {
      if (piece.from_file)
        CopyStretch(*store->file, piece.range, read_short, buffer);
      else
        WriteReplacement(*store->file, piece.text);
    }
    if (plan.rest)
      store->document.WriteRest(*plan.rest, [store](std::string_view bytes) {
        WriteReplacement(*store->file, bytes);
      });
    CommitAccountFileReplacement(*store->file);
  }
  UnlockAccountFile(store->file);
  delete store;
}

void CheckCommitAndRollBack(AccountStore* store) {
  if (PlanOf(*store).changed) CheckAccountFileReplacement(*store->file);
  RollBackAccountFile(store);
}
