// Writing a whole buffer to a descriptor, for the POSIX bindings.
#pragma once

#include <string_view>

// Writes all of text to fd, riding through short writes and EINTR. Returns 0,
// or the errno of the failure.
int WriteAllToDescriptor(int fd, std::string_view text);
