# The shared library's dynamic symbols (nm -D --defined-only) are exactly the routines that
# the public header declares, nothing missing and nothing more.
#
#   cmake -DNM=nm -DLIBRARY=libkalvot.so -DHEADER=kalvot.h -P exported_symbols.cmake

file(READ ${HEADER} header)
# Without comments and preprocessor lines, each declaration ends at a ';' and names its routine
# before the first '('.
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" header "${header}")
string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\n" header "${header}")
string(REPLACE ";" "\n@@\n" header "${header}")
string(REPLACE "\n" ";" lines "${header}")
set(declared "")
set(declaration "")
foreach(line IN LISTS lines)
  if(line STREQUAL "@@")
    if(declaration MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\(")
      list(APPEND declared ${CMAKE_MATCH_1})
    endif()
    set(declaration "")
  else()
    string(APPEND declaration " ${line}")
  endif()
endforeach()
list(SORT declared)
list(LENGTH declared declaredCount)
if(declaredCount LESS 100)
  message(FATAL_ERROR "Only ${declaredCount} routines found in ${HEADER}: the header was not understood")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed")
endif()
string(REGEX REPLACE "\n$" "" symbols "${symbols}")
string(REPLACE "\n" ";" symbols "${symbols}")
set(exported "")
# The fuzzing build's coverage counters add the linker's bounds of their sections; they are
# no routine of the library.
foreach(line IN LISTS symbols)
  if(line MATCHES "([^ ]+)$")
    set(symbol ${CMAKE_MATCH_1})
    if(NOT symbol MATCHES "^__(start|stop)___sancov_")
      list(APPEND exported ${symbol})
    endif()
  endif()
endforeach()
list(SORT exported)

set(missing ${declared})
list(REMOVE_ITEM missing ${exported})
set(extra ${exported})
list(REMOVE_ITEM extra ${declared})
list(LENGTH exported exportedCount)
if(missing OR extra)
  string(REPLACE ";" " " missing "${missing}")
  string(REPLACE ";" "\n  " extra "${extra}")
  message(FATAL_ERROR "${declaredCount} routines declared, ${exportedCount} symbols exported.\n"
                      "Declared but not exported: ${missing}\nExported but not declared:\n  ${extra}")
endif()
message(STATUS "${exportedCount} symbols exported, one for each routine of the header")
