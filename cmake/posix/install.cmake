# What "cmake --install" puts where (PREFIX is CMAKE_INSTALL_PREFIX):
#   PREFIX/lib/tarvex/tarvex          the tool
#   PREFIX/lib/tarvex/libpasswd.so    its password library, in a folder of
#                                     their own: the generic name never goes
#                                     into a shared library folder
#   PREFIX/bin/tarvex                 a link to the tool, for the PATH
#   PREFIX/share/man/man1/tarvex.1    the manual page
#   PREFIX/share/doc/tarvex/          the README, and examples/vellum.ini
# The tool keeps its default account file and its log beside its real
# executable (it finds itself through /proc/self/exe, so the link on the
# PATH does not count). With TARVEX_VAR_LINKS on, the install puts two links
# there, which the tool follows, so that both live in writable places:
#   PREFIX/lib/tarvex/vellum.ini  ->  TARVEX_ACCOUNT_DIR/vellum.ini
#   PREFIX/lib/tarvex/tarvex.log  ->  TARVEX_LOG_DIR/tarvex.log
# The folders and an empty account file are made by the install itself when
# it installs into the running system (no DESTDIR), and by the package's
# maintainer scripts otherwise.
include(GNUInstallDirs)

set(TARVEX_INSTALL_TOOLDIR "lib/tarvex" CACHE STRING
    "Folder, under the prefix, that holds the tool and its password library")
option(TARVEX_VAR_LINKS
       "Link the default account file and the log beside the tool to writable folders" ON)
set(TARVEX_ACCOUNT_DIR "/var/lib/tarvex" CACHE PATH
    "Folder of the default account file (with TARVEX_VAR_LINKS)")
set(TARVEX_LOG_DIR "/var/log/tarvex" CACHE PATH "Folder of the log (with TARVEX_VAR_LINKS)")

install(TARGETS tarvex RUNTIME DESTINATION ${TARVEX_INSTALL_TOOLDIR})
install(TARGETS passwd LIBRARY DESTINATION ${TARVEX_INSTALL_TOOLDIR}
                       RUNTIME DESTINATION ${TARVEX_INSTALL_TOOLDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/tarvex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/sample/vellum.ini DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The links are made in the build tree and installed as links.
set(links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${links}/bin ${links}/tool)
file(RELATIVE_PATH tool_from_bin /${CMAKE_INSTALL_BINDIR} /${TARVEX_INSTALL_TOOLDIR}/tarvex)
file(CREATE_LINK ${tool_from_bin} ${links}/bin/tarvex SYMBOLIC)
install(FILES ${links}/bin/tarvex DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARVEX_VAR_LINKS)
  file(CREATE_LINK ${TARVEX_ACCOUNT_DIR}/vellum.ini ${links}/tool/vellum.ini SYMBOLIC)
  file(CREATE_LINK ${TARVEX_LOG_DIR}/tarvex.log ${links}/tool/tarvex.log SYMBOLIC)
  install(FILES ${links}/tool/vellum.ini ${links}/tool/tarvex.log
          DESTINATION ${TARVEX_INSTALL_TOOLDIR})
  install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      execute_process(COMMAND sh \"${CMAKE_SOURCE_DIR}/cmake/debian/make-var-files.sh\"
                              \"${TARVEX_ACCOUNT_DIR}\" \"${TARVEX_LOG_DIR}\"
                      RESULT_VARIABLE made)
      if(NOT made EQUAL 0)
        message(WARNING \"Could not make ${TARVEX_ACCOUNT_DIR}/vellum.ini and \"
                        \"${TARVEX_LOG_DIR}: make them, writable by whoever runs tarvex.\")
      endif()
    endif()")
endif()
