// The account file as the store works on it: sections read back and
// changed, then laid out as the new file. The file's bytes come from a
// source (the disk, or memory in tests); nothing here calls the system.
//
// Every change is made to the file as it stands after the changes before
// it, exactly as if each were written to the disk before the next one is
// read: a run of many changes leaves the bytes that the same changes, made
// one run after another, would leave. Only the sections changed are held
// in memory, each as it now stands; the rest stays on the disk, named by
// its place in the file as found.
//
// The file is read in chunks, once for the sections first asked about and
// once more only for a section named later; a scan stops once the first
// copies it looks for are known. A section added at the end needs the rest
// of the file scanned first; a delete, which removes every copy, has the
// rest read once while it is written (WriteRest). Memory stays flat as the
// file grows (see ini_scan.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "account/ini_edit.h"
#include "account/ini_scan.h"
#include "platform/string_list.h"

// Reads the file's bytes at offset into buffer; returns how many, 0 at the
// end of the file.
using IniSource = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t size)>;

class IniDocument {
 public:
  // size: the file's size, as the source would read it to its end.
  IniDocument(IniSource source, std::uint64_t size, std::size_t chunk_size = 64 * 1024);
  // A scan that stopped early works on the document where it is.
  IniDocument(const IniDocument&) = delete;
  IniDocument& operator=(const IniDocument&) = delete;

  // Fills list, empty when passed, with one line key=value per distinct key
  // name of the section's first copy whose value reads non-empty (see
  // ReadSectionKeys), as the section now stands. A missing section, and
  // any section of a UTF-16 file, reads as nothing.
  void ReadSection(std::string_view section, StringList& list);

  // Scans the file once for all of these sections not scanned yet.
  void PrepareSections(const std::vector<std::string>& sections);
  // The same for the count sections that section_at names, one at a time:
  // no list of them is held beside the document's.
  void PrepareSections(std::size_t count,
                       const std::function<std::string(std::size_t)>& section_at);

  // The key holds the value afterwards. Names lose the spaces around them;
  // a new section is named as spelled here.
  void WriteKey(std::string_view section, std::string_view key, std::string_view value);
  // The same as WriteKey for each write in turn, in one step.
  void WriteKeys(std::string_view section, const KeyWrites& writes);
  // Removes every copy of the section, each with all its lines; a missing
  // section is no change.
  void DeleteSection(std::string_view section);

  // True when any write or delete was made (it may still have left every
  // byte as it was: the plan tells).
  bool HasEdits() const { return edits_ > 0; }

  // The new file (scanning for any section not scanned yet). When the plan
  // has a rest, the new file is its pieces, then what WriteRest writes.
  NewFilePlan Plan();
  // The same, the text of the sections added moved into the plan instead
  // of copied when it can be: the document takes no change after it.
  NewFilePlan TakePlan();

  // Reads the file from offset on and writes all of it but the copies of
  // the sections deleted (offset: the plan's rest).
  void WriteRest(std::uint64_t offset, const std::function<void(std::string_view)>& write);

  // Facts about the file as found, known once it has been scanned.
  const IniFileFacts& Facts() const { return facts_; }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::uint32_t kNoAppended = UINT32_MAX;

  // A section's first copy in the file as found, once read, and as it
  // now stands once edited.
  struct Held {
    std::string first;
    std::string text;
  };
  // A batch may work on a great many sections: the record is kept small,
  // and holds no bytes of the file until they are needed.
  struct Section {
    std::string name;  // as first asked for
    // Every copy of it in the file as found (see IniScanner).
    ByteRanges copies;
    std::unique_ptr<Held> held;
    // The index in appended_ of the copy added at the end, or kNoAppended.
    std::uint32_t appended = kNoAppended;
    bool scanned = false;
    // Every copy of the file as found is gone (those not found yet too).
    bool removed = false;
    // held->text holds the first copy of the file as found, as it now
    // stands.
    bool edited = false;
  };
  static constexpr unsigned char kHoldsCr = 1;
  static constexpr unsigned char kHoldsLf = 2;

  Section& SectionNamed(std::string_view name);
  // Makes slots_ large enough for count sections; places them all again
  // when it grows.
  void MakeRoomForNames(std::size_t count);
  // The bytes of the section's first copy in the file as found, read now
  // when not yet held; the section is scanned and has a copy.
  const std::string& FirstCopyBytes(std::size_t index);
  // The section's first copy as it now stands, scanned; empty when none.
  std::string_view CurrentText(std::size_t index);
  // Scans the file, in one pass, for every section not scanned yet.
  void Scan();
  // Feeds the scan from offset_ on until it may stop (to the end when
  // to_end); returns whether it reached the end.
  bool Feed(IniScanner& scanner, bool to_end);
  // Takes the facts the scan found (the sections' copies are in place).
  void TakeFindings(IniScanner& scanner, bool complete);
  // Scans the rest of the file for a scan that stopped early.
  void FinishScan();
  // Where the rest of a scan that stopped early begins: the last header
  // line of a section looked for that it saw (no copy of any section
  // crosses it, and none looked for begins after it in what was scanned).
  std::uint64_t RestStart() const;

