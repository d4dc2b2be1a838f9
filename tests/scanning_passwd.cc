// A stand-in for the password library that looks for copies of the password
// the tool leaves in its memory. MakePassword returns "{SCAN}" and arranges
// that, when the process exits, every writable mapping of the process is
// searched for the plain password's last eight bytes (a freed copy has
// lost its first bytes to the allocator's bookkeeping); the number of
// copies found is written to "password-copies" in the current directory. The library keeps the
// password only masked, and unmasks it for the search into a mapping of its
// own that the search skips. Built without the sanitizers.
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "passwd/passwd.h"

namespace {

constexpr unsigned char kMask = 0xa5;
constexpr std::size_t kMaxPassword = 512;
constexpr std::size_t kTail = 8;
// Larger mappings are the sanitizers' reserved shadow memory, never data.
constexpr std::uintptr_t kLargestScanned = std::uintptr_t{64} << 20;

unsigned char masked[kMaxPassword];
std::size_t masked_length = 0;

// The text of /proc/self/maps; read with plain system calls, so that the
// search itself makes no copy of anything.
char maps[1 << 20];

std::size_t ReadMaps() {
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t have = 0;
  for (;;) {
    const ssize_t got = read(fd, maps + have, sizeof maps - 1 - have);
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  close(fd);
  maps[have] = '\0';
  return have;
}

// A plain loop rather than memmem, which a sanitizer would check: the
// search reads freed memory and stack red zones on purpose.
long CopiesIn(const unsigned char* memory, std::size_t size, const unsigned char* needle,
              std::size_t length) {
  long copies = 0;
  for (std::size_t at = 0; at + length <= size; ++at) {
    std::size_t same = 0;
    while (same < length && memory[at + same] == needle[same]) ++same;
    if (same == length) ++copies;
  }
  return copies;
}

void CountCopies() {
  if (masked_length == 0) return;
  void* page = mmap(nullptr, kMaxPassword, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                    -1, 0);
  if (page == MAP_FAILED) return;
  auto* plain = static_cast<unsigned char*>(page);
  for (std::size_t i = 0; i < masked_length; ++i) plain[i] = masked[i] ^ kMask;
  const auto skip_from = reinterpret_cast<std::uintptr_t>(page);

  const std::size_t tail = masked_length < kTail ? masked_length : kTail;
  const unsigned char* needle = plain + masked_length - tail;
  long copies = 0;
  ReadMaps();
  for (char* line = maps; *line != '\0';) {
    char* next = strchr(line, '\n');
    if (next != nullptr) *next = '\0';
    unsigned long start = 0;
    unsigned long end = 0;
    char permissions[5] = {};
    if (sscanf(line, "%lx-%lx %4s", &start, &end, permissions) == 3 && permissions[0] == 'r' &&
        permissions[1] == 'w' && start != skip_from && end - start <= kLargestScanned) {
      copies += CopiesIn(reinterpret_cast<const unsigned char*>(start), end - start, needle, tail);
    }
    if (next == nullptr) break;
    line = next + 1;
  }
  memset(plain, 0, kMaxPassword);

  char report[32];
  const int length = snprintf(report, sizeof report, "%ld\n", copies);
  const int fd = open("password-copies", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    if (write(fd, report, static_cast<std::size_t>(length)) < 0) {
    }
    close(fd);
  }
}

}  // namespace

extern "C" const char* MakePassword(const char* plain) {
  masked_length = 0;
  while (plain[masked_length] != '\0' && masked_length < kMaxPassword) {
    masked[masked_length] = static_cast<unsigned char>(plain[masked_length]) ^ kMask;
    ++masked_length;
  }
  std::atexit(CountCopies);
  return "{SCAN}";
}
