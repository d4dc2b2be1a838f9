// Where the sample account file that ships with the tool is.
#pragma once

#include <string>

// The full path the installed sample account file has, found from the
// executable's folder: under the documentation folder of the Linux install
// (PREFIX/share/doc/tarvex/examples/vellum.ini beside PREFIX/lib/tarvex/),
// sample\vellum.ini beside the tool on Windows. Whether it is there is the
// caller's question.
std::string SampleAccountFilePath();
