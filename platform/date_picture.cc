// Turning a Windows short date picture into the picture of RegionalSettings.
#include "platform/date_picture.h"

namespace {

// Appends text that stands for itself, quoting what the settings' picture
// would otherwise read as a field, a separator or a quote.
void AppendLiteral(std::string& picture, char c) {
  switch (c) {
    case '\'': picture.append("\"'\""); break;
    case '"': picture.append("'\"'"); break;
    case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y': case '/':
      picture.append("'").append(1, c).append("'");
      break;
    default: picture += c;
  }
}

}  // namespace

std::string DatePictureFromWindows(std::string_view windows_picture) {
  std::string picture;
  std::size_t at = 0;
  while (at < windows_picture.size()) {
    const char c = windows_picture[at];
    std::size_t run = 1;
    while (at + run < windows_picture.size() && windows_picture[at + run] == c) ++run;
    if (c == 'd' || c == 'y') {
      picture.append(run, c);
    } else if (c == 'M') {
      picture.append(run, 'm');
    } else if (c == 'g') {
      // The era has no place in the settings' picture.
    } else if (c == '\'') {
      // Quoted text, up to the closing quote; '' inside stands for one quote.
      run = 1;
      while (at + run < windows_picture.size()) {
        const char q = windows_picture[at + run];
        if (q == '\'' && at + run + 1 < windows_picture.size() &&
            windows_picture[at + run + 1] == '\'') {
          AppendLiteral(picture, '\'');
          run += 2;
        } else if (q == '\'') {
          ++run;
          break;
        } else {
          AppendLiteral(picture, q);
          ++run;
        }
      }
    } else {
      for (std::size_t i = 0; i < run; ++i) AppendLiteral(picture, c);
    }
    at += run;
  }
  return picture;
}
