# Debian's GoogleTest libraries are built for the build machine. A cross build compiles GoogleTest for
# its target from the sources that Debian's googletest package installs; the targets it makes have the
# names that find_package(GTest) gives (GTest::gtest, GTest::gtest_main, GTest::gmock ...).
set(KESTRAVON_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")
if(NOT EXISTS ${KESTRAVON_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${KESTRAVON_GOOGLETEST_SOURCE}: bash scripts/install-windows-deps.sh")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KESTRAVON_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
