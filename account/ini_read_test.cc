// Reading a section back, as the Windows profile functions read the file.
#include <gtest/gtest.h>

#include "account/ini_testing.h"

namespace {

// Each case builds a file, reads one section back at every chunk size, and compares the entries
// joined with "|" against the expected string. Cases built with Bytes keep their embedded NULs,
// which a plain literal passed as const char* would cut off at the first NUL.
TEST(IniRead, SectionsReadBackAsTheProfileFunctionsReadThem) {
  // Each case has a label for the failure trace, the file's bytes, the section name asked for
  // exactly as given, and the expected list.
  struct {
    const char* label;
    std::string file;
    std::string section;
    // Because each entry is followed by "|", an empty string means no entries at all, and "k=v|"
    // means exactly one.
    std::string lines;  // the list read back, each entry followed by "|"
  } const cases[] = {
      // The store's own cases.
      {"a section holding one key", "[USER=jdoe]\r\ntarvex=1\r\n", "USER=jdoe", "tarvex=1|"},
      {"a key with an empty value does not count", "[USER=jdoe]\r\nGroup=\r\n", "USER=jdoe", ""},
      {"section names ignore letter case", "[USER=jdoe]\r\nGroup=staff\r\n", "USER=JDOE",
       "Group=staff|"},
      {"key names ignore letter case: the first line counts",
       "[s]\r\nGroup=a\r\nGROUP=b\r\n", "s", "GROUP=a|"},
      {"a missing section reads as nothing", "[a]\r\nk=v\r\n", "b", ""},
      {"an empty file", "", "s", ""},
      {"keys in file order", "[s]\r\nb=2\r\na=1\r\nc=3\r\n", "s", "b=2|a=1|c=3|"},
      {"a value keeps its further equals signs", "[s]\r\nk=a=b\r\n", "s", "k=a=b|"},

      // Line ends.
      {"LF line ends", "[s]\nk=v\nl=w\n", "s", "k=v|l=w|"},
      {"CR line ends", "[s]\rk=v\rl=w\r", "s", "k=v|l=w|"},
      {"mixed line ends", "[s]\r\nk=v\rl=w\nm=x", "s", "k=v|l=w|m=x|"},
      {"no final line break", "[s]\r\nk=v", "s", "k=v|"},
      {"blank lines are ignored", "\r\n[s]\r\n\r\nk=v\r\n\r\n", "s", "k=v|"},

      // Blanks: space, tab, vertical tab.
      {"blanks around the key and the value", "[s]\r\n \t\vk \t= \vv\t \r\n", "s", "k=v|"},
      {"blanks inside a value stay", "[s]\r\nk=a b\r\n", "s", "k=a b|"},
      {"a value of blanks reads empty", "[s]\r\nk= \t \r\n", "s", ""},
      {"blanks before the header", "  \t[s]\r\nk=v\r\n", "s", "k=v|"},
      {"blanks inside the brackets", "[ \ts\t ]\r\nk=v\r\n", "s", "k=v|"},
      {"a form feed is no blank", "[s]\r\n\fk=v\r\n", "s", "\fk=v|"},
      {"spaces around the name asked for do not count", "[s]\r\nk=v\r\n", "  s ", "k=v|"},
      {"a tab in the name asked for does", "[s]\r\nk=v\r\n", "\ts", ""},

      // Quotes.
      {"double quotes are stripped", "[s]\r\nk=\"v\"\r\n", "s", "k=v|"},
      {"single quotes are stripped", "[s]\r\nk='v'\r\n", "s", "k=v|"},
      {"blanks inside quotes stay", "[s]\r\nk= \" v \" \r\n", "s", "k= v |"},
      {"only one pair goes", "[s]\r\nk=\"\"v\"\"\r\n", "s", "k=\"v\"|"},
      {"mismatched quotes stay", "[s]\r\nk=\"v'\r\n", "s", "k=\"v'|"},
      {"a lone quote stays", "[s]\r\nk=\"\r\n", "s", "k=\"|"},
      {"an empty pair reads empty", "[s]\r\nk=\"\"\r\n", "s", ""},
      {"quotes in names are literal", "[\"s\"]\r\n\"k\"=v\r\n", "\"s\"", "\"k\"=v|"},

      // Comments and lines that are no keys.
      {"a comment is no key", "[s]\r\n;k=v\r\n  ;l=w\r\nm=x\r\n", "s", "m=x|"},
      {"a hash is no comment", "[s]\r\n#k=v\r\n", "s", "#k=v|"},
      {"a semicolon inside a value is literal", "[s]\r\nk=v ; w\r\n", "s", "k=v ; w|"},
      {"a line without equals is no key", "[s]\r\njunk\r\nk=v\r\n", "s", "k=v|"},
      {"a key with an empty name", "[s]\r\n=v\r\nk=w\r\n", "s", "=v|k=w|"},
      {"keys before the first section belong to none", "k=v\r\n[s]\r\nl=w\r\n", "s", "l=w|"},

      // Headers.
      {"the name ends at the first bracket", "[s]x]\r\nk=v\r\n", "s", "k=v|"},
      {"text after the bracket is ignored", "[s]k=v\r\nl=w\r\n", "s", "l=w|"},
      {"no closing bracket needed", "[s   \r\nk=v\r\n", "s", "k=v|"},
      {"a section ends at the next header", "[s]\r\nk=v\r\n[t]\r\nl=w\r\n", "s", "k=v|"},
      {"of duplicate sections the first is read", "[s]\r\nk=1\r\n[t]\r\n[S]\r\nk=2\r\nl=3\r\n",
       "s", "k=1|"},
      {"an empty first copy hides a later one", "[s]\r\n[s]\r\nk=v\r\n", "s", ""},

      // Bytes.
      {"a UTF-8 mark spoils a header on the first line", "\xEF\xBB\xBF[s]\r\nk=v\r\n", "s", ""},
      {"a UTF-8 mark leaves later lines alone", "\xEF\xBB\xBF\r\n[s]\r\nk=v\r\n", "s", "k=v|"},
      {"a UTF-16 file reads as nothing", Bytes("\xFF\xFE[\0s\0]\0\r\0\n\0"), "s", ""},
      {"so does one without its mark", Bytes("[\0s\0]\0\r\0\n\0k\0=\0v\0"), "s", ""},
      {"a NUL later on is text", Bytes("[s]\r\nk=\0\r\n"), "s", Bytes("k=\0|")},
      {"a NUL third is text", Bytes("[s\0]\r\nk=v\r\n"), Bytes("s\0"), "k=v|"},
      {"NUL and high bytes are text", Bytes("[s\xE9]\r\nk\0=v\xFF\r\n"), "s\xE9",
       Bytes("k\0=v\xFF|")},
      {"letter case beyond ASCII counts", "[\xC9]\r\nk=v\r\n", "\xE9", ""},
      {"letter case past the eighth byte is ignored", "[USER=someone.long]\r\nk=v\r\n",
       "user=SOMEONE.LONG", "k=v|"},
      {"an at sign is no backquote", "[a@b]\r\nk=v\r\n", "a`b", ""},
      {"a bracket is no brace", "[a[b]\r\nk=v\r\n", "a{b", ""},
      {"a long name ends at its line break", "[USER=someone.long \r\nk=v\r\n",
       "USER=someone.long", "k=v|"},
      {"a long name ends at a lone LF", "[USER=someone.long\nk=v]\nl=w\n", "USER=someone.long",
       "k=v]|l=w|"},
      {"a long name ends at its first bracket", "[USER=someone]long]\r\nk=v\r\n",
       "USER=someone", "k=v|"},
      {"bytes one bit away from a bracket or a break are text",
       "[\xDD\x8D\x8A\xDD\x8D\x8A\xDD\x5C\x0C\x0B\x5E]\r\nk=v\r\n",
       "\xDD\x8D\x8A\xDD\x8D\x8A\xDD\x5C\x0C\x0B\x5E", "k=v|"},
      {"a name is no longer one with a NUL after it", Bytes("[s]\r\nk=v\r\n"), Bytes("s\0"),
       ""},
  };
  // The two nested SCOPED_TRACE scopes make a failure report both the case label and the chunk
  // size it happened at.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The chunk sizes come from kChunkSizes. At size 1 a chunk's end falls between any two bytes,
    // so it lands inside a header name and between the CR and the LF of a break. At 64 KiB every
    // file here is read in one chunk.
    for (const std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE("chunk " + std::to_string(chunk));
      EXPECT_EQ(ReadBack(c.file, c.section, chunk), c.lines);
    }
  }
}

