// The account file as the store works on it: sections read back and edits
// staged over the file as it was, then laid out as the new file. The file's
// bytes come from a source (the disk, or memory in tests); nothing here
// calls the system.
//
// The file is read in chunks, once for the sections first asked about and
// once more only for a section named later; a read of a section returns its
// first copy with the edits staged so far. A scan stops once the first
// copies it looks for are known. A section added at the end needs the rest
// of the file scanned before the plan; a delete, which removes every copy,
// has the rest read once while it is written (WriteRest). Memory stays flat
// as the file grows (see ini_scan.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

  // Fills list, empty when passed, with one line key=value per distinct key
  // name of the section's first copy whose value reads non-empty (see
  // ReadSectionKeys). A missing section, and any section of a UTF-16 file,
  // reads as nothing.
  void ReadSection(std::string_view section, StringList& list);

  // Scans the file once for all of these sections not scanned yet.
  void PrepareSections(const std::vector<std::string>& sections);

  // Stage changes; see SectionEdit. Names lose the spaces around them.
  void WriteKey(std::string_view section, std::string_view key, std::string_view value);
  void DeleteSection(std::string_view section);

  // True when any write or delete was staged.
  bool HasEdits() const;

  // The new file (scanning for any section not scanned yet). When the plan
  // has a rest, the new file is its pieces, then what WriteRest writes.
  NewFilePlan Plan();

  // Reads the file from offset on and writes all of it but the copies of
  // the sections deleted (offset: the plan's rest).
  void WriteRest(std::uint64_t offset, const std::function<void(std::string_view)>& write);

  // Facts about the file, known once it has been scanned.
  const IniFileFacts& Facts() const { return facts_; }

 private:
  struct Section {
    SectionCopies found;
    SectionEdit edit;
    bool scanned = false;
  };

  Section& SectionNamed(std::string_view name);
  // Scans the file, in one pass, for every section not scanned yet.
  void Scan();
  // Feeds the scan from offset_ on until it may stop (to the end when
  // to_end); returns whether it reached the end.
  bool Feed(IniScanner& scanner, bool to_end);
  // Takes the copies and facts the scan found into the sections it was for.
  void TakeFindings(IniScanner& scanner, bool complete);
  // Scans the rest of the file for a scan that stopped early.
  void FinishScan();
  // Where the rest of a scan that stopped early begins: the last header
  // line of a section looked for that it saw (no copy of any section
  // crosses it, and none looked for begins after it in what was scanned).
  std::uint64_t RestStart() const;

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
  // The index in sections_ of each name, lower-cased: finding a section
  // stays constant in time however many a run works on.
  std::unordered_map<std::string, std::size_t> index_;
  // How many of sections_ are not scanned yet.
  std::size_t unscanned_ = 0;
};
