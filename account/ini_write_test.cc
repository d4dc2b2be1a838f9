// Writing keys and deleting sections: the file's bytes before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "account/ini_testing.h"

namespace {

// Each case stages its calls on a document over before and checks two things for every chunk size
// in kChunkSizes: the plan is marked changed, and the bytes it yields equal after. Together the
// cases fix the rules. Names match without regard to case but keep their spelling in the file. New
// keys go after a section's last key line. New lines use LF only where every break in the file is
// LF, otherwise CR LF, and never a lone CR.
TEST(IniWrite, WritesChangeOnlyTheirLines) {
  struct {
    const char* label;
    std::string before;
    // Staged in order, so a later call sees the earlier ones, as the write-then-delete cases show.
    std::vector<IniCall> calls;
    // The whole file once the plan is applied, byte for byte, line breaks included.
    std::string after;
  } const cases[] = {
      // New file, new section.
      {"an empty file gets the section", "", {Write("s", "k", "v")}, "[s]\r\nk=v\r\n"},
      {"keys of a new section keep their order", "",
       {Write("s", "z", ""), Write("s", "a", ""), Write("s", "y", "1")},
       "[s]\r\nz=\r\na=\r\ny=1\r\n"},
      {"a new section goes at the end, no blank line", "[a]\r\nk=v\r\n", {Write("b", "l", "w")},
       "[a]\r\nk=v\r\n[b]\r\nl=w\r\n"},
      {"a missing final break is added first", "[a]\r\nk=v", {Write("b", "l", "w")},
       "[a]\r\nk=v\r\n[b]\r\nl=w\r\n"},
      {"the new section uses the name as passed", "[a]\r\n", {Write("USER=JDoe", "k", "v")},
       "[a]\r\n[USER=JDoe]\r\nk=v\r\n"},

      // Existing keys.
      {"an existing key is replaced in place", "[s]\r\na=1\r\nk=old\r\nb=2\r\n",
       {Write("s", "k", "new")}, "[s]\r\na=1\r\nk=new\r\nb=2\r\n"},
      {"the key's spelling and the section's stay", "[Sec]\r\nGroup=a\r\n",
       {Write("SEC", "GROUP", "b")}, "[Sec]\r\nGroup=b\r\n"},
      {"the text up to the equals sign stays", "[s]\r\n  k  = old \r\n", {Write("s", "k", "new")},
       "[s]\r\n  k  =new\r\n"},
      {"writing a key twice leaves one line with the second value", "[s]\r\n",
       {Write("s", "Group", "a"), Write("s", "Group", "b")}, "[s]\r\nGroup=b\r\n"},
      {"of duplicate keys the first is written", "[s]\r\nk=1\r\nK=2\r\n", {Write("s", "k", "3")},
       "[s]\r\nk=3\r\nK=2\r\n"},
      {"of duplicate sections the first is written", "[s]\r\nk=1\r\n[s]\r\nk=2\r\n",
       {Write("s", "k", "3"), Write("s", "l", "4")}, "[s]\r\nk=3\r\nl=4\r\n[s]\r\nk=2\r\n"},
      {"an empty value writes the key and the equals sign", "[s]\r\nk=v\r\n", {Write("s", "k", "")},
       "[s]\r\nk=\r\n"},
      {"a value rewritten on the last line gains a break", "[s]\r\nk=v", {Write("s", "k", "w")},
       "[s]\r\nk=w\r\n"},
      {"an LF-only file's last line gains an LF", "[s]\nk=v", {Write("s", "k", "w")},
       "[s]\nk=w\n"},
      {"a CR file's last line gains CR LF", "[s]\rk=v", {Write("s", "k", "w")}, "[s]\rk=w\r\n"},
      {"a comment of the same name is no key", "[s]\r\n;k=v\r\n", {Write("s", "k", "w")},
       "[s]\r\nk=w\r\n;k=v\r\n"},

      // New keys in an existing section.
      {"a new key goes after the last key line", "[s]\r\na=1\r\n\r\n[t]\r\n", {Write("s", "b", "2")},
       "[s]\r\na=1\r\nb=2\r\n\r\n[t]\r\n"},
      {"comments after the last key stay after the new one", "[s]\r\na=1\r\n;note\r\njunk\r\n",
       {Write("s", "b", "2")}, "[s]\r\na=1\r\nb=2\r\n;note\r\njunk\r\n"},
      {"comments between keys stay put", "[s]\r\n;one\r\na=1\r\n;two\r\nb=2\r\n",
       {Write("s", "c", "3")}, "[s]\r\n;one\r\na=1\r\n;two\r\nb=2\r\nc=3\r\n"},
      {"new keys keep their order after existing ones", "[s]\r\nb=v\r\na=v\r\n",
       {Write("s", "z", ""), Write("s", "b", ""), Write("s", "y", ""), Write("s", "a", "")},
       "[s]\r\nb=\r\na=\r\nz=\r\ny=\r\n"},
      {"a section without keys gets them after its header", "[s]\r\n;c\r\n\r\n[t]\r\n",
       {Write("s", "k", "v")}, "[s]\r\nk=v\r\n;c\r\n\r\n[t]\r\n"},
      {"a header without a break gets one", "[a]\r\n[s]", {Write("s", "k", "v")},
       "[a]\r\n[s]\r\nk=v\r\n"},
      {"a last key line without a break gets one", "[s]\r\na=1", {Write("s", "b", "2")},
       "[s]\r\na=1\r\nb=2\r\n"},
      {"a header with text after the bracket", "[s] old\r\n", {Write("s", "k", "v")},
       "[s] old\r\nk=v\r\n"},

      // What is written, exactly.
      {"spaces around section and key names are not written", "",
       {Write("  s ", " k  ", " v ")}, "[s]\r\nk= v \r\n"},
      {"the value is written exactly, quotes and blanks included", "[s]\r\n",
       {Write("s", "k", "\t\"a\" ;b ")}, "[s]\r\nk=\t\"a\" ;b \r\n"},

      // Line ends of new lines.
      {"an LF file gets LF lines", "[s]\na=1\n", {Write("s", "b", "2"), Write("t", "c", "3")},
       "[s]\na=1\nb=2\n[t]\nc=3\n"},
      {"a CR file gets CR LF lines: a lone CR is never written", "[s]\ra=1",
       {Write("s", "b", "2"), Write("t", "c", "3")}, "[s]\ra=1\r\nb=2\r\n[t]\r\nc=3\r\n"},
      {"a CR LF file whose first break is a lone CR", "[s]\ra=1\r\n", {Write("s", "b", "2")},
       "[s]\ra=1\r\nb=2\r\n"},
      {"a CR LF file that opens with an LF line", "; accounts\n[s]\r\na=1\r\n",
       {Write("s", "b", "2"), Write("t", "c", "3")},
       "; accounts\n[s]\r\na=1\r\nb=2\r\n[t]\r\nc=3\r\n"},
      {"one CR LF among LF lines makes CR LF", "[s]\na=1\r\n", {Write("s", "b", "2")},
       "[s]\na=1\r\nb=2\r\n"},
      {"a file without a break gets CR LF", "; nothing", {Write("s", "k", "v")},
       "; nothing\r\n[s]\r\nk=v\r\n"},

      // Deleting.
      {"a delete removes the header and every line", "[a]\r\n1=1\r\n[s]\r\nk=v\r\n;c\r\n\r\n[b]\r\n",
       {Delete("s")}, "[a]\r\n1=1\r\n[b]\r\n"},
      {"a delete removes every copy", "[s]\r\nk=1\r\n[a]\r\nx=1\r\n[S]\r\nk=2\r\n[b]\r\n[ s ]",
       {Delete("s")}, "[a]\r\nx=1\r\n[b]\r\n"},
      {"the last section of a file without a final break", "[a]\r\nx=1\r\n[s]\r\nk=v",
       {Delete("s")}, "[a]\r\nx=1\r\n"},
      {"the only section", "[s]\r\nk=v\r\n", {Delete("s")}, ""},
      {"bytes before the first section stay", "junk\r\n;c\r\n[s]\r\n", {Delete("s")},
       "junk\r\n;c\r\n"},
      {"a delete then a write makes a new section at the end", "[s]\r\nk=v\r\n[a]\r\n",
       {Delete("s"), Write("s", "l", "w")}, "[a]\r\n[s]\r\nl=w\r\n"},
      {"two sections at once", "[a]\r\nk=1\r\n[b]\r\nk=2\r\n",
       {Write("b", "k", "3"), Delete("a"), Write("c", "k", "4")}, "[b]\r\nk=3\r\n[c]\r\nk=4\r\n"},

      // Nothing else moves.
      {"other lines keep their bytes",
       Bytes("x\0y\r\n[a] t\r\n k = \"v\" \r\n\r\n[s]\r\nk=v\r\n[b]\n\xE9=\xFF\r"),
       {Write("s", "k", "w")},
       Bytes("x\0y\r\n[a] t\r\n k = \"v\" \r\n\r\n[s]\r\nk=w\r\n[b]\n\xE9=\xFF\r")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The same case runs over every chunk size, and the expected bytes may not depend on where the
    // reads of the file are cut.
    for (const std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE("chunk " + std::to_string(chunk));
      IniDocument document = DocumentOver(c.before, chunk);
      Stage(document, c.calls);
      const NewFilePlan plan = document.Plan();
      // Every case here alters at least one byte, so the plan must say so; the cases that leave
      // the bytes as they were are in the next test.
      EXPECT_TRUE(plan.changed);
      EXPECT_EQ(NewText(c.before, plan, document), c.after);
    }
  }
}

// Calls that leave every byte as it was must give a plan that is not changed and has no pieces.
// Examples are rewriting a key with the value it already has (matched as "K" against "k"),
// deleting a section the file lacks, and writing a new section and then deleting it.
TEST(IniWrite, NothingChangedLeavesTheFileAlone) {
  struct {
    const char* label;
    std::string before;
    std::vector<IniCall> calls;
  } const cases[] = {
      {"no calls", "[s]\r\nk=v\r\n", {}},
      {"the same value again", "[s]\r\nk=v\r\nl=\r\n", {Write("s", "K", "v"), Write("s", "l", "")}},
      {"a delete of a missing section", "[s]\r\nk=v\r\n", {Delete("t")}},
      {"a delete of a missing section in an empty file", "", {Delete("t")}},
      {"a write then a delete of a missing section", "[a]\r\n", {Write("s", "l", "w"), Delete("s")}},
      {"the same value on a last line without a break", "[s]\r\nk=v", {Write("s", "k", "v")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // One chunk far larger than any text here; reads cut into chunks are covered by the test
    // above.
    IniDocument document = DocumentOver(c.before, 64 * 1024);
    Stage(document, c.calls);
    const NewFilePlan plan = document.Plan();
    EXPECT_FALSE(plan.changed);
    EXPECT_TRUE(plan.pieces.empty());
  }
}

TEST(IniWrite, ReadsSeeTheStagedWrites) {
  // A section reads back as it will stand in the file, before anything is written.
  IniDocument document = DocumentOver("[USER=jdoe]\r\nGroup=\r\nx=1\r\n", 3);
  StringList list;
  document.ReadSection("USER=jdoe", list);
  // The key Group, whose value is empty, is left out of the listing, so only x=1 appears.
  EXPECT_EQ(Entries(list), "x=1|");

  // The second write names the section in other letter case and still lands in it.
  Stage(document, {Write("USER=jdoe", "Group", "staff"), Write("user=JDOE", "tarvex", "1")});
  list.Clear();
  document.ReadSection("USER=jdoe", list);
  // Group keeps its place before x, now with the staged value, and the new key tarvex is listed
  // after the keys already there.
  EXPECT_EQ(Entries(list), "Group=staff|x=1|tarvex=1|");

  Stage(document, {Delete("USER=jdoe")});
  list.Clear();
  document.ReadSection("USER=jdoe", list);
  // After the staged delete the section lists nothing, though its bytes are still in the source.
  EXPECT_EQ(Entries(list), "");
}

// A change needs the file only up to the end of its section's first copy;
// a delete needs every copy, and reads the rest once, as it writes it; an
// add needs the file's last byte before its plan.
TEST(IniWrite, AScanReadsOnlyAsFarAsTheEditNeeds) {
  // Section [a] spans bytes 15 to 25, after the 15 bytes of [GLOBAL] and its key. A second copy,
  // [A], is the last 10 bytes, past the 1000 filler sections. So substr(25) is what follows the
  // first copy, and the delete's expectation drops both bytes 15 to 25 and the last 10 bytes.
  std::string text = "[GLOBAL]\r\nk=v\r\n[a]\r\nk=1\r\n[b]\r\nk=2\r\n";
  for (int i = 0; i < 1000; ++i) text += "[u" + std::to_string(i) + "]\r\nk=v\r\n";
  text += "[A]\r\nk=3\r\n";
  // With 64-byte chunks the first copy of [a] ends inside the first chunk, so a change can stay
  // under 200 bytes of a file thousands of bytes long.
  constexpr std::size_t kChunk = 64;
  const struct {
    const char* label;
    std::vector<IniCall> calls;
    bool to_end;
    bool rest;  // the plan leaves the rest to be read as it is written
    std::string expected;
  } cases[] = {
      {"change", {Write("a", "k", "9")}, false, false,
       "[GLOBAL]\r\nk=v\r\n[a]\r\nk=9\r\n" + text.substr(25)},
      {"delete", {Delete("a")}, true, true,
       "[GLOBAL]\r\nk=v\r\n" + text.substr(25, text.size() - 25 - 10)},
      {"add", {Write("new", "k", "1")}, true, false, text + "[new]\r\nk=1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto bytes = std::make_shared<const std::string>(text);
    std::uint64_t furthest = 0;
    IniDocument document(
        [bytes, &furthest](std::uint64_t offset, char* buffer, std::size_t size) -> std::size_t {
          if (offset >= bytes->size()) return 0;
          const std::size_t got = bytes->copy(buffer, size, static_cast<std::size_t>(offset));
          furthest = std::max<std::uint64_t>(furthest, offset + got);
          return got;
        },
        text.size(), kChunk);
    StringList list;
    // The section is read before the calls are staged, so furthest measures the scan that finds it
    // together with the plan.
    document.ReadSection(c.calls.front().section, list);
    Stage(document, c.calls);
    const NewFilePlan plan = document.Plan();
    // Only the delete leaves part of the file to be read while the new file is written.
    EXPECT_EQ(plan.rest.has_value(), c.rest);
    // No piece of the plan copies from the rest.
    for (const FilePiece& piece : plan.pieces) {
      if (plan.rest && piece.from_file) {
        EXPECT_LE(piece.range.end, *plan.rest);
      }
    }
    // Compared whole, not shown: the file is long.
    EXPECT_TRUE(NewText(text, plan, document) == c.expected);
    // The delete must reach the copy [A] at the very end and the add the file's last byte, so both
    // read the whole file; the change stops within the first chunks.
    if (c.to_end)
      EXPECT_EQ(furthest, text.size());
    else
      EXPECT_LT(furthest, 200u);
  }
}

// Sections read at different times are scanned at different times; a scan
// that stopped early and one that read the whole file still make one file.
TEST(IniWrite, ScansOfDifferentTimesMakeOneFile) {
  // Three sections of 10 bytes each: [a] at 0, [b] at 10 and [c] at 20.
  const std::string text = "[a]\r\nk=1\r\n[b]\r\nk=2\r\n[c]\r\nk=3\r\n";
  const struct {
    const char* label;
    std::vector<IniCall> calls;  // after c, then a, is read
    std::string expected;
  } cases[] = {
      {"a section written that lies after where the later scan stopped",
       {Write("c", "k", "9"), Delete("a")}, "[b]\r\nk=2\r\n[c]\r\nk=9\r\n"},
      {"a delete after where the later scan stopped, nothing before it changed",
       {Delete("c")}, "[a]\r\nk=1\r\n[b]\r\nk=2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE("chunk " + std::to_string(chunk));
      IniDocument document = DocumentOver(text, chunk);
      StringList list;
      // c is read first and a second, so the scan for a can stop before c, which the plan must
      // still place from the earlier scan.
      document.ReadSection("c", list);
      document.ReadSection("a", list);
      Stage(document, c.calls);
      const NewFilePlan plan = document.Plan();
      // In the first case [a] goes, so the file starts at byte 10, and c's value becomes 9; in the
      // second only the last 10 bytes go.
      EXPECT_EQ(NewText(text, plan, document), c.expected);
    }
  }
}

}  // namespace
