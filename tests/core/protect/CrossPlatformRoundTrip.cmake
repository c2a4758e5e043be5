cmake_minimum_required(VERSION 3.25)
# One database protected by the Linux build and unprotected by the Windows build, and the other way
# round, through the real protect and unprotect commands (the crash tests' helper, run to its end):
#
#   cmake -DLINUX_TOOL=... -DWINDOWS_TOOL=... -DRUNNER=run-under-wine -DFIXTURE=nwind.mdb -DWORK=folder
#         -P CrossPlatformRoundTrip.cmake
#
# Both builds must write the same protected bytes, and each must give back the other's original.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(by_linux ${WORK}/protected-on-linux.mdb)
set(by_windows ${WORK}/protected-on-windows.mdb)
file(COPY_FILE ${FIXTURE} ${by_linux})
file(COPY_FILE ${FIXTURE} ${by_windows})

# Runs a command on a database: on Linux as it is, on Windows under Wine with the path on drive Z:.
function(run_command system command database)
  if(system STREQUAL "linux")
    set(call ${LINUX_TOOL} ${command} ${database} 0)
  else()
    set(call ${RUNNER} ${WINDOWS_TOOL} ${command} Z:${database} 0)
  endif()
  execute_process(COMMAND ${call} RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "${command} on ${system} failed (${failed}): ${output}${errors}")
  endif()
endfunction()

function(expect_same first second what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second} RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${what}: ${first} and ${second} differ")
  endif()
endfunction()

run_command(linux protect ${by_linux})
run_command(windows protect ${by_windows})
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${by_linux} ${FIXTURE} RESULT_VARIABLE changed)
if(NOT changed)
  message(FATAL_ERROR "protecting left ${by_linux} as it was")
endif()
expect_same(${by_linux} ${by_windows} "the protected files of both systems")

run_command(windows unprotect ${by_linux})
expect_same(${by_linux} ${FIXTURE} "protected on Linux, unprotected on Windows")
run_command(linux unprotect ${by_windows})
expect_same(${by_windows} ${FIXTURE} "protected on Windows, unprotected on Linux")

file(GLOB left_behind ${WORK}/*)
list(LENGTH left_behind count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the commands left files behind: ${left_behind}")
endif()
file(REMOVE_RECURSE ${WORK})
