// Path text on POSIX: "/" separates directories; "\" and ":" are ordinary.
#include "platform/paths.h"

// Only "/" separates here; "\" and ":" are ordinary characters.
std::string DirectoryPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ChangeExtension(std::string_view path, std::string_view extension) {
  const std::size_t slash = path.rfind('/');
  // The dot counts only after the last slash: "/opt/t.d/tarvex" has its slash at 8 and its dot at
  // 6, so ".log" is appended.
  const std::size_t dot = path.rfind('.');
  const bool has_extension =
      dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  std::string changed(has_extension ? path.substr(0, dot) : path);
  changed.append(extension);
  return changed;
}
