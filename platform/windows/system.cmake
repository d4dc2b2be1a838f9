# The Windows bindings' build settings. The password library is found beside
# the executable by the system's own search; the account file's security
# descriptor is carried over with advapi32.
target_link_libraries(tarvex_platform PUBLIC advapi32)
