# The one way to define each kind of target of the project: pellam_add_library(),
# pellam_add_executable(), pellam_add_gtest() and pellam_add_test(). Each gives its target
# the project's compile settings, warnings and include path together, and a check of its
# includes, so that no target can leave any of them out.
include(GoogleTest)

# The project's own compile settings, linked PRIVATE into each of its targets, so that they
# reach no other code (a Windows build compiles GoogleTest from source beside ours):
# warnings (errors with PELLAM_WERROR), the version, headers by their paths from the
# project's root ("conversion/resource.h"), and for Windows the smaller <windows.h> without
# its min and max macros.
add_library(pellam_build_settings INTERFACE)
target_compile_options(pellam_build_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow $<$<BOOL:${PELLAM_WERROR}>:-Werror>)
# GCC 12 warns of overlapping copies inside std::string's own concatenation when it
# optimises (a false alarm of that release, gone in GCC 13, which the Windows toolchain
# file turns off too); it would stop every release build that joins strings.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(pellam_build_settings INTERFACE -Wno-restrict)
endif()
target_compile_definitions(pellam_build_settings INTERFACE PELLAM_VERSION="${PROJECT_VERSION}")
# The builds that are packaged name the source and build folders by relative paths in what
# they write (__FILE__, debug data), so that two builds in different folders give the same
# programs; the build folder is mapped on its own only when it lies outside the source. A
# debug build keeps its absolute paths, for the debugger to find the sources from anywhere.
set(prefix_maps -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${PROJECT_BINARY_DIR} build_inside)
if(NOT build_inside)
  list(APPEND prefix_maps -ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/)
endif()
target_compile_options(pellam_build_settings INTERFACE "$<$<CONFIG:Release,MinSizeRel>:${prefix_maps}>")
if(WIN32)
  # Defined empty, as a "#define NAME" in a source would define them.
  target_compile_definitions(pellam_build_settings INTERFACE WIN32_LEAN_AND_MEAN= NOMINMAX=)
endif()
target_include_directories(pellam_build_settings INTERFACE ${PROJECT_SOURCE_DIR})

# Gives TARGET, built from SOURCES, the settings, and enters it for the check of its
# includes (below): the folders of its sources are its own.
function(pellam_take_settings target)
  target_link_libraries(${target} PRIVATE pellam_build_settings)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source NORMALIZE)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${source} inside)
    if(inside AND source MATCHES "\\.(c|cpp|h)$")
      cmake_path(GET source PARENT_PATH folder)
      cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
      set_property(TARGET ${target} APPEND PROPERTY PELLAM_FILES ${source})
      set_property(TARGET ${target} APPEND PROPERTY PELLAM_FOLDERS ${folder})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY PELLAM_TARGETS ${target})
endfunction()

# pellam_add_library(NAME [MODULE] SOURCES FILE... [LIBRARIES LIBRARY...])
# A static library (or a module, to preload into a program) that links LIBRARIES PUBLIC:
# what links it may include their headers too.
function(pellam_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "MODULE" "" "SOURCES;LIBRARIES")
  set(kind STATIC)
  if(arg_MODULE)
    set(kind MODULE)
  endif()
  add_library(${name} ${kind} ${arg_SOURCES})
  target_link_libraries(${name} PUBLIC ${arg_LIBRARIES})
  pellam_take_settings(${name} ${arg_SOURCES})
endfunction()

