// The account file's whole-program cases: reading its section headers.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tool_fixture.h"

class StoreTest : public ToolTest {
 protected:
  // The section headers of the file, in file order.
  std::vector<std::string> Headers() const {
    std::vector<std::string> headers;
    const std::string text = ReadFile("vellum.ini");
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string line = text.substr(start, end - start);
      if (!line.empty() && line.front() == '[') headers.push_back(line.substr(0, line.find(']') + 1));
      start = end + 1;
    }
    return headers;
  }
};