  // The changes themselves, on the file as it now stands.
  void Apply(std::size_t index, std::string_view name, const KeyWrites& writes);
  void Remove(std::size_t index);
  void Append(std::size_t index, std::string_view name, const KeyWrites& writes);
  // Turns the section's first copy into text of its own, to be changed.
  void Hold(std::size_t index);
  // Counts the line breaks of new text, added (+1) or gone (-1).
  void CountBreaks(std::string_view text, int sign);

  // The line break of new lines, as the file now stands: LF when every line
  // break of it is a lone LF, otherwise CR LF.
  std::string_view LineEnd();
  // Whether the file as found, less what was removed, holds the byte.
  bool RemainderHolds(char byte);
  // Counts the line breaks of every copy and of the text between them.
  void CountOriginalBreaks();
  // Whether the file as it now stands ends inside a line.
  bool EndsMidLine();
  // Whether the pieces make the file as it is.
  bool SameAsFile(const std::vector<FilePiece>& pieces);

  IniSource source_;
  std::uint64_t size_;
  std::size_t chunk_size_;
  // A scan that stopped before the file's end, the sections it looks for
  // (indices in sections_), and where it stopped.
  std::unique_ptr<IniScanner> unfinished_;
  std::vector<std::size_t> unfinished_sections_;
  std::uint64_t offset_ = 0;
  IniFileFacts facts_;
  std::vector<Section> sections_;
  // The index in sections_ of each name (names compared without regard to
  // ASCII case), by open addressing in a table at most half full: finding a
  // section stays constant in time however many a run works on, at 8 to 16
  // bytes a section. A slot holds kNoSlot or an index (no run comes near
  // 2^32 sections: each takes far more than a byte of memory).
  static constexpr std::uint32_t kNoSlot = UINT32_MAX;
  std::vector<std::uint32_t> slots_;
  // How many of sections_ are not scanned yet.
  std::size_t unscanned_ = 0;
  std::size_t edits_ = 0;

  // The sections added at the end of the file, in the order they were
  // added: where each one's text lies in added_text_ (a deleted one is left
  // empty). A batch may add a great many: their texts are held in one
  // buffer, in the order added; an edited one's new text goes at its end
  // when it is not there already, leaving its old bytes unused.
  struct AddedRange {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
  };
  std::vector<AddedRange> appended_;
  std::string added_text_;
  std::size_t live_appended_ = 0;
  std::string_view AddedText(std::uint32_t appended) const {
    const AddedRange& range = appended_[appended];
    if (range.size == 0) return {};
    return std::string_view(added_text_).substr(range.start, range.size);
  }
  // Puts the text of the section added at the index in place of its old
  // text.
  void ReplaceAdded(std::uint32_t appended, std::string_view text);
  NewFilePlan MakePlan(bool take);
  // The line break added after the file's last line, which had none, before
  // a section was added: it belongs to the stretch of the file as found
  // that ends the file (a copy of a section, and goes with it, or other
  // text), or to the text of the first copy that holds it.
  bool end_break_ = false;
  std::string end_break_text_;
  std::size_t end_break_section_ = kNone;  // kNone: text no section holds
  std::size_t end_break_copy_ = 0;
  // The copy that ends the file as found, once the scan is complete
  // (section kNone: text no section holds).
  std::size_t last_section_ = kNone;
  std::size_t last_copy_ = 0;

  // The line breaks the file holds, known exactly once something was
  // removed: how many pieces of new text (held copies, added sections, the
  // end's break) hold a CR or an LF; the sections removed so far, and how
  // many of them were checked for the first CR and LF of the file as
  // found; once counted, how many stretches of the file as found that
  // remain hold one.
  bool removed_any_ = false;
  long new_cr_ = 0;
  long new_lf_ = 0;
  std::vector<std::size_t> removed_;
  std::size_t cr_checked_ = 0;
  std::size_t lf_checked_ = 0;
  bool first_cr_gone_ = false;
  bool first_lf_gone_ = false;
  bool counted_ = false;
  // Once counted, per section and per copy of the file as found: kHoldsCr,
  // kHoldsLf (kept apart from the sections: most runs never count them).
  std::vector<std::vector<unsigned char>> breaks_;
  long remaining_cr_ = 0;
  long remaining_lf_ = 0;
};
