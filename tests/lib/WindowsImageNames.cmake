# The names in a Windows program's or DLL's tables as objdump -p shows them; included by the checks of the
# DLL's exports and of a program linked against it.

# exported_names(FILE RESULT): the names of the "[   0] name" lines after the heading of the export name table.
function(exported_names file result)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump failed on ${file}")
  endif()
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" table "${headers}")
  string(REPLACE "\n" ";" lines "${table}")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${result} ${names} PARENT_SCOPE)
endfunction()

# imported_names(FILE DLL RESULT): the names of the "address  hint  name" lines that follow "DLL Name: DLL"
# in the import table.
function(imported_names file dll result)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump failed on ${file}")
  endif()
  string(REGEX MATCH "DLL Name: ${dll}\n[^\n]*Member-Name[^\n]*\n([^\n]+\n)+" table "${headers}")
  string(REPLACE "\n" ";" lines "${table}")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*[0-9a-f]+[ \t]+[0-9]+[ \t]+([^ \t]+)$")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${result} ${names} PARENT_SCOPE)
endfunction()
