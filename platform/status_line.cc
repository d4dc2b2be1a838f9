// The status line on standard error: what is shown, and how it is cleared.
#include "platform/status_line.h"

#include <algorithm>

#include "platform/batch_source.h"

namespace {

// The width of the status line shown; 0 when none is.
std::size_t shown_width = 0;

}  // namespace

void ShowStatusLine(std::string_view text) {
  std::string bytes = "\r";
  bytes.append(text);
  // A shorter text covers what is left of the longer one before it.
  if (text.size() < shown_width) bytes.append(shown_width - text.size(), ' ');
  WriteErrorText(bytes);
  shown_width = std::max(shown_width, text.size());
}

void ClearStatusLine() {
  const std::string clearing = TakeStatusLineClearing();
  if (!clearing.empty()) WriteErrorText(clearing);
}

std::string TakeStatusLineClearing() {
  if (shown_width == 0) return "";
  std::string clearing(shown_width + 2, ' ');
  clearing.front() = '\r';
  clearing.back() = '\r';
  shown_width = 0;
  return clearing;
}
