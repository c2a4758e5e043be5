# A cross build for Windows runs its test programs under Wine. Every test program is started through
# run-under-wine in the build folder, which keeps Wine's state in a prefix of its own inside the build
# folder (so nothing touches the user's home), silences Wine's diagnostics, and needs no display.
# The prefix is a 64-bit Windows for both widths: 32-bit programs run there as on a 64-bit Windows (the
# 32-bit Office most VBA users have), through the 32-bit Wine (Debian's wine32), which wine64 starts for
# them. Without wine32 a 32-bit build gets no tests, and says so.
find_program(KESTRAVON_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(KESTRAVON_WINE NAMES wine64 wine)
if(NOT KESTRAVON_WINE)
  message(FATAL_ERROR "Wine is needed to run the Windows tests: bash scripts/install-windows-deps.sh")
endif()
find_program(KESTRAVON_WINESERVER NAMES wineserver REQUIRED)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  find_program(KESTRAVON_WINE32_LOADER NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
  if(NOT KESTRAVON_WINE32_LOADER)
    message(WARNING "The 32-bit Wine (wine32) is not installed, so this 32-bit build has no tests: "
                    "bash scripts/install-windows-deps.sh")
    set(KESTRAVON_TESTS_CAN_RUN OFF)
    return()
  endif()
endif()

set(KESTRAVON_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/run-under-wine.in ${CMAKE_BINARY_DIR}/run-under-wine
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/run-under-wine)
