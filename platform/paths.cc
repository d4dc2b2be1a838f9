// Path text rules; the same on every system, for every style.
#include "platform/paths.h"

namespace {

// Index of the last directory separator, or npos.
std::size_t LastSeparator(std::string_view path, PathStyle style) {
  // Scans backward so the first hit is the last separator; testing path[i - 1] keeps the unsigned
  // index from passing zero.
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsDirectorySeparator(path[i - 1], style)) return i - 1;
  // An empty path or one with no separator ends here.
  return std::string_view::npos;
}

// True when c separates folders in a path the system opens.
bool IsFolderSeparator(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::Windows && c == '\\');
}

// True for "C:" and the like: on Windows, a drive's current folder.
bool IsBareDrive(std::string_view folder, PathStyle style) {
  return style == PathStyle::Windows && folder.size() == 2 && folder[1] == ':';
}

}  // namespace

bool IsDirectorySeparator(char c, PathStyle style) {
  // On Windows a colon also ends the directory part, so "c:users.ini" has "c:" as its directory
  // part.
  return style == PathStyle::Windows ? c == '\\' || c == ':' : c == '/';
}

std::string DirectoryPart(std::string_view path, PathStyle style) {
  const std::size_t separator = LastSeparator(path, style);
  // The kept text includes the separator itself: "/opt/tool.exe" gives "/opt/".
  return separator == std::string_view::npos ? std::string()
                                             : std::string(path.substr(0, separator + 1));
}

std::string ChangeExtension(std::string_view path, std::string_view extension, PathStyle style) {
  const std::size_t separator = LastSeparator(path, style);
  // A dot counts only after the last separator: in "/opt/t.d/tarvex" the dot is at 6 and the
  // separator at 8, so ".log" is appended, giving "/opt/t.d/tarvex.log".
  const std::size_t dot = path.rfind('.');
  const bool has_extension =
      dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
  std::string changed(has_extension ? path.substr(0, dot) : path);
  changed.append(extension);
  return changed;
}

FolderAndName SplitFolderPath(std::string_view path, PathStyle style) {
  std::size_t separator = std::string_view::npos;
  // Unlike LastSeparator, this counts "/" on Windows and never counts ":".
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsFolderSeparator(path[i - 1], style)) {
      separator = i - 1;
      break;
    }
  if (separator == std::string_view::npos) {
    // substr(0, 2) of a shorter path is shorter than two characters, which IsBareDrive rejects.
    // "C:v.ini" gives folder "C:" and name "v.ini".
    if (IsBareDrive(path.substr(0, 2), style))
      return {std::string(path.substr(0, 2)), std::string(path.substr(2))};
    // "." so that joining back gives "./name" or ".\name".
    return {".", std::string(path)};
  }
  const std::string_view folder = path.substr(0, separator);
  // An empty folder means the path began with its separator ("/v.ini"); a bare drive means
  // "C:\v.ini". Both keep the separator so the folder stays a root.
  const bool root = folder.empty() || IsBareDrive(folder, style);
  return {std::string(path.substr(0, root ? separator + 1 : separator)),
          std::string(path.substr(separator + 1))};
}

std::string JoinFolderPath(std::string_view folder, std::string_view name, PathStyle style) {
  std::string path(folder);
  // After "C:" no separator is added, since "C:\" would name the root and not the drive's current
  // folder.
  if (!folder.empty() && !IsFolderSeparator(folder.back(), style) && !IsBareDrive(folder, style))
    path += style == PathStyle::Windows ? '\\' : '/';
  return path.append(name);
}
