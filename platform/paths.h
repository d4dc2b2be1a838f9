// Path text, as the platform spells it.
#pragma once

#include <string>
#include <string_view>

// The directory part of a path: its text up to and including the last
// directory separator; empty when it has none.
std::string DirectoryPart(std::string_view path);

// The path with its extension (the text from the last "." after the last
// separator) replaced by the given one, which starts with "."; a path
// without an extension gets it appended.
std::string ChangeExtension(std::string_view path, std::string_view extension);
