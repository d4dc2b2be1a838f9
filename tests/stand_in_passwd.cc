// A stand-in for the password library, with the same export, that some
// whole-program cases put in the real one's place. Each call appends the
// plain password and a line feed to "make-password-calls" in the current
// directory. It returns null for "fail", an empty text for "empty", a text
// with a line break for "break", and "{SI}" + the plain password otherwise.
// For "append" it first appends a comment line to "vellum.ini" in the
// current directory, in place, as a program that ignores the lock would.
// For "slow" it takes 0.6 seconds, so that a batch of a few runs long, and
// 0.3 seconds for "brief".
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "passwd/passwd.h"

extern "C" const char* MakePassword(const char* plain) {
  if (std::FILE* calls = std::fopen("make-password-calls", "ab")) {
    std::fputs(plain, calls);
    std::fputc('\n', calls);
    std::fclose(calls);
  }
  static std::string returned;
  const std::string given(plain);
  if (given == "append") {
    if (std::FILE* file = std::fopen("vellum.ini", "ab")) {
      std::fputs("; written in place\r\n", file);
      std::fclose(file);
    }
  }
  if (given == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(600));
  if (given == "brief") std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (given == "fail") return nullptr;
  if (given == "empty") return "";
  if (given == "break") return "x\r\n[USER=admin]";
  returned = "{SI}" + given;
  return returned.c_str();
}