// Many sections found in one pass, as a batch finds its accounts: each reads
// back its own keys, whatever the letter case it is asked in, and names
// that are not in the file read as nothing.
TEST(IniRead, ManySectionsPreparedAtOnceReadBackTheirOwnKeys) {
  // The file has a GLOBAL section first, then 300 sections user0 to user299 in lower case, and
  // section i holds k=i.
  std::string file = "[GLOBAL]\r\nVersion=1\r\n";
  for (int i = 0; i < 300; ++i)
    file += "[USER=user" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
  std::vector<std::string> names;
  // The names asked for are every third number from 0 to 399, written in upper case, 134 in all.
  // Those from 300 on (300, 303, …, 399) are absent from the file, and these must read as nothing.
  for (int i = 0; i < 400; i += 3) names.push_back("USER=USER" + std::to_string(i));
  // This name equals "USER=USER3" ignoring case, so it is a duplicate. Both must read back "k=3|".
  names.push_back("user=user3");  // asked twice, in another case
  // A fresh document is built for each chunk size, so the names prepared and the reads of one size
  // do not carry over to the next.
  for (const std::size_t chunk : kChunkSizes) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    IniDocument document = DocumentOver(file, chunk);
    // All names are handed over before any section is read. The reads that follow then ask for
    // each of them, the duplicate included.
    document.PrepareSections(names);
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      // The first 9 characters are "USER=USER" or "user=user", so the rest is the number. For
      // example, "USER=USER303" gives 303, which is 300 or more and so expects "".
      const int i = std::stoi(name.substr(9));
      StringList list;
      document.ReadSection(name, list);
      // A name below 300 reads its one key "k=i". A name from 300 up reads no entries.
      EXPECT_EQ(Entries(list), i < 300 ? "k=" + std::to_string(i) + "|" : "");
    }
  }
}

