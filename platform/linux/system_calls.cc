// The table of the system's calls, filled with the system's own.
#include "platform/linux/system_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Entries are positional, in PosixCalls' member order. Captureless lambdas convert to the members'
// plain function pointers and adapt calls whose declared type differs, such as open and openat,
// which POSIX declares with a trailing '...' for the mode.
constexpr PosixCalls kOriginal = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int dir_fd, const char* name, int flags, mode_t mode) {
      return ::openat(dir_fd, name, flags, mode);
    },
    ::close,
    [](int fd, struct stat* status) { return ::fstat(fd, status); },
    [](const char* path, struct stat* status) { return ::stat(path, status); },
    [](int dir_fd, const char* name, struct stat* status, int flags) {
      return ::fstatat(dir_fd, name, status, flags);
    },
    [](const char* path, char* target, std::size_t size) { return ::readlink(path, target, size); },
    [](const char* path, char* resolved) { return ::realpath(path, resolved); },
    ::flock,
    ::kill,
    ::getpid,
    ::geteuid,
    ::getegid,
    ::getgroups,
    ::getpwuid,
    ::fdopendir,
    ::readdir,
    ::closedir,
    ::unlink,
    ::unlinkat,
    [](int fd, void* buffer, std::size_t size, off_t offset) {
      return ::pread(fd, buffer, size, offset);
    },
    [](int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); },
    [](int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); },
    ::copy_file_range,
    ::posix_fadvise,
    ::flistxattr,
    ::fgetxattr,
    ::fsetxattr,
    ::fremovexattr,
    ::faccessat,
    ::fchown,
    ::fchmod,
    ::fsync,
    ::ftruncate,
    [](int from_dir, const char* from, int to_dir, const char* to) {
      return ::renameat(from_dir, from, to_dir, to);
    },
    ::exit,
};

}  // namespace

// A copy of kOriginal that tests may overwrite entry by entry; kOriginal is const, so
// OriginalPosixCalls still hands back the system's own calls to restore from.
PosixCalls system_calls = kOriginal;

// A reference to the constant table, never to system_calls.
const PosixCalls& OriginalPosixCalls() { return kOriginal; }
