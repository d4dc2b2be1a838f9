// Which access control lists let others than the owner read a file.
#include "platform/windows/access_list.h"

#include <gtest/gtest.h>
#include <sddl.h>

namespace {

constexpr const char* kOwner = "O:S-1-5-21-1-2-3-1001";

// What AccessListLetsOthersRead says of the descriptor written in the
// security descriptor language, owner included.
bool LetsOthersRead(const std::string& text) {
  // The parse failure is reported as a failed expectation and then counted as not readable, so a
  // mistyped case fails the test instead of crashing it.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(text.c_str(), SDDL_REVISION_1,
                                                                   &descriptor, nullptr))
      << text;
  if (descriptor == nullptr) return false;
  BOOL present = FALSE, defaulted = FALSE;
  PACL list = nullptr;
  PSID owner = nullptr;
  EXPECT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted));
  EXPECT_TRUE(GetSecurityDescriptorOwner(descriptor, &owner, &defaulted));
  // A descriptor without a list is passed on as null, which AccessListLetsOthersRead treats as
  // letting everyone read. The list and owner point into the descriptor, so it is freed only after
  // the call.
  const bool readable = AccessListLetsOthersRead(present ? list : nullptr, static_cast<SID*>(owner));
  LocalFree(descriptor);
  return readable;
}

TEST(AccessListTest, OthersWhoMayReadAreFound) {
  // Full access for the owner named in kOwner, the system and the administrators. None of these
  // counts as another reader.
  const std::string mine = "(A;;FA;;;S-1-5-21-1-2-3-1001)(A;;FA;;;SY)(A;;FA;;;BA)";
  const struct {
    const char* label;
    std::string list;
    bool readable;
  } cases[] = {
      {"the owner, the system and the administrators only", "D:P" + mine, false},
      {"the creator owner and the owner rights", "D:P(A;;FA;;;CO)(A;;FA;;;OW)", false},
      {"the built-in users read", "D:P" + mine + "(A;;FR;;;BU)", true},
      {"everyone reads, generically", "D:P(A;;GR;;;WD)", true},
      {"the authenticated users may do anything", "D:P(A;;GA;;;AU)", true},
      {"another user reads the contents only", "D:P(A;;0x1;;;S-1-5-21-1-2-3-1002)", true},
      {"everyone may write but not read", "D:P(A;;FW;;;WD)", false},
      {"passed on to the folder's files only", "D:P(A;OICIIO;FR;;;WD)", false},
      {"denied before it is allowed", "D:P(D;;FR;;;WD)(A;;FR;;;WD)", false},
      {"allowed before it is denied", "D:P(A;;FR;;;WD)(D;;FR;;;WD)", true},
      {"denied to one, allowed to another", "D:P(D;;FR;;;WD)(A;;FR;;;BU)", true},
      {"an empty list", "D:P", false},
  };
  // Each case gets the owner from kOwner in front of its list, and its label goes into any failure
  // message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(LetsOthersRead(std::string(kOwner) + c.list), c.readable) << c.list;
  }
  // No list at all lets everyone do anything.
  EXPECT_TRUE(AccessListLetsOthersRead(nullptr, nullptr));
}

}  // namespace
