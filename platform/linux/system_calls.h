// Every call on the system that the store, the log, the console, the batch
// reader and the run-time error path make on POSIX, reached through one table of function
// pointers. The table starts out holding the system's own calls; a test
// replaces entries one by one (platform/fault_injection.h) to make a call
// fail, or report something else, in-process.
#pragma once

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

struct PosixCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int dir_fd, const char* name, int flags, mode_t mode);
  int (*close)(int fd);
  int (*fstat)(int fd, struct stat* status);
  int (*stat)(const char* path, struct stat* status);
  int (*fstatat)(int dir_fd, const char* name, struct stat* status, int flags);
  ssize_t (*readlink)(const char* path, char* target, std::size_t size);
  char* (*realpath)(const char* path, char* resolved);
  int (*flock)(int fd, int operation);
  int (*kill)(pid_t process, int signal);
  pid_t (*getpid)();
  uid_t (*geteuid)();
  gid_t (*getegid)();
  int (*getgroups)(int size, gid_t* groups);
  passwd* (*getpwuid)(uid_t user);
  DIR* (*fdopendir)(int fd);
  dirent* (*readdir)(DIR* folder);
  int (*closedir)(DIR* folder);
  int (*unlink)(const char* path);
  int (*unlinkat)(int dir_fd, const char* name, int flags);
  ssize_t (*pread)(int fd, void* buffer, std::size_t size, off_t offset);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*write)(int fd, const void* buffer, std::size_t size);
  ssize_t (*copy_file_range)(int in, off_t* in_offset, int out, off_t* out_offset, std::size_t size,
                             unsigned flags);
  int (*posix_fadvise)(int fd, off_t offset, off_t size, int advice);
  ssize_t (*flistxattr)(int fd, char* names, std::size_t size);
  ssize_t (*fgetxattr)(int fd, const char* name, void* value, std::size_t size);
  int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size, int flags);
  int (*fremovexattr)(int fd, const char* name);
  int (*faccessat)(int dir_fd, const char* name, int mode, int flags);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fchmod)(int fd, mode_t mode);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t size);
  int (*renameat)(int from_dir, const char* from, int to_dir, const char* to);
  // Ends the process; a test's replacement may return by throwing.
  void (*exit)(int status);
};

// The table every binding calls through.
extern PosixCalls system_calls;

// The system's own calls, as the table starts out.
const PosixCalls& OriginalPosixCalls();
