// The list of name=value entries.
#include "platform/string_list.h"

#include <gtest/gtest.h>

namespace {

// Copies the entries out in order, so a whole list can be compared with one EXPECT_EQ.
std::vector<std::string> Entries(const StringList& list) {
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < list.EntryCount(); ++i) entries.push_back(list.EntryAt(i));
  return entries;
}

// Each text is appended whole through AppendEntry(std::string), with no splitting at "=".
StringList ListOf(std::initializer_list<const char*> entries) {
  StringList list;
  for (const char* entry : entries) list.AppendEntry(entry);
  return list;
}

TEST(StringList, ValueOfFindsTheFirstEntryIgnoringCase) {
  // Holds a bare entry, names that differ only in case, a second "=" inside a value, an empty
  // value and an empty name.
  const StringList list = ListOf({"x", "-u=jdoe", "-U=bob", "-p=a=b", "-g=", "=v", "Group=Staff"});
  struct {
    const char* name;
    const char* value;
  } const cases[] = {
      {"-u", "jdoe"}, {"-U", "jdoe"}, {"-p", "a=b"}, {"-g", ""}, {"-m", ""},
      {"group", "Staff"}, {"x", ""}, {"", "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list.ValueOf(c.name), c.value);
  }
  // "x" has no "=", so its name is empty; index 3 is "-p=a=b", whose name stops at the first "=".
  EXPECT_EQ(list.NameAt(0), "");
  EXPECT_EQ(list.NameAt(3), "-p");
}

TEST(StringList, SetValueOfReplacesAppendsOrRemovesTheFirstEntry) {
  struct {
    const char* label;
    const char* name;
    const char* value;
    std::vector<std::string> after;
  } const cases[] = {
      {"replace in place with the name as passed", "-U", "x", {"-a=1", "-U=x", "-u=2", "-m=a"}},
      {"append when missing", "-i", "f", {"-a=1", "-u=1", "-u=2", "-m=a", "-i=f"}},
      {"empty value removes the first only", "-u", "", {"-a=1", "-u=2", "-m=a"}},
      {"removing a missing name does nothing", "-q", "", {"-a=1", "-u=1", "-u=2", "-m=a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets a fresh list, with "-u" twice so the cases can show that only the first one
    // is touched.
    StringList list = ListOf({"-a=1", "-u=1", "-u=2", "-m=a"});
    list.SetValueOf(c.name, c.value);
    EXPECT_EQ(Entries(list), c.after);
  }
}

TEST(StringList, ReplaceEntryKeepsThePosition) {
  StringList list = ListOf({"-a=x", "-u=1", "-a=y"});
  // Index 2 is the second "-a" entry; it changes while the first keeps its place.
  list.ReplaceEntry(2, "-A=Y");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"-a=x", "-u=1", "-A=Y"}));
}

}  // namespace
