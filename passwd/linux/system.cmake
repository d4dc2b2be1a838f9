# The password library on POSIX: libpasswd.so, whose only exports are
# MakePassword and VerifyPassword, hashing with the system's libcrypt.
set(PASSWD_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/exports.map)
target_link_options(passwd PRIVATE -Wl,--version-script=${PASSWD_EXPORTS})
set_target_properties(passwd PROPERTIES OUTPUT_NAME passwd LINK_DEPENDS ${PASSWD_EXPORTS})
target_link_libraries(passwd_system PUBLIC crypt)
