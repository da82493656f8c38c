# vuvad_library(NAME DIR DEPS...): a static library from every .cpp in DIR (not recursive).
function(vuvad_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY VUVAD_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY VUVAD_LIB_${name}_DIR ${dir})
  set_property(GLOBAL PROPERTY VUVAD_LIB_${name}_LINKS ${ARG_DEPS})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    vuvad_registered_types(${name} generated)
    add_library(${name} STATIC ${srcs} ${generated})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vuvad_registered_types(LIBRARY OUT_VAR): the registration of the types the current folder's headers
# mark with VUVAD_TYPE, as vuvad::registered::LIBRARY() declared in "registered/LIBRARY.h". The source
# is written at build time, whenever a header changes; OUT_VAR gets the files to compile.
function(vuvad_registered_types name out)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(dir ${CMAKE_BINARY_DIR}/generated/registered)
  set(header ${dir}/${name}.h)
  set(text "#pragma once\n\nnamespace vuvad::registered {\n// Registers every type ${name} marks with VUVAD_TYPE (once per process).\nvoid ${name}();\n}  // namespace vuvad::registered\n")
  if(EXISTS ${header})
    file(READ ${header} old)
  endif()
  if(NOT "${old}" STREQUAL "${text}")
    file(WRITE ${header} "${text}")
  endif()
  list(JOIN headers "\n" listed)
  file(CONFIGURE OUTPUT ${dir}/${name}.headers CONTENT "${listed}\n")
  list(TRANSFORM headers PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE inputs)
  add_custom_command(
    OUTPUT ${dir}/${name}.cpp
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=${name} -DLIST=${dir}/${name}.headers -DSOURCE_ROOT=${CMAKE_SOURCE_DIR}
            -DOUT=${dir}/${name}.cpp -P ${CMAKE_SOURCE_DIR}/cmake/RegisteredTypes.cmake
    DEPENDS ${inputs} ${dir}/${name}.headers ${CMAKE_SOURCE_DIR}/cmake/RegisteredTypes.cmake
    COMMENT "Collecting the registered types of ${name}")
  set(${out} ${header} ${dir}/${name}.cpp PARENT_SCOPE)
endfunction()

# vuvad_test(NAME LABEL DEPS...): a GoogleTest program from every .cpp in the current folder.
function(vuvad_test name label)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VUVAD_ASSETS_DIR="${VUVAD_ASSETS_DIR}" VUVAD_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/tests/data/samples"
    VUVAD_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data" VUVAD_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  include(GoogleTest)
  set(env "")
  if(VUVAD_SANITIZE AND label STREQUAL "window")
    # The software GL driver leaks a few bytes of its own; our leaks are caught everywhere else.
    set(env ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} ${env} DISCOVERY_TIMEOUT 60)
endfunction()

# vuvad_game_script_test(NAME SCRIPT [TIMEOUT seconds] [DEFINES VAR=value...]): a CMake script in the
# current folder that drives the game program, given as VUVAD, with a scratch folder of its own as OUT.
function(vuvad_game_script_test name script)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEFINES" ${ARGN})
  set(defines "")
  foreach(define IN LISTS ARG_DEFINES)
    list(APPEND defines -D${define})
  endforeach()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DVUVAD=$<TARGET_FILE:vuvad> -DOUT=${CMAKE_CURRENT_BINARY_DIR}/${name} ${defines}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/${script})
  set_tests_properties(${name} PROPERTIES LABELS game)
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

# Adds every immediate sub-folder that has a CMakeLists.txt, so areas plug in on their own.
function(vuvad_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Writes the graph of the libraries declared with vuvad_library (only links between them) to
# library-graph.cmake in the build folder, fails the configure step on a cycle, and adds the test
# that also checks each library's includes against what it links.
function(vuvad_check_library_graph)
  get_property(libs GLOBAL PROPERTY VUVAD_LIBRARIES)
  set(text "set(VUVAD_LIBRARIES ${libs})\n")
  foreach(lib IN LISTS libs)
    get_property(dir GLOBAL PROPERTY VUVAD_LIB_${lib}_DIR)
    get_property(links GLOBAL PROPERTY VUVAD_LIB_${lib}_LINKS)
    set(deps "")
    foreach(link IN LISTS links)
      if(link IN_LIST libs)
        list(APPEND deps ${link})
      endif()
    endforeach()
    string(APPEND text "set(VUVAD_LIB_${lib}_DIR ${dir})\nset(VUVAD_LIB_${lib}_DEPS ${deps})\n")
  endforeach()
  set(graph ${CMAKE_BINARY_DIR}/library-graph.cmake)
  file(WRITE ${graph} "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DGRAPH=${graph} -DCYCLES_ONLY=ON -P ${CMAKE_SOURCE_DIR}/cmake/CheckDependencies.cmake
                  RESULT_VARIABLE failed ERROR_VARIABLE problems)
  if(failed)
    message(FATAL_ERROR "${problems}")
  endif()
  add_test(NAME library_dependencies
           COMMAND ${CMAKE_COMMAND} -DGRAPH=${graph} -DSOURCE_ROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckDependencies.cmake)
  set_tests_properties(library_dependencies PROPERTIES LABELS structure)
endfunction()
