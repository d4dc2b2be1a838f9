# What "cmake --install" puts where (PREFIX is CMAKE_INSTALL_PREFIX); it
# writes nothing outside PREFIX unless TARVEX_VAR_LINKS asks for it:
#   PREFIX/lib/tarvex/tarvex          the tool
#   PREFIX/lib/tarvex/libpasswd.so    its password library, in a folder of
#                                     their own: the generic name never goes
#                                     into a shared library folder
#   PREFIX/bin/tarvex                 a link to the tool, for the PATH
#   PREFIX/share/man/man1/tarvex.1.gz the manual page
#   PREFIX/share/doc/tarvex/          the README, the copyright, the
#                                     changelog and examples/vellum.ini
# The tool keeps its default account file and its log beside its real
# executable (it finds itself through /proc/self/exe, so the link on the
# PATH does not count). The Debian package (package.cmake) always puts two
# links there, which the tool follows, so that both live in writable places;
# a plain install does so only with TARVEX_VAR_LINKS on:
#   PREFIX/lib/tarvex/vellum.ini  ->  TARVEX_ACCOUNT_DIR/vellum.ini
#   PREFIX/lib/tarvex/tarvex.log  ->  TARVEX_LOG_DIR/tarvex.log
# The folders and an empty account file are made by the package's
# maintainer scripts, or, with TARVEX_VAR_LINKS on, by an install into the
# running system (no DESTDIR).
include(GNUInstallDirs)

set(TARVEX_INSTALL_TOOLDIR "lib/tarvex" CACHE STRING
    "Folder, under the prefix, that holds the tool and its password library")
option(TARVEX_VAR_LINKS
       "Link the default account file and the log beside the tool to TARVEX_ACCOUNT_DIR and TARVEX_LOG_DIR, and make those when installing into the running system"
       OFF)
set(TARVEX_ACCOUNT_DIR "/var/lib/tarvex" CACHE PATH
    "Folder of the default account file (package, or TARVEX_VAR_LINKS)")
set(TARVEX_LOG_DIR "/var/log/tarvex" CACHE PATH
    "Folder of the log (package, or TARVEX_VAR_LINKS)")

install(TARGETS tarvex RUNTIME DESTINATION ${TARVEX_INSTALL_TOOLDIR})
install(TARGETS passwd LIBRARY DESTINATION ${TARVEX_INSTALL_TOOLDIR}
                       RUNTIME DESTINATION ${TARVEX_INSTALL_TOOLDIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/sample/vellum.ini DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# A run without an account file points at the sample: the tool finds it
# from its own folder, wherever the prefix is.
file(RELATIVE_PATH sample_from_tool ${CMAKE_INSTALL_PREFIX}/${TARVEX_INSTALL_TOOLDIR}
     ${CMAKE_INSTALL_FULL_DOCDIR}/examples/vellum.ini)
target_compile_definitions(tarvex_platform PRIVATE TARVEX_SAMPLE_FROM_TOOL="${sample_from_tool}")
if(TARGET tarvex_tool_tests)
  target_compile_definitions(tarvex_tool_tests PRIVATE TARVEX_SAMPLE_FROM_TOOL="${sample_from_tool}")
endif()
# The copyright file states the licence (the one of LICENSE) in the
# machine-readable format.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The maintainer the package and its changelog name (example.org is a
# placeholder that distributions replace with their own address).
set(TARVEX_PACKAGE_CONTACT "the tarvex developers <tarvex@example.org>" CACHE STRING
    "The package's maintainer, as a name and a mail address")
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog
               @ONLY)

# The manual page and the changelog, compressed as a distribution ships them
# (-n: no name or time in the header, so the same text gives the same bytes).
set(compressed ${CMAKE_BINARY_DIR}/compressed)
add_custom_command(
  OUTPUT ${compressed}/tarvex.1.gz ${compressed}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/docs/tarvex.1 > ${compressed}/tarvex.1.gz
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/debian/changelog > ${compressed}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/tarvex.1 ${CMAKE_BINARY_DIR}/debian/changelog
  VERBATIM)
add_custom_target(compressed_docs ALL DEPENDS ${compressed}/tarvex.1.gz ${compressed}/changelog.gz)
install(FILES ${compressed}/tarvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${compressed}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The links are made in the build tree and installed as links.
set(links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${links}/bin ${links}/tool)
file(RELATIVE_PATH tool_from_bin /${CMAKE_INSTALL_BINDIR} /${TARVEX_INSTALL_TOOLDIR}/tarvex)
file(CREATE_LINK ${tool_from_bin} ${links}/bin/tarvex SYMBOLIC)
install(FILES ${links}/bin/tarvex DESTINATION ${CMAKE_INSTALL_BINDIR})
file(CREATE_LINK ${TARVEX_ACCOUNT_DIR}/vellum.ini ${links}/tool/vellum.ini SYMBOLIC)
file(CREATE_LINK ${TARVEX_LOG_DIR}/tarvex.log ${links}/tool/tarvex.log SYMBOLIC)
if(TARVEX_VAR_LINKS)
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
else()
  # Only the package's own install (see package.cmake) takes these.
  install(FILES ${links}/tool/vellum.ini ${links}/tool/tarvex.log
          DESTINATION ${TARVEX_INSTALL_TOOLDIR} COMPONENT package_only EXCLUDE_FROM_ALL)
endif()
