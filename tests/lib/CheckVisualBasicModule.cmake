cmake_minimum_required(VERSION 3.25)
# cmake -DMODULE=Kestravon.bas -DLIBRARY=libkestravon.dll -DOBJDUMP=... -P CheckVisualBasicModule.cmake
# Fails unless the VBA module declares, in each of its branches (VBA7 for Office 2010 on, the other for
# VB6 and older Office), exactly the Visual Basic entry points that the DLL exports, each from the DLL by
# its file name. In a 32-bit DLL each entry point is exported under its __stdcall name too, whose number
# is the bytes its caller puts on the stack: the Declare's arguments must add up to exactly that, in both
# branches, or the call would leave the stack of Access or VB6 unbalanced.
include(${CMAKE_CURRENT_LIST_DIR}/VisualBasicDeclares.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsImageNames.cmake)

get_filename_component(dll_name ${LIBRARY} NAME)
exported_names(${LIBRARY} exported)
set(entry_points ${exported})
list(FILTER entry_points INCLUDE REGEX "^Kestravon[A-Za-z0-9]*$")
list(SORT entry_points)
image_is_32_bit(${LIBRARY} thirty_two_bits)

file(STRINGS ${MODULE} libraries REGEX "Declare ")
foreach(line IN LISTS libraries)
  if(NOT line MATCHES "Lib \"${dll_name}\"")
    message(FATAL_ERROR "${MODULE} declares a function from another library than ${dll_name}: ${line}")
  endif()
endforeach()

foreach(branch IN ITEMS VBA7 VB6)
  visual_basic_declares(${MODULE} ${branch} declared)
  set(names ${declared_FUNCTIONS})
  list(SORT names)
  if(NOT names STREQUAL entry_points)
    message(FATAL_ERROR "${MODULE} declares under ${branch}\n  ${names}\nbut ${dll_name} exports\n  ${entry_points}")
  endif()
  if(thirty_two_bits)
    foreach(name IN LISTS names)
      set(bytes 0)
      foreach(kind IN LISTS declared_${name})
        visual_basic_argument_size(${kind} 4 size)
        math(EXPR bytes "${bytes} + ${size}")
      endforeach()
      if(NOT "${name}@${bytes}" IN_LIST exported)
        message(FATAL_ERROR "${MODULE} passes ${bytes} bytes to ${name} under ${branch}, but ${dll_name} exports "
                            "no ${name}@${bytes}: ${exported}")
      endif()
    endforeach()
  endif()
  message(STATUS "${MODULE} declares under ${branch}: ${names}")
endforeach()
