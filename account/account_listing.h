// Every account of the account file, in file order, as the file server
// reads it through the profile functions: the first section of a name, the
// first copy of a key, blanks around names and values trimmed, one outer
// pair of quotes removed, comment lines skipped (see ini_text.h and
// ReadSectionKeys in ini_edit.h). No file and no system call: the bytes come
// from a source, in chunks. Memory stays flat as the file grows: it holds
// the chunk, the part of one account's section that a chunk's end cuts,
// one header line, and the names of the accounts seen so far (or, on a
// second reading, the places of the repeats a first one found).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "account/ini_document.h"

// One key of an account as read: its name as its last line in the section
// spells it, and the value of its first line, never empty.
struct ListedKey {
  std::string_view name;
  std::string_view value;
};

// Called once per account: the user name as the header spells it (the
// section name after "USER=", in any letter case), and its keys in the
// order and form ReadSectionKeys gives them (keys whose first value reads
// empty left out). The views are valid during the call only. Returns false
// to end the listing there.
using AccountVisitor =
    std::function<bool(std::string_view user, const std::vector<ListedKey>& keys)>;

// How a listing reads: which keys, and how it knows the repeats of an
// account's section.
struct ListingOptions {
  // When not empty, only the keys whose names start with one of them, letter
  // case ignored, are read and given to the visitor (a caller that needs no
  // others reads faster); they are read exactly as with none.
  std::span<const std::string_view> key_prefixes;
  // When set, each section skipped as a repeat of an account listed before
  // adds its place: its number among the file's account sections, from 0.
  std::vector<std::uint64_t>* repeats_found = nullptr;
  // When set, no names are kept: the sections at these places (ascending)
  // are the ones skipped, as a reading of the same bytes found them. An
  // empty list skips none: a caller that stops at the first account of a
  // name needs no more.
  const std::vector<std::uint64_t>* repeats_known = nullptr;
};

// Reads the file from the source, chunk_size bytes at a time, and calls
// visit for each section "USER=name" whose first copy it is (a later
// section of the same name, letter case ignored, is skipped), in file order.
// Returns false, having called nothing, when the file is UTF-16 (see
// utf16_text.h), which the server does not read as 8-bit text; true
// otherwise, also when visit ended the listing.
bool ListAccounts(const IniSource& source, std::size_t chunk_size, const AccountVisitor& visit,
                  const ListingOptions& options = {});
