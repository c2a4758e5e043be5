cmake_minimum_required(VERSION 3.25)
# Fails unless the shared library carries its SONAME and exports the C interface and nothing else.
execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
if(NOT dynamic MATCHES "\\(SONAME\\)[^\n]*\\[${SONAME}\\]")
  message(FATAL_ERROR "${LIBRARY} lacks the SONAME ${SONAME}:\n${dynamic}")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(exported "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^@ ]+)")
    set(name ${CMAKE_MATCH_1})
    if(name STREQUAL "KESTRAVON_0")
      continue()  # the version node of the symbols
    endif()
    if(NOT name MATCHES "^kestravon_")
      message(FATAL_ERROR "${LIBRARY} exports ${name}, which is not part of its C interface")
    endif()
    list(APPEND exported ${name})
  endif()
endforeach()
foreach(required kestravon_version kestravon_status_text kestravon_derive_key_utf8 kestravon_derive_key_utf16
        kestravon_cipher_head_utf8 kestravon_cipher_head_utf16 kestravon_rekey_head_utf8 kestravon_rekey_head_utf16
        kestravon_decipher_file_utf8 kestravon_decipher_file_utf16 kestravon_protect_utf8 kestravon_protect_utf16
        kestravon_unprotect_utf8 kestravon_unprotect_utf16 kestravon_rekey_utf8 kestravon_rekey_utf16
        kestravon_recover)
  if(NOT required IN_LIST exported)
    message(FATAL_ERROR "${LIBRARY} does not export ${required}")
  endif()
endforeach()
