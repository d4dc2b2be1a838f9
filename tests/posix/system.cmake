# The whole-program tests on POSIX: libcrypt checks the proofs' passwords.
target_link_libraries(tarvex_tool_tests PRIVATE crypt)
