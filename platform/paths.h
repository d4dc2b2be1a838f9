// Path text. The rules take the way a system spells paths as a parameter,
// so that every system's rules are tested on every system.
#pragma once

#include <string>
#include <string_view>

enum class PathStyle {
  Posix,    // "/" separates directories; "\" and ":" are ordinary characters
  Windows,  // a directory part ends at a "\" or a ":"; "/" is ordinary
};

// The style of the system the tool was built for.
PathStyle NativePathStyle();

// True when c ends a directory part in that style.
bool IsDirectorySeparator(char c, PathStyle style);

// The directory part of a path: its text up to and including the last
// directory separator; empty when it has none.
std::string DirectoryPart(std::string_view path, PathStyle style = NativePathStyle());

// The path with its extension (the text from the last "." after the last
// separator) replaced by the given one, which starts with "."; a path
// without an extension gets it appended.
std::string ChangeExtension(std::string_view path, std::string_view extension,
                            PathStyle style = NativePathStyle());

// A path as the system's own calls read it, cut into the folder that holds
// its last name and that name. Unlike DirectoryPart, which follows the
// tool's rule, this follows the system's: "/" separates on POSIX, "\" and
// "/" on Windows.
struct FolderAndName {
  std::string Folder;
  std::string Name;
};

// The folder is "." when the path has no separator (on Windows, a path that
// starts with a drive and its colon has that drive, "C:", as its folder); a
// root ("/", "\", "C:\") keeps its separator, any other folder loses it.
FolderAndName SplitFolderPath(std::string_view path, PathStyle style = NativePathStyle());

// A name in a folder: the folder, the style's separator ("/" or "\") and the
// name; no separator is added after a folder that ends in one or, on
// Windows, after a bare drive ("C:").
std::string JoinFolderPath(std::string_view folder, std::string_view name,
                           PathStyle style = NativePathStyle());
