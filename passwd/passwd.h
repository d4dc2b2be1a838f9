// The password library's one export. It has C linkage and a plain C
// signature, so that a site can put its own library with the same export in
// the place of this one.
#pragma once

extern "C" {

// Encodes the NUL-terminated plain password. Returns the encoded password,
// NUL-terminated, in storage owned by the library that stays valid until the
// next call on the same thread; the caller never frees or writes through it.
// Returns null on any failure (no random source, the hash cannot be made).
const char* MakePassword(const char* plain);

}
