# kalvot_folder(name deps...): one static library per source folder, kalvot_<name>,
# made of every .cpp in src/<name>; folders without sources yet define no target.
set(KALVOT_LIBRARY_FOLDERS "" CACHE INTERNAL "")
set(KALVOT_EXTERNAL_LIBS "" CACHE INTERNAL "")

function(kalvot_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(kalvot_${name} STATIC ${sources})
  target_include_directories(kalvot_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
  foreach(dep ${ARGN})
    if(TARGET kalvot_${dep})
      target_link_libraries(kalvot_${name} PUBLIC kalvot_${dep})
    endif()
  endforeach()
  if(NOT name STREQUAL "support" AND NOT name STREQUAL "app")
    set(KALVOT_LIBRARY_FOLDERS ${KALVOT_LIBRARY_FOLDERS} kalvot_${name} CACHE INTERNAL "")
  endif()
endfunction()

# kalvot_external(name libs...): links an outside library to a library folder, and to the
# shared library that bundles it.
function(kalvot_external name)
  if(TARGET kalvot_${name})
    target_link_libraries(kalvot_${name} PUBLIC ${ARGN})
    set(KALVOT_EXTERNAL_LIBS ${KALVOT_EXTERNAL_LIBS} ${ARGN} CACHE INTERNAL "")
  endif()
endfunction()
