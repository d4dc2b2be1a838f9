# The whole-program tests on POSIX: libcrypt verifies what the password
# library stored.
target_link_libraries(tarvex_tool_tests PRIVATE crypt)
