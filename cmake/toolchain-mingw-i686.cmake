# 32-bit Windows with Debian's mingw-w64, for the programs that load a 32-bit library (VBA in a 32-bit
# Office, VB6):
#   cmake -S . -B build-windows-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake -DKESTRAVON_BUILD_APP=OFF
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KESTRAVON_MINGW_TARGET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
