# Checks the includes of one target, before it compiles (cmake/PellamTargets.cmake writes
# CHECK.cmake: the target, the project's root, its files and every folder whose headers it
# may include). A header included by its path from the root must lie in one of those
# folders, and is read in turn: what a linked library's header includes, the target sees
# too. Each file read is named in CHECK.d, so that a change to any of them checks the
# target again.
#   cmake -D CHECK=FILE -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
include(${CHECK}.cmake)

set(pending ${files})
set(read)
set(wrong 0)
while(pending)
  list(POP_FRONT pending file)
  if(file IN_LIST read)
    continue()
  endif()
  list(APPEND read ${file})
  file(READ ${file} text)
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*[<\"][^>\"\n]+[>\"]" includes "${text}")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE ".*[<\"]([^>\"]+)[>\"]$" "\\1" header "${include}")
    cmake_path(GET file PARENT_PATH here)
    if(NOT EXISTS ${root}/${header})
      # Beside the file itself, or not the project's at all (the system's, a generated one).
      if(EXISTS ${here}/${header} AND include MATCHES "\"$")
        list(APPEND pending ${here}/${header})
      endif()
      continue()
    endif()
    cmake_path(GET header PARENT_PATH folder)
    if(folder IN_LIST folders)
      list(APPEND pending ${root}/${header})
    else()
      # Its line: one more than the line ends before it.
      string(FIND "${text}" "${include}" at)
      string(SUBSTRING "${text}" 0 ${at} before)
      string(REGEX REPLACE "[^\n]" "" lines "${before}${include}\n")
      string(LENGTH "${lines}" line)
      list(JOIN folders ", " allowed)
      message(NOTICE "${file}:${line}: error: ${target} includes ${header}, a header of ${folder}/, "
                     "but links no library of that folder (its headers may come from: ${allowed})")
      math(EXPR wrong "${wrong} + 1")
    endif()
  endforeach()
endwhile()

list(TRANSFORM read REPLACE " " "\\\\ ")
list(JOIN read " " named)
file(WRITE ${CHECK}.d "${CHECK}: ${named}\n")
if(wrong GREATER 0)
  message(FATAL_ERROR "${target}: ${wrong} include(s) of headers that its libraries do not hold")
endif()
file(TOUCH ${CHECK})
