# The hardening a distribution builds its programs with (what
# "DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags" gives):
# - every program and library is linked for immediate binding and a
#   read-only relocation table, in every build: the loader resolves every
#   symbol before main, so a password library without MakePassword stops the
#   tool before it touches anything, instead of at the call;
# - Release builds are compiled with fortified C library calls, the strong
#   stack protector, control-flow protection where the processor has it, and
#   format strings checked.
add_link_options(-Wl,-z,now -Wl,-z,relro)

set(tarvex_hardening -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
    -Werror=format-security)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  list(APPEND tarvex_hardening -fcf-protection)
endif()
foreach(flag ${tarvex_hardening})
  add_compile_options($<$<CONFIG:Release>:${flag}>)
endforeach()
