// The password library's system calls on Windows: BCrypt's random number
// generator and SHA-512 (under the SHA-512-crypt algorithm), and
// SecureZeroMemory.
#include "passwd/passwd_system.h"

// windows.h first: bcrypt.h needs its types.
#include <windows.h>

#include <bcrypt.h>

#include <climits>
#include <memory>

#include "passwd/sha512_crypt.h"

namespace {

// BCrypt takes sizes as ULONG; larger buffers go in pieces.
constexpr std::size_t kLargestPiece = ULONG_MAX;

// SHA-512 through BCrypt's hash object. The object, which holds the state of
// the bytes hashed so far, lives in memory of ours, so that it is wiped.
class BCryptSha512 final : public Sha512 {
 public:
  BCryptSha512() {
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA512_ALGORITHM,
                                                    nullptr, 0))) {
      algorithm_ = nullptr;
      return;
    }
    DWORD object_size = 0;
    ULONG written = 0;
    if (!BCRYPT_SUCCESS(BCryptGetProperty(algorithm_, BCRYPT_OBJECT_LENGTH,
                                          reinterpret_cast<PUCHAR>(&object_size),
                                          sizeof object_size, &written, 0)) ||
        written != sizeof object_size)
      return;
    object_size_ = object_size;
    object_ = std::make_unique<unsigned char[]>(object_size_);
  }

  ~BCryptSha512() override {
    DestroyHash();
    if (object_ != nullptr) SecureZeroMemory(object_.get(), object_size_);
    if (algorithm_ != nullptr) BCryptCloseAlgorithmProvider(algorithm_, 0);
  }

  BCryptSha512(const BCryptSha512&) = delete;
  BCryptSha512& operator=(const BCryptSha512&) = delete;

  bool Ready() const { return object_ != nullptr; }

  void Start() override {
    DestroyHash();
    failed_ = !BCRYPT_SUCCESS(BCryptCreateHash(algorithm_, &hash_, object_.get(), object_size_,
                                               nullptr, 0, 0));
    if (failed_) hash_ = nullptr;
  }

  void Add(const unsigned char* bytes, std::size_t size) override {
    while (!failed_ && size > 0) {
      const ULONG piece = static_cast<ULONG>(size < kLargestPiece ? size : kLargestPiece);
      failed_ = !BCRYPT_SUCCESS(BCryptHashData(hash_, const_cast<PUCHAR>(bytes), piece, 0));
      bytes += piece;
      size -= piece;
    }
  }

  bool Finish(unsigned char* digest) override {
    if (!failed_)
      failed_ = !BCRYPT_SUCCESS(BCryptFinishHash(hash_, digest, kDigestSize, 0));
    DestroyHash();
    return !failed_;
  }

 private:
  void DestroyHash() {
    if (hash_ != nullptr) BCryptDestroyHash(hash_);
    hash_ = nullptr;
  }

  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
  std::unique_ptr<unsigned char[]> object_;
  ULONG object_size_ = 0;
  bool failed_ = true;
};

}  // namespace

bool DrawRandomBytes(unsigned char* buffer, std::size_t size) {
  while (size > 0) {
    const ULONG piece = static_cast<ULONG>(size < kLargestPiece ? size : kLargestPiece);
    if (!BCRYPT_SUCCESS(
            BCryptGenRandom(nullptr, buffer, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
      return false;
    buffer += piece;
    size -= piece;
  }
  return true;
}

bool HashPassword(const char* plain, const char* setting, char* output,
                  std::size_t output_size) {
  if (output_size > 0) output[0] = '\0';
  BCryptSha512 hash;
  if (!hash.Ready()) return false;
  return Sha512Crypt(plain, setting, hash, output, output_size);
}

void WipeMemory(void* memory, std::size_t size) { SecureZeroMemory(memory, size); }
