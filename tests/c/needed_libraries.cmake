# The shared library's NEEDED entries (readelf -d) name none of the libraries that a program
# loads only when it uses them: the C++ runtime's shared library (the library carries what it
# uses of it), Xlib and its extension, FreeType and fontconfig.
#
#   cmake -DREADELF=readelf -DLIBRARY=libkalvot.so -P needed_libraries.cmake

execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} -d ${LIBRARY} failed")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${dynamic}")
set(needed "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" name "${entry}")
  list(APPEND needed ${name})
endforeach()
if(NOT needed MATCHES "libc\\.so")
  message(FATAL_ERROR "No NEEDED entry found in ${LIBRARY}: the output of readelf was not understood")
endif()
set(unwanted "")
foreach(name IN LISTS needed)
  if(name MATCHES "^lib(stdc\\+\\+|X11|Xext|freetype|fontconfig)\\.")
    list(APPEND unwanted ${name})
  endif()
endforeach()
if(unwanted)
  message(FATAL_ERROR "${LIBRARY} needs ${unwanted}")
endif()
list(JOIN needed " " needed)
message(STATUS "needed: ${needed}")
