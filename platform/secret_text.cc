// Text that may hold passwords; the same on every system.
#include "platform/secret_text.h"

#include <algorithm>

#include "platform/password_input.h"
#include "platform/secret_memory.h"

[[gnu::noinline]] void WipeStackBelow() {
  // noinline gives this array a frame of its own below the caller's, instead of being merged into
  // it.
  char stack[16 * 1024];
  WipeSecret(stack, sizeof stack);
}

void AppendWithoutCopiesLeft(std::string& bytes, std::string_view more) {
  if (bytes.size() + more.size() > bytes.capacity()) {
    std::string grown;
    // The new size is at least doubled: capacity 15 with 20 bytes needed reserves 30.
    grown.reserve(std::max(2 * bytes.capacity(), bytes.size() + more.size()));
    grown.append(bytes);
    // The old buffer is wiped before the swap, so when grown is destroyed the memory it frees
    // holds only zeros.
    WipeSecret(bytes.data(), bytes.size());
    bytes.swap(grown);
  }
  bytes.append(more);
}
