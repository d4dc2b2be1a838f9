// What the password library takes from the system: random bytes, the hash,
// and wiping memory. Implemented once per platform, in the platform's folder.
#pragma once

#include <cstddef>

// Fills the buffer with bytes from the system's random source. Returns
// false when the source cannot give them all.
bool DrawRandomBytes(unsigned char* buffer, std::size_t size);

// Hashes the plain password with the setting ("$6$" + salt), writing the
// whole encoded text, NUL-terminated, into output. Returns false when the
// hash cannot be made or does not fit; output is then empty. Wipes the
// working copies of the password the hash made.
bool HashPassword(const char* plain, const char* setting, char* output,
                  std::size_t output_size);

// Zeroes the memory in a way the compiler does not remove.
void WipeMemory(void* memory, std::size_t size);
