// The password library's exports. They have C linkage and plain C
// signatures, so that a site can put its own library with the same exports
// in the place of this one. MakePassword is required: the tool binds it when
// it starts. VerifyPassword is optional: the tool looks it up at run time,
// and a library without it cannot verify passwords.
#pragma once

extern "C" {

// Encodes the NUL-terminated plain password. Returns the encoded password,
// NUL-terminated, in storage owned by the library that stays valid until the
// next call on the same thread; the caller never frees or writes through it.
// Returns null on any failure (no random source, the hash cannot be made).
const char* MakePassword(const char* plain);

// Checks the NUL-terminated plain password against an encoded one, as
// MakePassword returns them. Returns 1 when the password encodes to exactly
// that text, 0 when it does not, and -1 when it cannot tell: a null
// argument, an encoded text of a method or form the library does not know,
// or a hash that fails. The texts are compared in constant time, and no
// copy of the password or of the text made from it is left behind.
int VerifyPassword(const char* password, const char* encoded);

}
