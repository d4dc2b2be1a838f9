// The password library's optional export, found at run time in the library
// the process loaded when it started (MakePassword alone is bound then, so
// that a site's library without the optional export still starts the tool).
#pragma once

// A check of a plain password against an encoded one, as the library's
// VerifyPassword: 1 match, 0 no match, anything else cannot tell.
using PasswordVerifier = int (*)(const char* password, const char* encoded);

// The loaded password library's own VerifyPassword. Returns null when that
// library does not export it; a function of that name elsewhere in the
// process (a library it loads, the executable) never counts.
PasswordVerifier FindPasswordVerifier();
