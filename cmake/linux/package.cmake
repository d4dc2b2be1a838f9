# The Debian package, made by CPack ("cpack -G DEB" or the "package" target
# in the build folder): tarvex_<version>_<arch>.deb, installable with
# "apt install ./tarvex_*.deb". Made from a Release build, as a distribution
# ships it: the programs stripped, the manual page and the changelog
# compressed, the copyright beside them. It holds what
# cmake/linux/install.cmake installs under /usr, with the two links into
# /var always; its maintainer scripts make the folders of the default
# account file and the log when they are missing (cmake/debian/postinst.in)
# and remove them on purge (cmake/debian/postrm.in); /etc/logrotate.d/tarvex
# rotates the log (a configuration file of the package, which an
# administrator's changes survive).
include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the tarvex developers")
set(CPACK_PACKAGE_CONTACT "${TARVEX_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maintains the user accounts of a file server in an INI file")
set(CPACK_PACKAGE_DESCRIPTION
    "tarvex adds, changes and deletes one account per run in the INI file that\nholds a file server's accounts, with encoded passwords, a run log and exit\nstatuses that scripts can test.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# The log's rotation lives outside the prefix: only the package installs it.
# Staged under DESTDIR, so that its absolute path lands in the package.
set(debian ${CMAKE_BINARY_DIR}/debian)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/logrotate.in ${debian}/logrotate/tarvex @ONLY)
install(FILES ${debian}/logrotate/tarvex DESTINATION /etc/logrotate.d
        COMPONENT package_only EXCLUDE_FROM_ALL)
# What lintian cannot tell from the binaries (the file says why).
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides DESTINATION share/lintian/overrides
        RENAME tarvex COMPONENT package_only EXCLUDE_FROM_ALL)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
# The links into /var, which a plain install leaves out, and the log's
# rotation go into the package.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};package_only;/")
# Dependencies from the shared libraries the tool and its library use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/postinst.in ${debian}/postinst @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/postrm.in ${debian}/postrm @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${debian}/postinst ${debian}/postrm
    ${CMAKE_SOURCE_DIR}/cmake/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
