cmake_minimum_required(VERSION 3.25)
# cmake -DCOMPILER=i686-w64-mingw32-gcc -DOBJDUMP=... -DSOURCE=HeaderCalls.c -DINCLUDE=src/lib/include
#       -DLIBRARY=libkestravon.dll -DIMPORT_LIBRARY=libkestravon.dll.a -DPROGRAM=header_calls.exe
#       -P CheckWindowsLink.cmake
# Fails unless a C program that calls every function of kestravon.h links against the DLL's import
# library, and unless every name the linked program imports from the DLL is one the DLL exports: a
# program that imports a name the DLL lacks links but does not start.
execute_process(
  COMMAND ${COMPILER} -std=c11 -Wall -Wextra -Wpedantic -Werror -I${INCLUDE} -o ${PROGRAM} ${SOURCE} ${IMPORT_LIBRARY}
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "A C program calling the functions of kestravon.h does not link against ${IMPORT_LIBRARY}:\n"
                      "${output}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/WindowsImageNames.cmake)
get_filename_component(dll_name ${LIBRARY} NAME)
exported_names(${LIBRARY} exported)
imported_names(${PROGRAM} ${dll_name} imported)
# HeaderCalls.c calls twenty-six functions, each of which the program must import from the DLL.
list(LENGTH imported count)
if(NOT count EQUAL 26)
  message(FATAL_ERROR "${PROGRAM} imports ${count} names from ${dll_name}, not 26: ${imported}")
endif()
foreach(name IN LISTS imported)
  if(NOT name IN_LIST exported)
    message(FATAL_ERROR "${PROGRAM} imports ${name}, which ${dll_name} does not export (it exports ${exported})")
  endif()
endforeach()
message(STATUS "A C program links against ${IMPORT_LIBRARY} and imports: ${imported}")
