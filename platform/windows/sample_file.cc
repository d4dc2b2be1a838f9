// The sample account file on Windows: the zip puts it in a folder of its
// own beside the tool.
#include "platform/sample_file.h"

#include "platform/parameters.h"
#include "platform/paths.h"

std::string SampleAccountFilePath() {
  return DirectoryPart(ExecutablePath()) + "sample\\vellum.ini";
}
