// The password library's system calls on POSIX: getrandom (or /dev/urandom
// where the kernel lacks it), libcrypt's crypt_rn, and explicit_bzero.
#include "passwd/passwd_system.h"

#include "passwd/linux/libcrypt_hash.h"

#include <crypt.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/random.h>
#include <unistd.h>

#include <memory>

namespace {

bool ReadUrandom(unsigned char* buffer, std::size_t size) {
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = read(fd, buffer + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  return done == size;
}

}  // namespace

bool DrawRandomBytes(unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = getrandom(buffer + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSYS) return ReadUrandom(buffer, size);
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool HashPasswordIn(crypt_data& working, const char* plain, const char* setting, char* output,
                    std::size_t output_size) {
  output[0] = '\0';
  bool made = false;
  const char* hash = crypt_rn(plain, setting, &working, static_cast<int>(sizeof working));
  // libcrypt reports some failures as a text starting with "*" instead of
  // a null pointer.
  if (hash != nullptr && hash[0] != '*') {
    const std::size_t length = strlen(hash);
    if (length < output_size) {
      memcpy(output, hash, length + 1);
      made = true;
    }
  }
  explicit_bzero(&working, sizeof working);
  return made;
}

bool HashPassword(const char* plain, const char* setting, char* output,
                  std::size_t output_size) {
  // crypt_data holds the hash's working copies of the password; it is large
  // (over 32 KiB), so it lives on the heap.
  auto working = std::make_unique<crypt_data>();
  return HashPasswordIn(*working, plain, setting, output, output_size);
}

void WipeMemory(void* memory, std::size_t size) { explicit_bzero(memory, size); }
