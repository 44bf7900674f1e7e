# Cross-compiles a 64-bit Windows build with Debian's mingw-w64 (the POSIX thread model,
# for std::thread and std::mutex). Everything is linked statically, so the programs need
# no DLL beyond those that Windows itself ships. Programs built here run under Wine
# through scripts/wine-run.sh, which gives each build folder a prefix of its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The linker would stamp each program's PE header with the time of the link, so that no
# two builds of one source were the same bytes: the stamp is left at zero, which Windows
# does not read.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# GCC 12 warns of overlapping copies inside std::string's own concatenation when it
# optimises (a false alarm of that release, gone in GCC 13); it would stop every
# release build that joins strings.
set(CMAKE_CXX_FLAGS_INIT -Wno-restrict)

# Tests and other programs that the build runs go through Wine, in this build folder's
# own prefix and with a Japanese locale (ANSI code page 932).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ${CMAKE_BINARY_DIR})
