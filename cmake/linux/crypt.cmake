# libcrypt (libxcrypt), which the password library hashes with and the tests
# verify with: found as CMake finds any system library, and offered as the
# imported target "crypt", so that linking "crypt" means this library.
find_path(TARVEX_CRYPT_INCLUDE_DIR crypt.h)
find_library(TARVEX_CRYPT_LIBRARY crypt)
if(NOT TARVEX_CRYPT_INCLUDE_DIR OR NOT TARVEX_CRYPT_LIBRARY)
  message(FATAL_ERROR
    "libcrypt and its header crypt.h were not found. Install them (Debian and "
    "Ubuntu: libcrypt-dev; Fedora: libxcrypt-devel; Arch: libxcrypt), or name "
    "them with -DTARVEX_CRYPT_LIBRARY=<path to the library> "
    "-DTARVEX_CRYPT_INCLUDE_DIR=<folder holding crypt.h>.")
endif()
add_library(crypt UNKNOWN IMPORTED)
set_target_properties(crypt PROPERTIES
  IMPORTED_LOCATION "${TARVEX_CRYPT_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${TARVEX_CRYPT_INCLUDE_DIR}")
