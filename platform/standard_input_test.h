// Standard input read from a file, or closed, for the cases of the password input that
// every system runs; each system's folder implements it.
#pragma once

#include <cstdint>
#include <string>

// For the life of the object, standard input reads a new temporary file
// holding the given bytes; Consumed tells how far it has been read.
class StandardInputFromFile {
 public:
  explicit StandardInputFromFile(const std::string& bytes);
  ~StandardInputFromFile();
  StandardInputFromFile(const StandardInputFromFile&) = delete;
  StandardInputFromFile& operator=(const StandardInputFromFile&) = delete;

  // The file's offset: how many bytes have been read from it.
  std::int64_t Consumed() const;

 private:
  std::intptr_t file_ = -1;   // the file (a descriptor, or a handle)
  std::intptr_t saved_ = -1;  // standard input as it was
};

// For the life of the object, the process has no standard input: its
// descriptor is closed (on Windows: its handle is none).
class NoStandardInput {
 public:
  NoStandardInput();
  ~NoStandardInput();
  NoStandardInput(const NoStandardInput&) = delete;
  NoStandardInput& operator=(const NoStandardInput&) = delete;

 private:
  std::intptr_t saved_ = -1;  // standard input as it was
};
