// Turning a Windows short date picture into the picture of RegionalSettings.
#pragma once

#include <string>
#include <string_view>

// The picture that writes a date as the Windows one does. d, dd, ddd, dddd
// and the M and y runs keep their meaning (M becomes m); the era (g, gg) is
// left out; text in single quotes ('' stands for one quote) and every other
// character stand for themselves, so each is quoted where the settings'
// picture would read it as a field or as the date separator.
std::string DatePictureFromWindows(std::string_view windows_picture);
