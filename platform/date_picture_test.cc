// Windows short date pictures in the settings' own picture language.
#include "platform/date_picture.h"

#include <gtest/gtest.h>

namespace {

// Traced by hand, "d'''M" goes like this: the first quote opens text, the doubled quote becomes a
// single quote wrapped in double quotes, and the M inside the quotes stays a literal 'M' rather
// than a month field.
TEST(DatePictureFromWindows, KeepsFieldsAndQuotesWhatStandsForItself) {
  const struct {
    const char* label;
    const char* windows;
    const char* picture;
  } cases[] = {
      {"United States", "M/d/yyyy", "m'/'d'/'yyyy"},
      {"two-digit year", "M/d/yy", "m'/'d'/'yy"},
      {"German", "dd.MM.yyyy", "dd.mm.yyyy"},
      {"ISO", "yyyy-MM-dd", "yyyy-mm-dd"},
      {"names", "dddd, MMMM d, yyyy", "dddd, mmmm d, yyyy"},
      {"quoted text", "yyyy'\xe5\xb9\xb4'M'\xe6\x9c\x88'd'\xe6\x97\xa5'",
       "yyyy\xe5\xb9\xb4m\xe6\x9c\x88" "d\xe6\x97\xa5"},
      {"quoted letters", "d 'de' MMMM 'de' yyyy", "d 'd'e mmmm 'd'e yyyy"},
      {"quote in quotes", "d'''M", "d\"'\"'M'"},
      {"double quote", "d\"M", "d'\"'m"},
      {"open quote", "d 'y", "d 'y'"},
      {"era left out", "gg yyyy/M/d", " yyyy'/'m'/'d"},
      {"stray letters", "dd/MM/yyyy Y", "dd'/'mm'/'yyyy 'Y'"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // An unclosed quote runs to the end of the picture, and gg is dropped while the space after it
    // stays in place.
    EXPECT_EQ(DatePictureFromWindows(c.windows), c.picture);
  }
}

}  // namespace
