// A stand-in for the password library that looks for copies of the password
// the tool leaves in its memory. MakePassword returns "{SCAN}". It searches
// every writable mapping of the process for the plain password's last eight
// bytes (a freed copy has lost its first bytes to the allocator's
// bookkeeping) twice: while it runs, for copies other than the one it was
// handed (working copies the tool made, wiped later or not), and when the
// process exits, for any copy at all. The sum is written to
// "password-copies" in the current directory. The library keeps the
// password only masked, and unmasks it for the exit search into a mapping
// of its own that the search skips.
//
// A test may also name texts that must not be anywhere in the tool's memory
// (but in the password it is handed) at each call, and anywhere at the exit (a batch's raw text, a word of it, a held
// "-s" password at a refusal, when MakePassword is never called): the
// file "scan-for" in the current directory, read when the library is
// loaded, holds them separated by NUL bytes. Every copy of them found, at
// each call and at the exit, is added up in "text-copies". Built without
// the sanitizers.
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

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

// The writable mappings to search, found before the password is unmasked:
// the search itself calls nothing once the password is in the clear, so no
// call (the loader binding a function on its first call saves every
// register on the stack) can leave a copy of its own for the search to find.
struct Range {
  std::uintptr_t start;
  std::uintptr_t end;
};
Range ranges[8192];
std::size_t range_count = 0;

void FindWritableMappings(std::uintptr_t skip_from) {
  ReadMaps();
  range_count = 0;
  for (char* line = maps; *line != '\0' && range_count < std::size(ranges);) {
    char* next = strchr(line, '\n');
    if (next != nullptr) *next = '\0';
    unsigned long start = 0;
    unsigned long end = 0;
    char permissions[5] = {};
    if (sscanf(line, "%lx-%lx %4s", &start, &end, permissions) == 3 && permissions[0] == 'r' &&
        permissions[1] == 'w' && start != skip_from && end - start <= kLargestScanned)
      ranges[range_count++] = {start, end};
    if (next == nullptr) break;
    line = next + 1;
  }
}

// A plain loop rather than memmem, which a sanitizer would check: the
// search reads freed memory and stack red zones on purpose. The needle is
// read a byte at a time (volatile), so that no register ever holds more
// than one byte of it.
// A copy at skip (the buffer handed to MakePassword) is not counted.
long CopiesIn(const unsigned char* memory, std::size_t size, const volatile unsigned char* needle,
              std::size_t length, const void* skip) {
  long copies = 0;
  for (std::size_t at = 0; at + length <= size; ++at) {
    std::size_t same = 0;
    while (same < length && memory[at + same] == needle[same]) ++same;
    if (same == length && memory + at != needle && memory + at != skip) ++copies;
  }
  return copies;
}

long CopiesInWritableMappings(const volatile unsigned char* needle, std::size_t length,
                              const void* skip = nullptr) {
  long copies = 0;
  for (std::size_t i = 0; i < range_count; ++i)
    copies += CopiesIn(reinterpret_cast<const unsigned char*>(ranges[i].start),
                       ranges[i].end - ranges[i].start, needle, length, skip);
  return copies;
}

// The texts of "scan-for", masked; their lengths and how many there are.
constexpr std::size_t kMaxTexts = 8;
unsigned char texts_masked[kMaxTexts][kMaxPassword];
std::size_t text_lengths[kMaxTexts];
std::size_t text_count = 0;
long text_copies = 0;

// Adds the copies of every text of "scan-for" in the writable mappings
// found last, but one at handed (the password MakePassword was handed);
// page is a mapping of the library's own, skipped by the search, to unmask
// each text into.
void CountTextCopies(volatile unsigned char* page, const void* handed = nullptr) {
  for (std::size_t t = 0; t < text_count; ++t) {
    for (std::size_t i = 0; i < text_lengths[t]; ++i) page[i] = texts_masked[t][i] ^ kMask;
    text_copies += CopiesInWritableMappings(page, text_lengths[t], handed);
    for (std::size_t i = 0; i < kMaxPassword; ++i) page[i] = 0;
  }
}

void WriteCount(const char* name, long count) {
  char report[32];
  const int length = snprintf(report, sizeof report, "%ld\n", count);
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    if (write(fd, report, static_cast<std::size_t>(length)) < 0) {
    }
    close(fd);
  }
}

// Copies other than the one handed to MakePassword, found while it runs:
// working copies the tool made before the call, whether or not it would
// have wiped them later.
long copies_at_call = 0;

void CountCopies() {
  if (masked_length == 0 && text_count == 0) return;
  void* page = mmap(nullptr, kMaxPassword, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                    -1, 0);
  if (page == MAP_FAILED) return;
  FindWritableMappings(reinterpret_cast<std::uintptr_t>(page));
  if (text_count > 0) {
    CountTextCopies(static_cast<unsigned char*>(page));
    WriteCount("text-copies", text_copies);
  }
  if (masked_length == 0) return;

  // Unmasked a byte at a time, for the same reason.
  volatile unsigned char* plain = static_cast<unsigned char*>(page);
  for (std::size_t i = 0; i < masked_length; ++i) plain[i] = masked[i] ^ kMask;
  const std::size_t tail = masked_length < kTail ? masked_length : kTail;
  const volatile unsigned char* needle = plain + masked_length - tail;
  const long copies = copies_at_call + CopiesInWritableMappings(needle, tail);
  for (std::size_t i = 0; i < kMaxPassword; ++i) plain[i] = 0;
  WriteCount("password-copies", copies);
}

bool exit_search_set = false;

void SearchAtExit() {
  if (!exit_search_set) std::atexit(CountCopies);
  exit_search_set = true;
}

// Reads "scan-for" straight into the masked store and masks it there.
[[gnu::constructor]] void ReadTextsToScanFor() {
  const int fd = open("scan-for", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  static unsigned char all[kMaxTexts * kMaxPassword];
  std::size_t have = 0;
  for (;;) {
    const ssize_t got = read(fd, all + have, sizeof all - have);
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  close(fd);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= have && text_count < kMaxTexts; ++i) {
    if (i < have && all[i] != '\0') continue;
    const std::size_t length = i - start < kMaxPassword ? i - start : kMaxPassword;
    for (std::size_t k = 0; k < length; ++k) texts_masked[text_count][k] = all[start + k] ^ kMask;
    if (length > 0) text_lengths[text_count++] = length;
    start = i + 1;
  }
  for (std::size_t i = 0; i < have; ++i) all[i] = 0;
  if (text_count > 0) SearchAtExit();
}

}  // namespace

extern "C" const char* MakePassword(const char* plain) {
  std::size_t length = 0;
  while (plain[length] != '\0' && length < kMaxPassword) ++length;
  if (length > 0) {
    FindWritableMappings(0);
    const std::size_t tail = length < kTail ? length : kTail;
    copies_at_call = CopiesInWritableMappings(
        reinterpret_cast<const volatile unsigned char*>(plain + length - tail), tail);
  }
  if (text_count > 0) {
    void* page = mmap(nullptr, kMaxPassword, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) {
      FindWritableMappings(reinterpret_cast<std::uintptr_t>(page));
      CountTextCopies(static_cast<unsigned char*>(page), plain);
      munmap(page, kMaxPassword);
    }
  }
  // Read a byte at a time, so that no register that a later call may save
  // on the stack holds the password.
  const volatile char* source = plain;
  masked_length = 0;
  while (masked_length < length) {
    masked[masked_length] = static_cast<unsigned char>(source[masked_length] ^ kMask);
    ++masked_length;
  }
  SearchAtExit();
  return "{SCAN}";
}
