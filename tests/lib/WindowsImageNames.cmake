# The names in a Windows program's or DLL's tables as objdump -p shows them; included by the checks of the
# DLL's exports and of a program linked against it.

# names_in_table(FILE TABLE LINE RESULT): the first group of LINE in each line of the block of objdump -p's
# account of FILE that TABLE matches.
function(names_in_table file table line result)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump failed on ${file}")
  endif()
  string(REGEX MATCH "${table}" block "${headers}")
  string(REPLACE "\n" ";" block_lines "${block}")
  set(names "")
  foreach(block_line IN LISTS block_lines)
    if(block_line MATCHES "${line}")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${result} ${names} PARENT_SCOPE)
endfunction()

# exported_names(FILE RESULT): the "[   0] name" lines after the heading of the export name table.
function(exported_names file result)
  names_in_table(${file} "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" "^[ \t]*\\[ *[0-9]+\\] (.+)$" names)
  set(${result} ${names} PARENT_SCOPE)
endfunction()

# imported_names(FILE DLL RESULT): the "address  hint  name" lines after "DLL Name: DLL" in the import table.
function(imported_names file dll result)
  names_in_table(${file} "DLL Name: ${dll}\n[^\n]*Member-Name[^\n]*\n([^\n]+\n)+"
                 "^[ \t]*[0-9a-f]+[ \t]+[0-9]+[ \t]+([^ \t]+)$" names)
  set(${result} ${names} PARENT_SCOPE)
endfunction()

# image_is_32_bit(FILE RESULT): whether FILE is a 32-bit Windows program or DLL, as objdump -f tells.
function(image_is_32_bit file result)
  execute_process(COMMAND ${OBJDUMP} -f ${file} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump failed on ${file}")
  endif()
  if(headers MATCHES "file format pei-i386")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
