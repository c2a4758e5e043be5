# A cross build for Windows runs its test programs under Wine. Every test program is started through
# run-under-wine in the build folder, which keeps Wine's state in a prefix of its own inside the build
# folder (so nothing touches the user's home), silences Wine's diagnostics, and needs no display.
find_program(KESTRAVON_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(KESTRAVON_WINE NAMES wine64 wine)
if(NOT KESTRAVON_WINE)
  message(FATAL_ERROR "Wine is needed to run the Windows tests: bash scripts/install-windows-deps.sh")
endif()
find_program(KESTRAVON_WINESERVER NAMES wineserver REQUIRED)

set(KESTRAVON_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/run-under-wine.in ${CMAKE_BINARY_DIR}/run-under-wine
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/run-under-wine)
