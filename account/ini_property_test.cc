// Random files and random calls: the engine's promises hold for all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "account/ini_reference.h"
#include "account/ini_testing.h"
#include "account/ini_text.h"
#include "platform/ascii_case.h"

namespace {

using KeyMap = std::map<std::string, std::string>;  // lower-case name -> value

// before + text + after, built by appending: GCC 12 at -O3 warns falsely
// (-Wrestrict) about a literal added in front of a temporary string.
std::string Around(std::string_view before, const std::string& text, std::string_view after) {
  std::string joined(before);
  joined.append(text).append(after);
  return joined;
}

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}

  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) { return items[Below(items.size())]; }

  // Letter case changed at random.
  std::string Recase(std::string text) {
    for (char& c : text)
      if (OneIn(2)) c = AsciiUpper(std::string(1, c))[0];
    return text;
  }

  std::string Blanks() { return Pick<std::string>({"", "", " ", "\t", " \v "}); }

  // Any bytes but line breaks.
  std::string Text(std::size_t max) {
    std::string text;
    for (std::size_t n = Below(max + 1); n > 0; --n) {
      char c = static_cast<char>(Below(256));
      if (IsLineBreakByte(c)) c = 'x';
      text += c;
    }
    return text;
  }

  std::string Value() {
    switch (Below(6)) {
      case 0: return "";
      case 1: return Blanks();
      case 2: return Around("\"", Text(3), "\"");
      case 3: return Around("'", Text(3), "'");
      default: return Text(6);
    }
  }

 private:
  std::mt19937 engine_;
};

const std::vector<std::string> kSections = {"USER=a", "USER=b", "s"};
const std::vector<std::string> kKeys = {"Group", "k", "tarvex", ""};

std::string RandomFile(Random& random) {
  const std::vector<std::string> breaks = {"\r\n", "\n", "\r"};
  const std::string& usual = random.Pick(breaks);
  std::string file;
  for (std::size_t lines = random.Below(24); lines > 0; --lines) {
    switch (random.Below(7)) {
      case 0:
      case 1:
        file += random.Blanks() + "[" + random.Blanks() + random.Recase(random.Pick(kSections)) +
                random.Blanks() + (random.OneIn(5) ? std::string() : Around("]", random.Text(2), ""));
        break;
      case 2:
      case 3:
        file += random.Blanks() + random.Recase(random.Pick(kKeys)) + random.Blanks() + "=" +
                random.Value();
        break;
      case 4: file += random.Blanks() + ";" + random.Text(4); break;
      case 5: file += random.Text(6); break;
      default: break;
    }
    file += random.OneIn(6) ? random.Pick(breaks) : usual;
  }
  if (random.OneIn(3)) file += random.Text(4);  // a last line without a break
  return file;
}

std::vector<IniCall> RandomCalls(Random& random) {
  std::vector<IniCall> calls;
  for (std::size_t n = 1 + random.Below(6); n > 0; --n) {
    std::string section = random.Pick<std::string>({"", " "}) +
                          random.Recase(random.Pick(kSections)) + random.Pick<std::string>({"", "  "});
    if (random.OneIn(4))
      calls.push_back(Delete(section));
    else
      calls.push_back(Write(section, random.Pick<std::string>({"", " "}) + random.Recase(random.Pick(kKeys)),
                            random.Value()));
  }
  return calls;
}

// The name of kSections that a name passed to the store stands for.
const std::string& Canonical(const std::string& passed) {
  for (const std::string& section : kSections)
    if (EqualsIgnoringAsciiCase(TrimNameSpaces(passed), section)) return section;
  ADD_FAILURE() << "no such section: " << passed;
  return passed;
}

KeyMap Read(IniDocument& document, const std::string& section) {
  StringList list;
  document.ReadSection(section, list);
  KeyMap keys;
  for (std::size_t i = 0; i < list.EntryCount(); ++i)
    keys[AsciiLower(list.NameAt(i))] = list.ValueOf(list.NameAt(i));
  return keys;
}

