cmake_minimum_required(VERSION 3.25)
# cmake -DLIBRARY=libkestravon.dll -DOBJDUMP=... -DNM=... -DDEFINITION=kestravon.def -P CheckWindowsExports.cmake
# Fails unless the DLL exports exactly the names that the definition file lists, each under its plain
# name. In a 32-bit DLL the Visual Basic entry points must also be __stdcall with the argument bytes
# that their Declare statements pass (six Longs or pointers are 24 bytes, ...), and be exported under
# those __stdcall names as well, which C programs import through kestravon.h.
set(stdcall_entries KestravonDeriveKey@24 KestravonCipherHead@24 KestravonRekeyHead@36 KestravonDecipherFile@28
  KestravonStatusText@20 KestravonProtect@32 KestravonUnprotect@32 KestravonRekey@44 KestravonRecover@16)
file(STRINGS ${DEFINITION} definition_lines)
set(listed "")
set(in_exports FALSE)
foreach(line IN LISTS definition_lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "EXPORTS")
    set(in_exports TRUE)
  elseif(in_exports AND line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    list(APPEND listed ${line})
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/WindowsImageNames.cmake)
image_is_32_bit(${LIBRARY} thirty_two_bits)
if(thirty_two_bits)
  list(APPEND listed ${stdcall_entries})
endif()
list(SORT listed)
exported_names(${LIBRARY} exported)
list(SORT exported)
if(NOT exported STREQUAL listed)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${exported}\nbut these are expected\n  ${listed}")
endif()

if(thirty_two_bits)
  execute_process(COMMAND ${NM} ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
  endif()
  foreach(entry IN LISTS stdcall_entries)
    if(NOT symbols MATCHES " T _${entry}\n")
      message(FATAL_ERROR "${LIBRARY} has no __stdcall function _${entry}")
    endif()
  endforeach()
endif()
message(STATUS "${LIBRARY} exports: ${exported}")
