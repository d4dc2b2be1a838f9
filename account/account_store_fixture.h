// A scratch folder for the store's tests on real files, and the one add the
// account update makes.
#pragma once

#include <string>

#include "account/account_store.h"
#include "tests/scratch_dir.h"

// The number of a process, other than this one, that runs at least until
// the test program ends. Each system's store tests define it.
std::string NumberOfARunningProcess();

class AccountStoreTest : public ScratchDirTest {
 protected:
  // One add as the account update makes it: read back, then write.
  void AddAccount(const std::string& name, const std::string& user) const {
    AccountStore* store = HoldAccountFileForUpdate(Path(name));
    StringList lines;
    ReadSectionLines(*store, "USER=" + user, lines);
    WriteKey(*store, "USER=" + user, "Group", "staff");
    WriteKey(*store, "USER=" + user, "tarvex", "1");
    CommitAccountFile(store);
  }
};
