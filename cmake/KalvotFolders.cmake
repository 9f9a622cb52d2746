# kalvot_folder(name deps...): one static library per source folder, kalvot_<name>,
# made of every .cpp in src/<name>; folders without sources yet define no target.
set(KALVOT_LIBRARY_FOLDERS "" CACHE INTERNAL "")
set(KALVOT_EXTERNAL_LIBS "" CACHE INTERNAL "")

# The plotting engine's folders: one library, kalvot_engine, since their subsystems call each
# other in both directions; the folders show the subsystems.
set(KALVOT_ENGINE_FOLDERS devices output draw raster text graphs threed formats screen control
    CACHE INTERNAL "")

# The headers nearly every file of a folder includes, parsed once per target (KALVOT_PCH): the
# standard library's, and the platform's window system where the folder is built on it.
set(KALVOT_STANDARD_HEADERS <algorithm> <cstdint> <cstring> <functional> <memory> <span> <string>
    <string_view> <vector> CACHE INTERNAL "")
function(kalvot_precompile target)
  if(KALVOT_PCH)
    target_precompile_headers(${target} PRIVATE ${KALVOT_STANDARD_HEADERS} ${ARGN})
  endif()
endfunction()

function(kalvot_library name sources)
  if(NOT sources)
    return()
  endif()
  add_library(kalvot_${name} STATIC ${sources})
  if(name STREQUAL "platform" OR name STREQUAL "widgets" OR name STREQUAL "app")
    kalvot_precompile(kalvot_${name} [["platform/win.h"]])
  else()
    kalvot_precompile(kalvot_${name})
  endif()
  target_include_directories(kalvot_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
  foreach(dep ${ARGN})
    if(TARGET kalvot_${dep})
      target_link_libraries(kalvot_${name} PUBLIC kalvot_${dep})
    endif()
  endforeach()
  if(NOT name STREQUAL "support" AND NOT name STREQUAL "app")
    set(KALVOT_LIBRARY_FOLDERS ${KALVOT_LIBRARY_FOLDERS} kalvot_${name} CACHE INTERNAL "")
    # Inside the library each public routine is defined and called under an internal symbol;
    # its public symbol is the guarded entry point of control/public_entries.cpp. The names come
    # before anything else in every source: in the precompiled header when there is one (GCC
    # takes a precompiled header only when nothing comes before it).
    if(KALVOT_PCH)
      target_precompile_headers(kalvot_${name} PRIVATE [["kernel/internal_symbols.h"]])
    else()
      target_compile_options(kalvot_${name} PRIVATE
        "SHELL:-include ${PROJECT_SOURCE_DIR}/src/kernel/internal_symbols.h")
    endif()
  endif()
endfunction()

function(kalvot_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  kalvot_library(${name} "${sources}" ${ARGN})
endfunction()

# kalvot_engine(deps...): the library kalvot_engine of every .cpp in the engine's folders.
function(kalvot_engine)
  set(sources "")
  foreach(folder ${KALVOT_ENGINE_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  kalvot_library(engine "${sources}" ${ARGN})
  # The public entry points define the public symbols: without the internal names (the
  # precompiled header holds them).
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/control/public_entries.cpp PROPERTIES
    COMPILE_DEFINITIONS KALVOT_PUBLIC_ENTRIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The library target that holds a source folder's code: kalvot_engine for the engine's
# folders, kalvot_<folder> for the others.
function(kalvot_folder_target folder result)
  if(folder IN_LIST KALVOT_ENGINE_FOLDERS)
    set(${result} kalvot_engine PARENT_SCOPE)
  else()
    set(${result} kalvot_${folder} PARENT_SCOPE)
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
