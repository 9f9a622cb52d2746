# The include order of the source folders: a file of src/<folder> may include the headers of its
# own folder and of the folders before it in ORDER (the order at the top of the top-level
# CMakeLists.txt), never of a folder after it. Run as
#   cmake -DSOURCE_DIR=<the project> -DORDER=platform:kernel:... -P include_order.cmake
# Every include that breaks the order is listed; the script fails when there is one.
if(NOT SOURCE_DIR OR NOT ORDER)
  message(FATAL_ERROR "include_order.cmake needs SOURCE_DIR and ORDER")
endif()
string(REPLACE ":" ";" ORDER "${ORDER}")

set(rank 0)
foreach(folder ${ORDER})
  set(rank_of_${folder} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

set(broken "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src
     ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
foreach(source ${sources})
  string(REGEX REPLACE "/.*" "" folder ${source})
  if(NOT DEFINED rank_of_${folder})
    list(APPEND broken "src/${source}: the folder ${folder} is not in the order")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" target "${line}")
    if(NOT DEFINED rank_of_${target})
      continue() # not a source folder (the public header's folder has no "/")
    endif()
    if(rank_of_${target} GREATER rank_of_${folder})
      string(STRIP "${line}" line)
      list(APPEND broken "src/${source}: ${line} (${target} lies above ${folder})")
    endif()
  endforeach()
endforeach()

if(broken)
  list(LENGTH broken count)
  string(REPLACE ";" "\n  " listed "${broken}")
  message(FATAL_ERROR "${count} includes reach a folder above their own:\n  ${listed}")
endif()
list(LENGTH sources count)
message(STATUS "include order kept by ${count} files")
