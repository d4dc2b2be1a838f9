// A plain SHA-512 (FIPS 180-4) for the tests only: it lets the
// SHA-512-crypt algorithm be checked on every system, under the sanitizers
// too, against the system's own hash.
#pragma once

#include <cstddef>
#include <cstdint>

#include "passwd/sha512_crypt.h"

class ReferenceSha512 final : public Sha512 {
 public:
  void Start() override;
  void Add(const unsigned char* bytes, std::size_t size) override;
  bool Finish(unsigned char* digest) override;

 private:
  void Compress(const unsigned char* block);

  static constexpr std::size_t kBlockSize = 128;
  std::uint64_t state_[8] = {};
  unsigned char block_[kBlockSize] = {};
  std::size_t used_ = 0;        // bytes waiting in block_
  std::uint64_t total_ = 0;     // bytes added since Start
};
