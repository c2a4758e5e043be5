# What the mingw-w64 toolchain files share; each sets KESTRAVON_MINGW_TARGET and includes this file.
# Debian's compilers with the POSIX thread model, so that std::thread and std::mutex are there.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KESTRAVON_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRAVON_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTRAVON_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KESTRAVON_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread go into every program and library, so that they run on a
# Windows without the compiler's DLLs (and under Wine without looking for them).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