// The text without the copies of the sections an edit may change: every
// copy of a deleted section, the first copy of a written one.
std::string WithoutEdited(const std::string& text, const std::vector<std::string>& deleted,
                          const std::vector<std::string>& written) {
  std::vector<ini_reference::Line> kept;
  std::vector<std::string> first_seen;
  bool dropping = false;
  for (const ini_reference::Line& line : ini_reference::SplitLines(text)) {
    if (line.header) {
      const auto named = [&line](const std::string& section) {
        return ini_reference::Same(line.name, section);
      };
      const bool first = std::none_of(first_seen.begin(), first_seen.end(), named);
      if (first) first_seen.push_back(line.name);
      dropping = std::any_of(deleted.begin(), deleted.end(), named) ||
                 (first && std::any_of(written.begin(), written.end(), named));
    }
    if (!dropping) kept.push_back(line);
  }
  return ini_reference::Join(kept);
}

// True when some header of the text names the section.
bool HasSection(const std::string& text, const std::string& section) {
  for (const ini_reference::Line& line : ini_reference::SplitLines(text))
    if (line.header && ini_reference::Same(line.name, section)) return true;
  return false;
}

TEST(IniProperty, RandomEditsKeepTheirPromises) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    Random random(seed);
    for (int round = 0; round < 1500; ++round) {
      const std::string old = RandomFile(random);
      const std::vector<IniCall> calls = RandomCalls(random);
      std::string shown_calls;
      for (const IniCall& call : calls)
        shown_calls += call.deletes ? "\n  delete " + ::testing::PrintToString(call.section)
                                    : "\n  write " + ::testing::PrintToString(call.section) + " " +
                                          ::testing::PrintToString(call.key) + " = " +
                                          ::testing::PrintToString(call.value);
      SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round) + "\nfile: " +
                   ::testing::PrintToString(old) + "\ncalls:" + shown_calls);

      // The model: each section's keys as the reference reads the old file,
      // changed call by call. A file that reads as UTF-16 reads as nothing.
      std::map<std::string, KeyMap> model;
      std::map<std::string, bool> deleted;
      const std::vector<ini_reference::Line> old_lines = ini_reference::SplitLines(old);
      for (const std::string& section : kSections)
        model[section] = ini_reference::ReadReference(old_lines, section);
      for (const IniCall& call : calls) {
        const std::string& name = Canonical(call.section);
        KeyMap& keys = model[name];
        if (call.deletes) {
          keys.clear();
          deleted[name] = true;
          continue;
        }
        const std::string key = ini_reference::Folded(ini_reference::TrimSpaces(call.key));
        const std::string value = ini_reference::ValueRead(call.value);
        if (value.empty())
          keys.erase(key);
        else
          keys[key] = value;
      }

      std::string first_text;
      std::string line_end;
      for (const std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        IniDocument document = DocumentOver(old, chunk);
        Stage(document, calls);
        const NewFilePlan plan = document.Plan();
        const std::string text = NewText(old, plan, document);
        EXPECT_EQ(plan.changed, text != old);
        if (chunk == kChunkSizes.front()) {
          first_text = text;
          line_end = document.Facts().line_end;
        }
        ASSERT_EQ(text, first_text) << "the chunk size changed the result";

        // What is staged reads back, before and after the commit, as the model says.
        IniDocument written = DocumentOver(text, chunk);
        for (const std::string& section : kSections) {
          SCOPED_TRACE(section);
          EXPECT_EQ(Read(document, section), ini_reference::IsUtf16(old) ? KeyMap{} : model[section]);
          EXPECT_EQ(Read(written, section), ini_reference::IsUtf16(text) ? KeyMap{} : model[section]);
          EXPECT_EQ(ini_reference::ReadReference(ini_reference::SplitLines(text), section),
                    model[section]);
        }
      }

      // A deleted section that was not written again is gone, every copy.
      std::vector<std::string> gone, changed_first;
      for (const std::string& section : kSections) {
        bool written_after = false;
        bool any = false;
        for (const IniCall& call : calls) {
          if (Canonical(call.section) != section) continue;
          any = true;
          written_after = !call.deletes;
        }
        if (!any) continue;
        if (deleted[section]) {
          gone.push_back(section);
          if (!written_after) {
            EXPECT_FALSE(HasSection(first_text, section)) << section << " survived its delete";
          }
        } else {
          changed_first.push_back(section);
        }
      }

      // Bytes outside the edited sections never move (a line break may be
      // added before a new section at the end of the file: the file's, or,
      // once a delete took every CR, an LF).
      const std::string old_rest = WithoutEdited(old, gone, changed_first);
      const std::string new_rest = WithoutEdited(first_text, gone, changed_first);
      EXPECT_TRUE(new_rest == old_rest || new_rest == old_rest + line_end ||
                  (!gone.empty() && new_rest == old_rest + "\n"))
          << ::testing::PrintToString(new_rest) << "\n" << ::testing::PrintToString(old_rest);
    }
  }
}

