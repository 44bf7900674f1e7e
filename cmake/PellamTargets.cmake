# What every target of the project is built with, and the one way to register a test.
include(GoogleTest)

# The project's own compile settings, linked PRIVATE into each of its targets, so that they
# reach no other code (a Windows build compiles GoogleTest from source beside ours):
# warnings (errors with PELLAM_WERROR), and for Windows the smaller <windows.h> without
# its min and max macros.
add_library(pellam_build_settings INTERFACE)
target_compile_options(pellam_build_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow $<$<BOOL:${PELLAM_WERROR}>:-Werror>)
# GCC 12 warns of overlapping copies inside std::string's own concatenation when it
# optimises (a false alarm of that release, gone in GCC 13, which the Windows toolchain
# file turns off too); it would stop every release build that joins strings.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(pellam_build_settings INTERFACE -Wno-restrict)
endif()
if(WIN32)
  # Defined empty, as a "#define NAME" in a source would define them.
  target_compile_definitions(pellam_build_settings INTERFACE WIN32_LEAN_AND_MEAN= NOMINMAX=)
endif()

# Gives every C++ target defined in FOLDER (a folder of this build) the project's settings.
function(pellam_use_build_settings_in folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE pellam_build_settings)
    endif()
  endforeach()
endfunction()

# Gives TARGET, and what links it, an include root of its own in the build folder, which
# holds the headers (and the pictures that sources include) of each FOLDER (a path from
# the project's root, its subfolders not included) under their own paths, and nothing else: a header of a library that TARGET
# does not link is not found, and the build says so.
#   pellam_include_root(TARGET FOLDER...)
function(pellam_include_root target)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
  foreach(folder IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.xpm)
    foreach(header IN LISTS headers)
      get_filename_component(header_folder ${root}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${header_folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# add_pellam_test(NAME [GTEST] [SOURCES FILE...] [LIBRARIES LIBRARY...]
#                 [COMMAND PROGRAM ARGUMENT...] [LABELS LABEL...] [TIMEOUT SECONDS]
#                 [ENVIRONMENT VARIABLE=VALUE...] [TEST_FILTER FILTER] [PROPERTIES NAME VALUE...])
#
# Builds the test program NAME from SOURCES (NAME.cpp when none are given and no COMMAND
# is) with LIBRARIES and the project's settings, and registers it with CTest:
#   GTEST    a GoogleTest program with GoogleTest's main: each of its cases is a test of
#            its own (TEST_FILTER leaves some out);
#   COMMAND  the test runs this command line (a script, or a program that starts NAME),
#            instead of NAME itself; without SOURCES, nothing is built.
# Labels, for ctest -L and -LE: "wine" (runs a Windows program under Wine: given to every
# test of a Windows build that runs a program of the build; a script that starts Wine
# itself says so), "slow" (takes more than about 10 seconds), "root" (needs root, and
# skips with its reason without it), "display" (the real program on an X display).
# TIMEOUT is 120 seconds unless given.
function(add_pellam_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST" "TIMEOUT;TEST_FILTER"
                        "SOURCES;LIBRARIES;COMMAND;LABELS;ENVIRONMENT;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_pellam_test(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES AND NOT arg_COMMAND)
    set(arg_SOURCES ${name}.cpp)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set(labels ${arg_LABELS})
  set(program "")
  if(arg_COMMAND)
    list(GET arg_COMMAND 0 program)
  endif()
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
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} pellam_build_settings)
    # The test's own folder, whose headers its sources include by their full paths.
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    pellam_include_root(${name} ${folder})
    if(arg_GTEST)
      target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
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
    set_tests_properties(${name} PROPERTIES ${properties})
    if(labels)
      set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    endif()
  endif()
endfunction()
