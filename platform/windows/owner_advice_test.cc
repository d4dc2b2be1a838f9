// Whom to run as, on Windows.
#include "platform/windows/owner_advice.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A file of one's own, or a run with every right, needs no advice; a path
// that does not exist is judged by its nearest folder, never by nothing.
TEST(WindowsOwnerAdvice, NoneForWhatTheRunMayAlreadyChange) {
  char folder[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
  const std::string missing = std::string(folder) + "tarvex-no-such\\folder\\vellum.ini";
  EXPECT_EQ(RunAsOwnerAdvice(folder), "");
  EXPECT_EQ(RunAsOwnerAdvice(missing, missing), "");
}

}  // namespace
