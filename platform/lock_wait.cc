// The bounded wait for a lock; the same on every system.
#include "platform/lock_wait.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/runtime_error.h"

void WaitForLock(std::string_view path, const std::function<bool()>& try_take,
                 int wait_milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(wait_milliseconds);
  auto pause = std::chrono::milliseconds(1);
  while (!try_take()) {
    const auto now = Clock::now();
    if (now >= deadline) {
      const std::string waited = wait_milliseconds % 1000 == 0
                                     ? std::to_string(wait_milliseconds / 1000) + " seconds"
                                     : std::to_string(wait_milliseconds) + " ms";
      RuntimeError("another run held the lock for over " + waited + ":", path, 0);
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}