// Many changes made in one document leave exactly the bytes that the same
// changes leave when each is made alone, on the file the one before it
// wrote: a run of many changes is the runs of each, one after another.
TEST(IniProperty, ChangesInOneDocumentEqualChangesOneAfterAnother) {
  for (const unsigned seed : {11u, 12u, 13u}) {
    Random random(seed);
    for (int round = 0; round < 1500; ++round) {
      const std::string old = RandomFile(random);
      // Calls grouped into changes: a delete, or writes to one section.
      std::vector<std::vector<IniCall>> changes;
      for (const IniCall& call : RandomCalls(random)) {
        if (!changes.empty() && !call.deletes && !changes.back().front().deletes &&
            changes.back().front().section == call.section && random.OneIn(2))
          changes.back().push_back(call);
        else
          changes.push_back({call});
      }
      std::string shown;
      for (const std::vector<IniCall>& change : changes) {
        shown += "\n ";
        for (const IniCall& call : change)
          shown += call.deletes ? " delete " + ::testing::PrintToString(call.section)
                                : " write " + ::testing::PrintToString(call.section) + " " +
                                      ::testing::PrintToString(call.key) + " = " +
                                      ::testing::PrintToString(call.value) + ";";
      }
      SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round) + "\nfile: " +
                   ::testing::PrintToString(old) + "\nchanges:" + shown);

      const auto make = [](IniDocument& document, const std::vector<IniCall>& change) {
        if (change.front().deletes) {
          document.DeleteSection(change.front().section);
          return;
        }
        KeyWrites writes;
        for (const IniCall& call : change) StageWrite(writes, call.key, call.value);
        document.WriteKeys(change.front().section, writes);
      };
      std::string one_after_another = old;
      for (const std::vector<IniCall>& change : changes) {
        IniDocument alone = DocumentOver(one_after_another, 64 * 1024);
        make(alone, change);
        one_after_another = NewText(one_after_another, alone.Plan(), alone);
      }
      for (const std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        IniDocument together = DocumentOver(old, chunk);
        // Read first, as a batch finds its sections, or not at all.
        if (random.OneIn(2)) {
          StringList list;
          together.ReadSection(changes.front().front().section, list);
        }
        for (const std::vector<IniCall>& change : changes) make(together, change);
        // The plan copied out or taken out of the document: the same file.
        const NewFilePlan plan =
            chunk == kChunkSizes.front() ? together.Plan() : together.TakePlan();
        const std::string text = NewText(old, plan, together);
        ASSERT_EQ(text, one_after_another);
        EXPECT_EQ(plan.changed, text != old);
      }
    }
  }
}

}  // namespace
