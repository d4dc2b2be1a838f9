# The whole-program tests on POSIX: libcrypt checks the proofs' passwords.
target_link_libraries(tarvex_tool_tests PRIVATE crypt)

# A stand-in password library that counts the copies of the password left in
# the tool's memory when it exits; it reads freed memory on purpose, so it
# is built without the sanitizers.
add_library(scanning_passwd SHARED scanning_passwd.cc)
target_link_libraries(scanning_passwd PRIVATE tarvex_test_headers)
target_compile_options(scanning_passwd PRIVATE -fno-sanitize=all)
add_dependencies(tarvex_tool_tests scanning_passwd)
target_compile_definitions(tarvex_tool_tests PRIVATE
  SCANNING_PASSWD="$<TARGET_FILE:scanning_passwd>")

# openpty, for the cases at a terminal: in the C library since glibc 2.34,
# in libutil before.
find_library(TARVEX_UTIL_LIBRARY util)
if(TARVEX_UTIL_LIBRARY)
  target_link_libraries(tarvex_tool_tests PRIVATE ${TARVEX_UTIL_LIBRARY})
endif()

# A password library without MakePassword, which a case puts in the real
# one's place: the tool must then not start.
add_library(passwd_without_export SHARED ${CMAKE_CURRENT_LIST_DIR}/passwd_without_export.cc)
add_dependencies(tarvex_tool_tests passwd_without_export)
target_compile_definitions(tarvex_tool_tests PRIVATE
  PASSWD_WITHOUT_EXPORT="$<TARGET_FILE:passwd_without_export>")
