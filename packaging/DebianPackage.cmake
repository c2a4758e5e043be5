# `make package` (or `cpack` in the build folder) builds one Debian package of everything installed.
set(KESTRAVON_PACKAGE_MAINTAINER "Kestravon maintainers <maintainers@kestravon.invalid>"
    CACHE STRING "The Maintainer field of the Debian package: a name and an e-mail address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestravon)
set(CPACK_PACKAGE_VENDOR Kestravon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "protect the head of a Microsoft Access database file with RC4")
set(CPACK_PACKAGE_DESCRIPTION "\
Kestravon enciphers the first 65,536 bytes of a Microsoft Access database
file in place with RC4 under a long key that the user keeps, and deciphers
them again with the same key. The database application that opens the file
derives the same key from the same key text. Only the head of the file is
enciphered: the rest stays as it was.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${KESTRAVON_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KESTRAVON_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime dependencies are those of the installed programs and library, found by dpkg-shlibdeps, and
# Qt's own Russian texts, which the window loads for its message boxes and file dialog, and the packages
# that KESTRAVON_PACKAGE_DEPENDS names besides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(APPEND KESTRAVON_PACKAGE_DEPENDS qt6-translations-l10n)
list(JOIN KESTRAVON_PACKAGE_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
if(TARGET ${KESTRAVON_LIBRARY_TARGET})
  # The programs may link the library that the package itself brings, and others link it by its soname.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ".${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}")
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
endif()

include(CPack)