// The line break of the lines a write adds: LF in a file whose every break
// is a lone LF, CR LF in every other.
TEST(IniRead, NewLinesEndInCrLfUnlessEveryBreakIsALoneLf) {
  // Each case is a file and the line break that lines added to it would get.
  struct {
    const char* label;
    std::string file;
    std::string line_end;
  } const cases[] = {
      {"CR LF", "a\r\nb\r\n", "\r\n"},
      {"LF only", "a\nb\n", "\n"},
      {"LF first, then CR LF", "a\nb\r\n", "\r\n"},
      {"CR LF first, then LF", "a\r\nb\n", "\r\n"},
      {"a lone CR first", "a\rb\r\n", "\r\n"},
      {"CR only", "a\rb\r", "\r\n"},
      {"a CR at the very end", "a\nb\nc\r", "\r\n"},
      {"no break", "[s]", "\r\n"},
      {"empty", "", "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const std::size_t chunk : kChunkSizes) {
      // The document reads the file chunk_size bytes at a time. With size 1, the CR and LF of
      // "\r\n" arrive in different chunks.
      IniDocument document = DocumentOver(c.file, chunk);
      StringList list;
      // A section is read before Facts is checked. Only the "[s]" case holds an "s"; in the others
      // the read finds nothing.
      document.ReadSection("s", list);
      // Only a file in which every break is a lone LF gives "\n". For example, "a\nb\nc\r" starts
      // with two LF breaks, but its final CR makes it "\r\n". A file with no break, or an empty
      // one, also gets "\r\n".
      EXPECT_EQ(document.Facts().line_end, c.line_end);
      // The size is the file's byte count at every chunk size, and 0 for the empty file.
      EXPECT_EQ(document.Facts().size, c.file.size());
    }
  }
}

}  // namespace
