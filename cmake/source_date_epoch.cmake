# The one time that the packages give every file they hold, so that two builds of one commit
# give the same bytes wherever and whenever they run: SOURCE_DATE_EPOCH when the builder sets
# it (as Debian's tools do), else the time of the source tree's last commit, else, for a tree
# without git (an unpacked archive), noon UTC of the release date. Read when a package is
# made, not when the build is configured, so that it follows the commits made since.
function(pellam_source_date_epoch out source_dir release_date)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
  else()
    # Only when the tree is a checkout of its own: an unpacked archive inside some other
    # checkout must not take that one's time.
    execute_process(COMMAND git -C ${source_dir} rev-parse --show-toplevel
      OUTPUT_VARIABLE top RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(epoch)
    if(NOT failed)
      file(REAL_PATH ${top} top)
      file(REAL_PATH ${source_dir} source)
      if(top STREQUAL source)
        execute_process(COMMAND git -C ${source_dir} log -1 --format=%ct
          OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      endif()
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
      execute_process(COMMAND date -u -d "${release_date} 12:00" +%s
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is no number of seconds: ${epoch}")
  endif()
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
