// The bounded wait for a lock.
#include "platform/lock_wait.h"

#include <gtest/gtest.h>

namespace {

TEST(WaitForLock, TriesUntilTakenThenReturns) {
  int tries = 0;
  WaitForLock("x.lock", [&] { return ++tries == 5; }, 10 * 1000);
  EXPECT_EQ(tries, 5);
}

TEST(WaitForLock, AWaitOfZeroTriesOnce) {
  int tries = 0;
  WaitForLock("x.lock", [&] { return ++tries == 1; }, 0);
  EXPECT_EQ(tries, 1);
}

TEST(WaitForLock, GivingUpEndsTheRunNamingTheFile) {
  EXPECT_EXIT(WaitForLock("/srv/x.lock", [] { return false; }, 300),
              ::testing::ExitedWithCode(217),
              "tarvex: another run held the lock for over 300 ms: /srv/x\\.lock");
}

}  // namespace
