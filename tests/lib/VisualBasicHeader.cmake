cmake_minimum_required(VERSION 3.25)
# cmake -DMODULE=Kestravon.bas -DOUTPUT=VisualBasicDeclared.h -P VisualBasicHeader.cmake
# Writes the calls that the VBA module's Declare statements make as C function pointer types, so that a test
# program calls the DLL exactly as Visual Basic does: NAME_vba7 as declared under "#If VBA7" (Office 2010
# on), NAME_vb6 as under its "#Else" (VB6 and older Office, 32 bits), each argument in the C type of the
# same size and kind (a Long is a long on Windows, a LongPtr an intptr_t, what goes by reference a pointer).
# VISUAL_BASIC_DECLARED(X) names every declared function to a macro X.
include(${CMAKE_CURRENT_LIST_DIR}/VisualBasicDeclares.cmake)

set(c_type_ByVal:Long "long")
set(c_type_ByVal:LongPtr "intptr_t")
set(c_type_ByRef:Long "long*")
set(c_type_ByRef:Byte "unsigned char*")

get_filename_component(module_name ${MODULE} NAME)
set(header "/* Made from ${module_name} by VisualBasicHeader.cmake: the calls its Declare statements make. */
#ifndef KESTRAVON_VISUAL_BASIC_DECLARED_H
#define KESTRAVON_VISUAL_BASIC_DECLARED_H
#include <stdint.h>
")
foreach(branch IN ITEMS VBA7 VB6)
  string(TOLOWER ${branch} suffix)
  visual_basic_declares(${MODULE} ${branch} declared)
  foreach(name IN LISTS declared_FUNCTIONS)
    set(c_arguments "")
    foreach(kind IN LISTS declared_${name})
      list(APPEND c_arguments "${c_type_${kind}}")
    endforeach()
    list(JOIN c_arguments ", " c_arguments)
    string(APPEND header "typedef long(__stdcall* ${name}_${suffix})(${c_arguments});\n")
  endforeach()
endforeach()
list(TRANSFORM declared_FUNCTIONS PREPEND "X(")
list(TRANSFORM declared_FUNCTIONS APPEND ")")
list(JOIN declared_FUNCTIONS " " listed)
string(APPEND header "#define VISUAL_BASIC_DECLARED(X) ${listed}\n#endif\n")
file(WRITE ${OUTPUT} "${header}")
