# The bash completion of kestravon-cli: kestravon-cli.bash-completion with the tool's own commands and
# options put in at build time, installed where bash-completion looks for it. The folder is the one that
# bash-completion's pkg-config file names, taken relative to the installation prefix, so that
# `cmake --install --prefix ~/.local` puts the file where bash-completion finds it too.
set(KESTRAVON_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  set(data_folder_mark "/KESTRAVON_DATADIR")
  execute_process(
    COMMAND ${PKG_CONFIG_EXECUTABLE} --define-variable=datadir=${data_folder_mark} --variable=completionsdir bash-completion
    OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND folder MATCHES "^${data_folder_mark}/(.+)$")
    set(KESTRAVON_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/${CMAKE_MATCH_1})
  endif()
endif()

add_executable(kestravon_completion_script CompletionScript.cpp)
target_link_libraries(kestravon_completion_script PRIVATE kestravon_cli kestravon_warnings)
set(KESTRAVON_COMPLETION_FILE ${CMAKE_CURRENT_BINARY_DIR}/bash-completion/kestravon-cli)
add_custom_command(OUTPUT ${KESTRAVON_COMPLETION_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/bash-completion
  COMMAND kestravon_completion_script ${CMAKE_CURRENT_SOURCE_DIR}/kestravon-cli.bash-completion
          ${KESTRAVON_COMPLETION_FILE}
  DEPENDS kestravon_completion_script kestravon-cli.bash-completion
  COMMENT "Writing the bash completion of kestravon-cli"
  VERBATIM)
add_custom_target(kestravon_cli_completion ALL DEPENDS ${KESTRAVON_COMPLETION_FILE})
install(FILES ${KESTRAVON_COMPLETION_FILE} DESTINATION ${KESTRAVON_BASH_COMPLETION_DIR})
# For the tests: the file as built, and its folder relative to the installation prefix.
set_target_properties(kestravon_cli_completion PROPERTIES
  KESTRAVON_FILE ${KESTRAVON_COMPLETION_FILE}
  KESTRAVON_INSTALL_FOLDER ${KESTRAVON_BASH_COMPLETION_DIR})
