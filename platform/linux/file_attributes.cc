// The account file's extended attributes on POSIX (its access control list
// among them), read from the file and given to its replacement.
#include <errno.h>
#include <sys/xattr.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/account_file_handle.h"
#include "platform/linux/system_calls.h"
#include "platform/runtime_error.h"

namespace {

// The names of the extended attributes of fd the process can see (the
// access control list among them); none where the file system has none.
std::vector<std::string> AttributeNames(int fd, const std::string& path) {
  for (;;) {
    const ssize_t size = system_calls.flistxattr(fd, nullptr, 0);
    if (size < 0 && errno == ENOTSUP) return {};
    if (size < 0) EndWithRuntimeError("cannot list the attributes of", path, errno);
    if (size == 0) return {};
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = system_calls.flistxattr(fd, names.data(), names.size());
    if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (got < 0) EndWithRuntimeError("cannot list the attributes of", path, errno);
    std::vector<std::string> list;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const std::size_t end = names.find('\0', at);
      list.push_back(names.substr(at, end - at));
      at = end + 1;
    }
    return list;
  }
}

// The value of one attribute; nothing when it is gone.
std::optional<std::string> AttributeValue(int fd, const std::string& name, const std::string& path) {
  for (;;) {
    const ssize_t size = system_calls.fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0 && errno == ENODATA) return std::nullopt;
    if (size < 0) EndWithRuntimeError("cannot read the attribute " + name + " of", path, errno);
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = system_calls.fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0 && errno == ENODATA) return std::nullopt;
    if (got < 0) EndWithRuntimeError("cannot read the attribute " + name + " of", path, errno);
    value.resize(static_cast<std::size_t>(got));
    return value;
  }
}

}  // namespace

void ReadAttributes(const AccountFileHandle& file) {
  for (const std::string& name : AttributeNames(file.fd, file.path))
    AttributeValue(file.fd, name, file.path);
}

void CopyAttributes(AccountFileHandle& file) {
  const std::vector<std::string> names = AttributeNames(file.fd, file.path);
  for (const std::string& name : AttributeNames(file.new_fd, file.new_path)) {
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    if (system_calls.fremovexattr(file.new_fd, name.c_str()) != 0 && errno != ENODATA)
      EndWithRuntimeError("cannot remove the attribute " + name + " from", file.new_path, errno);
  }
  for (const std::string& name : names) {
    const std::optional<std::string> value = AttributeValue(file.fd, name, file.path);
    if (!value || AttributeValue(file.new_fd, name, file.new_path) == value) continue;
    if (system_calls.fsetxattr(file.new_fd, name.c_str(), value->data(), value->size(), 0) != 0)
      EndWithRuntimeError("cannot give the attribute " + name + " of " + file.path + " to", file.new_path,
                   errno);
  }
}