# pellam_add_executable(NAME [WIN32] [WIDE] SOURCES FILE... [LIBRARIES LIBRARY...])
#   WIN32  a window program on Windows, without a console;
#   WIDE   its entry point takes UTF-16 arguments on Windows (wmain, wWinMain).
function(pellam_add_executable name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WIN32;WIDE" "" "SOURCES;LIBRARIES")
  set(window)
  if(arg_WIN32)
    set(window WIN32)
  endif()
  add_executable(${name} ${window} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  if(WIN32 AND arg_WIDE)
    target_compile_definitions(${name} PRIVATE UNICODE _UNICODE)
    target_link_options(${name} PRIVATE -municode)
  endif()
  pellam_take_settings(${name} ${arg_SOURCES})
endfunction()

# pellam_add_gtest(NAME [SOURCES FILE...] [LIBRARIES LIBRARY...] [TEST_FILTER FILTER]
#                  [COMMAND PROGRAM ARGUMENT...] TEST-OPTIONS)
#   A GoogleTest program with GoogleTest's main, built from SOURCES (NAME.cpp unless
#   given), each of whose cases is a test of its own (TEST_FILTER leaves some out); with
#   COMMAND, that command line (a program that starts NAME) is its one test instead.
# pellam_add_test(NAME [SOURCES FILE... [LIBRARIES LIBRARY...]] [COMMAND PROGRAM ARGUMENT...]
#                 TEST-OPTIONS)
#   A test that runs the program built from SOURCES (a Qt Test program), or the command
#   line COMMAND (a script, or a program of the build).
# TEST-OPTIONS: [LABELS LABEL...] [TIMEOUT SECONDS, 120 unless given]
#               [ENVIRONMENT VARIABLE=VALUE...] [PROPERTIES NAME VALUE...]
# A test of a Windows build that runs a program of the build is labelled "wine" (the
# labels: tests/README.md).
function(pellam_add_gtest name)
  pellam_register_test(${name} GTEST ${ARGN})
endfunction()

function(pellam_add_test name)
  pellam_register_test(${name} ${ARGN})
endfunction()

function(pellam_register_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST" "TIMEOUT;TEST_FILTER"
                        "SOURCES;LIBRARIES;COMMAND;LABELS;ENVIRONMENT;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS OR (arg_TEST_FILTER AND NOT arg_GTEST))
    message(FATAL_ERROR "test ${name}: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES AND NOT arg_COMMAND)
    set(arg_SOURCES ${name}.cpp)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set(labels ${arg_LABELS})
  list(SUBLIST arg_COMMAND 0 1 program)
  if(WIN32 AND (arg_SOURCES OR TARGET "${program}"))
    list(APPEND labels wine)
  endif()
  set(properties TIMEOUT ${arg_TIMEOUT} ${arg_PROPERTIES})
  if(arg_ENVIRONMENT)
    # A list in a list of properties keeps its semicolons escaped.
    string(REPLACE ";" "\\;" environment "${arg_ENVIRONMENT}")
    list(APPEND properties ENVIRONMENT "${environment}")
  endif()
  if(arg_SOURCES)
    pellam_add_executable(${name} SOURCES ${arg_SOURCES}
                          LIBRARIES ${arg_LIBRARIES} $<$<BOOL:${arg_GTEST}>:GTest::gtest_main>)
  endif()
  if(arg_GTEST AND NOT arg_COMMAND)
    set(filter)
    if(arg_TEST_FILTER)
      set(filter TEST_FILTER ${arg_TEST_FILTER})
    endif()
    gtest_discover_tests(${name} ${filter} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    # The discovered cases take their labels in a script that CTest reads after the list
    # of them: a list of labels does not survive the way into that list.
    if(labels)
      set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
      file(WRITE ${label_script} "set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
    endif()
  else()
    if(NOT arg_COMMAND)
      set(arg_COMMAND ${name})
    endif()
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    set_tests_properties(${name} PROPERTIES ${properties} LABELS "${labels}")
  endif()
endfunction()

# Every target's includes are checked before it compiles (cmake/check_includes.cmake): a
# header that its files include by a path from the project's root must lie in one of its
# own folders or in one of a library that it links, directly or through a library that
# links it. Since the compiler finds every header of the project, this is what keeps
# conversion/ from including one of ui/, or a window one of tests/. Written once every
# target is known, at the end of the configure.
function(pellam_write_include_checks)
  get_property(targets GLOBAL PROPERTY PELLAM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(files ${target} PELLAM_FILES)
    get_target_property(pending ${target} LINK_LIBRARIES)
    set(folders)
    set(visited)
    list(PREPEND pending ${target})
    while(pending)
      list(POP_FRONT pending linked)
      if(TARGET "${linked}" AND NOT linked IN_LIST visited)
        list(APPEND visited ${linked})
        get_target_property(more ${linked} PELLAM_FOLDERS)
        get_target_property(further ${linked} INTERFACE_LINK_LIBRARIES)
        list(APPEND folders ${more})
        list(APPEND pending ${further})
        # A property that is not set reads as NOTFOUND, which would end the loop.
        list(FILTER pending EXCLUDE REGEX "NOTFOUND$")
      endif()
    endwhile()
    # A library linked PRIVATE (shown as LINK_ONLY) and a target without folders add none.
    list(FILTER folders EXCLUDE REGEX "NOTFOUND$")
    list(REMOVE_DUPLICATES folders)
    set(check ${PROJECT_BINARY_DIR}/include-checks/${target})
    file(CONFIGURE OUTPUT ${check}.cmake @ONLY CONTENT
      "set(target @target@)\nset(root @PROJECT_SOURCE_DIR@)\nset(files \"@files@\")\nset(folders \"@folders@\")\n")
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_includes.cmake)
    add_custom_command(OUTPUT ${check} COMMAND ${CMAKE_COMMAND} -D CHECK=${check} -P ${script}
      DEPENDS ${files} ${check}.cmake ${script} DEPFILE ${check}.d COMMENT "Checking the includes of ${target}")
    add_custom_target(${target}_includes DEPENDS ${check})
    add_dependencies(${target} ${target}_includes)
  endforeach()
endfunction()
cmake_language(DEFER CALL pellam_write_include_checks)
