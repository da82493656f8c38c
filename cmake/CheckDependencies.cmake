# Keeps the library graph honest. Reads the graph the configure step wrote (GRAPH, a CMake file
# that sets VUVAD_LIBRARIES and, per library, VUVAD_LIB_<name>_DIR and VUVAD_LIB_<name>_DEPS) and
# fails when
#   - the libraries' links form a cycle, or
#   - (unless CYCLES_ONLY is set) a library's file includes a header of a library it does not
#     link, directly or through the libraries it links.
# Run as `cmake -DGRAPH=<file> -P CheckDependencies.cmake`, or include()d after the libraries are
# declared.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED VUVAD_LIBRARIES)
  include(${GRAPH})
endif()

set(_problems "")

# Depth-first walk; a library met again while still on the path closes a cycle.
function(_vuvad_visit lib path)
  if(lib IN_LIST path)
    list(FIND path ${lib} at)
    list(SUBLIST path ${at} -1 loop)
    list(APPEND loop ${lib})
    list(JOIN loop " -> " text)
    set(_found_cycle "${text}" PARENT_SCOPE)
    return()
  endif()
  get_property(done GLOBAL PROPERTY _VUVAD_DONE_${lib} SET)
  if(done)
    return()
  endif()
  set(reach "")
  foreach(dep IN LISTS VUVAD_LIB_${lib}_DEPS)
    _vuvad_visit(${dep} "${path};${lib}")
    if(_found_cycle)
      set(_found_cycle "${_found_cycle}" PARENT_SCOPE)
      return()
    endif()
    get_property(sub GLOBAL PROPERTY _VUVAD_REACH_${dep})
    list(APPEND reach ${dep} ${sub})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set_property(GLOBAL PROPERTY _VUVAD_REACH_${lib} "${reach}")
  set_property(GLOBAL PROPERTY _VUVAD_DONE_${lib} TRUE)
endfunction()

foreach(lib IN LISTS VUVAD_LIBRARIES)
  set(_found_cycle "")
  _vuvad_visit(${lib} "")
  if(_found_cycle)
    list(APPEND _problems "library cycle: ${_found_cycle}")
    break()
  endif()
endforeach()

if(NOT CYCLES_ONLY AND NOT _problems)
  foreach(lib IN LISTS VUVAD_LIBRARIES)
    set(_owner_${VUVAD_LIB_${lib}_DIR} ${lib})
  endforeach()
  foreach(lib IN LISTS VUVAD_LIBRARIES)
    set(dir ${VUVAD_LIB_${lib}_DIR})
    get_property(reach GLOBAL PROPERTY _VUVAD_REACH_${lib})
    file(GLOB files ${SOURCE_ROOT}/${dir}/*.h ${SOURCE_ROOT}/${dir}/*.cpp)
    foreach(file IN LISTS files)
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
        get_filename_component(header_dir ${header} DIRECTORY)
        set(owner "${_owner_${header_dir}}")
        if(owner AND NOT owner STREQUAL lib AND NOT owner IN_LIST reach)
          file(RELATIVE_PATH shown ${SOURCE_ROOT} ${file})
          list(APPEND _problems "${shown} includes ${header}, but ${lib} does not link ${owner}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endif()

if(_problems)
  list(JOIN _problems "\n  " text)
  message(FATAL_ERROR "library dependencies:\n  ${text}")
endif()
