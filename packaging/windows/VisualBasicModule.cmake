# Writes Kestravon.bas, the module that a VBA project (Access, Excel) or VB6 imports to call
# libkestravon.dll: the Declare statements that docs/key-derivation.md shows for both Office widths, taken
# from the document itself so that the two cannot differ, made Public so that every module of the project
# can call them; and the numbers of kestravon.h (the statuses, what became of the file, the journal's
# problems, the languages and the flags) as Public constants of the same names, taken from the header.
# Windows reads the module in its ANSI code page with CR LF line ends.
#   cmake -DDOCUMENT=docs/key-derivation.md -DHEADER=src/lib/include/kestravon.h -DVERSION=0.1.0
#         -DOUTPUT=Kestravon.bas -P VisualBasicModule.cmake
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

# "NAME = 12" of the header's enumerations, and its flags and key numbers, "#define NAME 16u".
file(READ "${HEADER}" header)
string(REGEX MATCHALL "KESTRAVON_[A-Z0-9_]+ = [0-9]+" enumerated "${header}")
string(REGEX MATCHALL "#define KESTRAVON_(OVERWRITE|OLD_KEY|NEW_KEY|ACCEPT_[A-Z_]+) [0-9]+" defined "${header}")
set(constants "")
foreach(constant IN LISTS enumerated defined)
  string(REGEX REPLACE "^(#define )?(KESTRAVON_[A-Z0-9_]+)( = | )([0-9]+)$" "Public Const \\2 As Long = \\4"
                       constant "${constant}")
  string(APPEND constants "${constant}\n")
endforeach()
if(NOT constants MATCHES "KESTRAVON_OK As Long = 0\n" OR NOT constants MATCHES "KESTRAVON_ACCEPT_")
  message(FATAL_ERROR "${HEADER} shows none of the statuses or flags that the module declares")
endif()

set(module "Attribute VB_Name = \"Kestravon\"
' Kestravon ${VERSION} for VBA (Access, Excel ...) and VB6: the functions of libkestravon.dll.
' Import this module into the project (in the Visual Basic editor: File, Import File). Each function
' returns the kestravon_status, 0 for success; key-derivation.md in the docs folder beside this module
' says what each one does, its statuses and its flags. A 64-bit Office takes the 64-bit DLL (the x64
' package), a 32-bit Office or VB6 the 32-bit one (the x86 package). Lib names the DLL alone, which
' Windows finds when its folder is on PATH (as the installer can set it); else write its full path there.
Option Explicit

${declarations}

' The numbers of kestravon.h: the statuses that each function returns, the fileState and journalProblem
' values, the languages of KestravonStatusText and the flags, which are added up.
${constants}")
string(REPLACE "\n" "\r\n" module "${module}")
file(WRITE "${OUTPUT}" "${module}")
