// Standard input read from a file, or none, on Windows: the process's
// standard input handle is set to the file or to none, the previous one kept
// aside. The file is removed when its handle is closed.
#include "platform/standard_input_test.h"

#include <gtest/gtest.h>
#include <windows.h>

StandardInputFromFile::StandardInputFromFile(const std::string& bytes) {
  char folder[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length > MAX_PATH || GetTempFileNameA(folder, "tvx", 0, path) == 0) {
    ADD_FAILURE() << "cannot name a temporary file";
    return;
  }
  const HANDLE file =
      CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE |
                  FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "cannot make " << path;
    return;
  }
  DWORD written = 0;
  if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size())
    ADD_FAILURE() << "cannot write the input";
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  file_ = reinterpret_cast<std::intptr_t>(file);
  saved_ = reinterpret_cast<std::intptr_t>(GetStdHandle(STD_INPUT_HANDLE));
  SetStdHandle(STD_INPUT_HANDLE, file);
}

StandardInputFromFile::~StandardInputFromFile() {
  if (file_ == -1) return;
  SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(saved_));
  CloseHandle(reinterpret_cast<HANDLE>(file_));
}

std::int64_t StandardInputFromFile::Consumed() const {
  LARGE_INTEGER position{};
  LARGE_INTEGER none{};
  SetFilePointerEx(reinterpret_cast<HANDLE>(file_), none, &position, FILE_CURRENT);
  return position.QuadPart;
}

NoStandardInput::NoStandardInput() {
  saved_ = reinterpret_cast<std::intptr_t>(GetStdHandle(STD_INPUT_HANDLE));
  SetStdHandle(STD_INPUT_HANDLE, nullptr);
}

NoStandardInput::~NoStandardInput() {
  SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(saved_));
}
