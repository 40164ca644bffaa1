# The Debian package: `cpack -G DEB` in the build folder (or tools/package.sh)
# writes tessaline_<version>_<arch>.deb holding what Install.cmake installs,
# under /usr. Its Depends line joins the libraries the programs link (found by
# dpkg-shlibdeps: Qt 6, the UNO runtime, the C++ library) and the office that
# does the replacing, which the programs start but do not link.
# Included by the top CMakeLists.txt after Install.cmake.

set(TESSALINE_PACKAGE_MAINTAINER "Tessaline maintainers <${TESSALINE_SUPPORT_EMAIL}>" CACHE STRING
    "The package's Maintainer field")
set(TESSALINE_PACKAGE_SECTION "utils" CACHE STRING "The package's Debian section")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaline)
set(CPACK_PACKAGE_VENDOR Varnholt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TESSALINE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "replace text in many spreadsheet files at once")
# Lines of at most 79 characters; an empty line starts a new paragraph.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tessaline applies one find-and-replace job to many spreadsheet files: a list"
  "of files, one find/replace pair or a list of sets, and an output folder."
  "LibreOffice Calc, started privately and without a window, does the replacing"
  "on every sheet and stores every file as OpenDocument in the output folder;"
  "the input files are never written."
  ""
  "This package holds the window program, tessaline, and the command"
  "tessaline-batch for scripts and servers.")
# Install with DESTDIR and the package's own prefix, so that the install step
# sees the prefix the files will have (the manual pages name it).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TESSALINE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION ${TESSALINE_PACKAGE_SECTION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TESSALINE_HOME_PAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libreoffice-calc-nogui | libreoffice-calc")

include(CPack)
