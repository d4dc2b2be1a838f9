# The Windows package, made by CPack ("cpack -G ZIP" or the "package" target
# in build-win): tarvex-<version>-windows-x64.zip, which unpacks to its
# files directly (Explorer's "Extract All" puts them in a folder named
# after the zip):
#   tarvex.exe, PASSWD.DLL    the tool and its password library, side by side
#   README.md
#   LICENSE.txt               the licence
#   tarvex.html               the manual page in its Windows terms (-rW1:
#                             docs/tarvex.1 chooses its passages by the
#                             register W), rendered by groff when the build
#                             machine has it
#   sample\vellum.ini         a small account file (not beside the tool, so
#                             that unpacking over an installation never
#                             replaces the server's own)
#   passwd\passwd.h           the password library's contract, and the export
#   passwd\passwd.def         list, for sites that build their own PASSWD.DLL
install(TARGETS tarvex RUNTIME DESTINATION .)
install(TARGETS passwd RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${CMAKE_SOURCE_DIR}/sample/vellum.ini DESTINATION sample)
install(FILES ${CMAKE_SOURCE_DIR}/passwd/passwd.h ${CMAKE_SOURCE_DIR}/passwd/windows/passwd.def
        DESTINATION passwd)

find_program(TARVEX_GROFF groff)
if(TARVEX_GROFF)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/tarvex.html
    COMMAND ${TARVEX_GROFF} -man -Thtml -rW1 ${CMAKE_SOURCE_DIR}/docs/tarvex.1 > ${CMAKE_BINARY_DIR}/tarvex.html
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/tarvex.1
    VERBATIM)
  add_custom_target(manual_html ALL DEPENDS ${CMAKE_BINARY_DIR}/tarvex.html)
  install(FILES ${CMAKE_BINARY_DIR}/tarvex.html DESTINATION .)
else()
  message(WARNING "groff not found: the zip holds no tarvex.html (the manual page)")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tarvex)
set(CPACK_PACKAGE_VENDOR "the tarvex developers")
set(CPACK_PACKAGE_FILE_NAME tarvex-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# Without the debugging information the build keeps.
set(CPACK_STRIP_FILES ON)
include(CPack)
