# The tool under Wine as on a Windows whose language of the user interface is English or Russian, which
# Wine takes from the locale it starts in (KESTRAVON_WINE_LOCALE, read by the build's run-under-wine):
# the tool's help, every command's help and a failure, all in that language.
#
#   cmake -DRUNNER=run-under-wine -DCLI=kestravon-cli.exe -DLOCALE=en_US.UTF-8 -DLANGUAGE=English -P WindowsLanguage.cmake

# Every Russian word has one of these vowels; no English text of the tool has any of them outside
# quotation marks.
set(russian_vowels а е ё и о у ы э ю я А Е Ё И О У Ы Э Ю Я)

function(run_tool output)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env KESTRAVON_WINE_LOCALE=${LOCALE} ${RUNNER} ${CLI} ${ARGN}
                  OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
  set(${output} "${printed}${errors}" PARENT_SCOPE)
endfunction()

function(expect_language text what)
  set(russian FALSE)
  # English names the window's buttons by their Russian captions, in quotation marks.
  set(unquoted "${text}")
  if(LANGUAGE STREQUAL "English")
    string(REGEX REPLACE "\"[^\"]*\"" "" unquoted "${text}")
  endif()
  foreach(vowel IN LISTS russian_vowels)
    string(FIND "${unquoted}" "${vowel}" at)
    if(NOT at EQUAL -1)
      set(russian TRUE)
    endif()
  endforeach()
  if(LANGUAGE STREQUAL "English" AND russian)
    message(FATAL_ERROR "${what} holds Russian on an English Windows:\n${text}")
  elseif(LANGUAGE STREQUAL "Russian" AND NOT russian)
    message(FATAL_ERROR "${what} is not Russian on a Russian Windows:\n${text}")
  endif()
endfunction()

function(expect_part text part what)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what} does not say \"${part}\":\n${text}")
  endif()
endfunction()

if(LANGUAGE STREQUAL "English")
  set(usage "Usage: kestravon-cli")
  set(not_found "is not found")
else()
  set(usage "Использование: kestravon-cli")
  set(not_found "не найден")
endif()

run_tool(help --help)
expect_language("${help}" "The tool's help")
expect_part("${help}" "${usage}" "The tool's help")
string(REGEX MATCHALL "\n  [a-z][a-z-]*  " listed "${help}")
list(LENGTH listed count)
if(count LESS 10)
  message(FATAL_ERROR "The tool's help lists only ${count} commands:\n${help}")
endif()
foreach(line IN LISTS listed)
  string(STRIP "${line}" command)
  run_tool(command_help ${command} --help)
  expect_language("${command_help}" "The help of ${command}")
  expect_part("${command_help}" "${usage} ${command}" "The help of ${command}")
endforeach()

run_tool(failure recover "Z:/nonexistent-kestravon-folder/missing.mdb")
expect_language("${failure}" "The failure of recover")
expect_part("${failure}" "${not_found}" "The failure of recover")
message(STATUS "The tool speaks ${LANGUAGE} on a Windows in ${LOCALE}: its help, ${count} commands' helps and a failure.")
