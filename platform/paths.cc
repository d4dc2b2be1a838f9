// Path text rules; the same on every system, for every style.
#include "platform/paths.h"

namespace {

// Index of the last directory separator, or npos.
std::size_t LastSeparator(std::string_view path, PathStyle style) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsDirectorySeparator(path[i - 1], style)) return i - 1;
  return std::string_view::npos;
}

}  // namespace

bool IsDirectorySeparator(char c, PathStyle style) {
  return style == PathStyle::Windows ? c == '\\' || c == ':' : c == '/';
}

std::string DirectoryPart(std::string_view path, PathStyle style) {
  const std::size_t separator = LastSeparator(path, style);
  return separator == std::string_view::npos ? std::string()
                                             : std::string(path.substr(0, separator + 1));
}

std::string ChangeExtension(std::string_view path, std::string_view extension, PathStyle style) {
  const std::size_t separator = LastSeparator(path, style);
  const std::size_t dot = path.rfind('.');
  const bool has_extension =
      dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
  std::string changed(has_extension ? path.substr(0, dot) : path);
  changed.append(extension);
  return changed;
}
