cmake_minimum_required(VERSION 3.25)
# cmake -DWIXL=wixl -DMSIBUILD=msibuild -DSTAGED=folder -DVERSION=0.1.0 -DWIDTH=x64 -DOUTPUT=kestravon.msi
#       -P WindowsPackage.cmake
# Builds the Windows Installer package of one width from the files staged as they are installed: wixl
# builds it from kestravon.wxs, WindowsInstallerTexts.cmake adds what wixl cannot write, and only a
# finished package takes the name OUTPUT. The build makes the package of its own version; the upgrade
# test makes an older one the same way. The product code belongs to the version and the width, so that the
# same package built twice is the same product to Windows, not a second one beside it.
set(building ${OUTPUT}.building)
file(REMOVE ${building})
string(UUID product_code NAMESPACE 8b931ef0-1157-4a5e-b663-893ee4b7b684 NAME "kestravon-${VERSION}-${WIDTH}"
       TYPE SHA1 UPPER)
execute_process(
  COMMAND ${WIXL} -a ${WIDTH} -D Version=${VERSION} -D ProductCode=${product_code} -D Width=${WIDTH}
          -D Staged=. -o ${building} ${CMAKE_CURRENT_LIST_DIR}/kestravon.wxs
  WORKING_DIRECTORY ${STAGED}  # wixl takes the files' paths relative to where it runs
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed OR NOT EXISTS ${building})
  message(FATAL_ERROR "wixl could not build ${OUTPUT}: ${output}")
endif()
get_filename_component(work ${OUTPUT} DIRECTORY)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DMSIBUILD=${MSIBUILD} -DPACKAGE=${building} -DWORK=${work}
          -P ${CMAKE_CURRENT_LIST_DIR}/WindowsInstallerTexts.cmake
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "The texts and the PATH entry could not be added to ${OUTPUT}")
endif()
file(RENAME ${building} ${OUTPUT})
