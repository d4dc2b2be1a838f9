# The password library on Windows: PASSWD.DLL, exporting MakePassword and
# VerifyPassword by name (passwd.def) and nothing else, hashing with SHA-512
# and random bytes from BCrypt. The runtime is linked in, so that the DLL
# needs no DLL beyond the system's whichever toolchain builds it.
target_sources(passwd PRIVATE ${CMAKE_CURRENT_LIST_DIR}/passwd.def)
set_target_properties(passwd PROPERTIES OUTPUT_NAME PASSWD PREFIX "" SUFFIX ".DLL")
target_link_options(passwd PRIVATE -static)
target_link_libraries(passwd_system PUBLIC bcrypt)
