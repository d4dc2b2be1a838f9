# What the build finds on POSIX before the folders that use it: libcrypt,
# for the password library and the tests; and the distribution's hardening.
include(${CMAKE_CURRENT_LIST_DIR}/crypt.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)
