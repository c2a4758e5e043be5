# Writes Kestravon.bas, the module that a VBA project (Access, Excel) or VB6 imports to call
# libkestravon.dll: the Declare statements that docs/key-derivation.md shows for both Office widths, taken
# from the document itself so that the two cannot differ, made Public so that every module of the project
# can call them. Windows reads the module in its ANSI code page with CR LF line ends.
#   cmake -DDOCUMENT=docs/key-derivation.md -DVERSION=0.1.0 -DOUTPUT=Kestravon.bas -P VisualBasicModule.cmake
file(READ "${DOCUMENT}" document)
set(opening "\n#If VBA7 Then\n")
set(closing "\n#End If\n")
string(FIND "${document}" "${opening}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${DOCUMENT} shows no Declare statements under \"#If VBA7 Then\"")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${document}" ${start} -1 declarations)
string(FIND "${declarations}" "${closing}" end)
if(end EQUAL -1)
  message(FATAL_ERROR "The Declare statements of ${DOCUMENT} have no \"#End If\"")
endif()
math(EXPR end "${end} + 8")  # through "#End If"
string(SUBSTRING "${declarations}" 0 ${end} declarations)
string(REPLACE "Private Declare " "Public Declare " declarations "${declarations}")

set(module "Attribute VB_Name = \"Kestravon\"
' Kestravon ${VERSION} for VBA (Access, Excel ...) and VB6: the functions of libkestravon.dll.
' Import this module into the project (in the Visual Basic editor: File, Import File). Each function
' returns the kestravon_status, 0 for success; key-derivation.md in the docs folder beside this module
' says what each one does, its statuses and its flags. A 64-bit Office takes the 64-bit DLL (the x64
' package), a 32-bit Office or VB6 the 32-bit one (the x86 package). Lib names the DLL alone, which
' Windows finds when its folder is on PATH (as the installer can set it); else write its full path there.
Option Explicit

${declarations}
")
string(REPLACE "\n" "\r\n" module "${module}")
file(WRITE "${OUTPUT}" "${module}")
