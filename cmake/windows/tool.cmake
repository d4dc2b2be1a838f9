# The tool's executable on Windows. The system's search finds the password
# library beside the executable. The tool and its password library each
# carry version information and an application manifest (compiled by
# windres from resources.rc.in): Explorer's properties show who made them
# and their version, and the tool runs with its caller's rights, never
# asking to be raised. windres runs as a command of its own, not as a
# language of the build, so that the compiler's options never reach it.
set(TARVEX_RC_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)

# tarvex_resources(TARGET FILE DESCRIPTION FILETYPE MANIFEST_ID MANIFEST):
# the version information and manifest of TARGET, whose file is FILE.
function(tarvex_resources target file description filetype manifest_id manifest)
  set(TARVEX_RC_FILE ${file})
  set(TARVEX_RC_NAME ${target})
  set(TARVEX_RC_DESCRIPTION ${description})
  set(TARVEX_RC_FILETYPE ${filetype})
  set(TARVEX_RC_MANIFEST_ID ${manifest_id})
  set(TARVEX_RC_MANIFEST ${CMAKE_BINARY_DIR}/resources/${manifest})
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${manifest}.in ${TARVEX_RC_MANIFEST} @ONLY)
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  set(object ${CMAKE_BINARY_DIR}/resources/${target}.res.o)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/resources.rc.in ${rc} @ONLY)
  add_custom_command(OUTPUT ${object}
                     COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${rc} -o ${object}
                     DEPENDS ${rc} ${TARVEX_RC_MANIFEST} VERBATIM)
  add_custom_target(${target}_resources DEPENDS ${object})
  add_dependencies(${target} ${target}_resources)
  target_link_options(${target} PRIVATE ${object})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${object})
endfunction()

tarvex_resources(tarvex tarvex.exe "tarvex: the accounts of a file server in an INI file"
                 VFT_APP 1 tarvex.manifest)
tarvex_resources(passwd PASSWD.DLL "tarvex's password library" VFT_DLL 2 PASSWD.manifest)
