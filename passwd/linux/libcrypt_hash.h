// libcrypt's hash over working memory that the caller gives, so that a test
// can see what a hash leaves in it.
#pragma once

#include <crypt.h>

#include <cstddef>

// HashPassword (passwd_system.h) with working as libcrypt's working memory:
// zeroed when passed, as crypt_rn asks, and zeroed again on return, made
// or refused: it holds what the hash worked on (the encoded text, and
// whatever of the password a version of libcrypt leaves in its scratch).
bool HashPasswordIn(crypt_data& working, const char* plain, const char* setting, char* output,
                    std::size_t output_size);
