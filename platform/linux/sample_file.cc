// The sample account file on Linux: TARVEX_SAMPLE_FROM_TOOL is its path
// relative to the tool's install folder, as the install lays them out.
#include "platform/sample_file.h"

#include <filesystem>

#include "platform/parameters.h"
#include "platform/paths.h"

std::string SampleAccountFilePath() {
  const std::filesystem::path path =
      std::filesystem::path(DirectoryPart(ExecutablePath())) / TARVEX_SAMPLE_FROM_TOOL;
  return path.lexically_normal().string();
}
