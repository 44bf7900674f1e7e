# Makes the Windows zip from files below the working folder, the same bytes from the same
# files wherever, whenever and by whomever it is made:
#   cmake -DZIP_PROGRAM=zip -DZIP=FILE -DFILES=NAME,... -DSOURCE_DIR=DIR
#         -DRELEASE_DATE=YYYY-MM-DD -P make_zip.cmake
# (the names apart by commas, which a command line of the build passes as they are).
# The members come in the order given, each with the time of the source's last commit
# (cmake/source_date_epoch.cmake) and the mode rwxr-xr-x for a program, rw-r--r-- for the
# rest, whatever the builder's umask left on them. Info-ZIP's zip -X writes no extra field:
# none with the builder's user and group ids (which libarchive's zips carry), none with a
# time of its own. A zip's DOS times are local times: the archive is written in UTC, so
# that the builder's time zone does not shift them.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/source_date_epoch.cmake)
pellam_source_date_epoch(epoch "${SOURCE_DIR}" "${RELEASE_DATE}")
string(REPLACE "," ";" FILES "${FILES}")
foreach(file IN LISTS FILES)
  set(execute)
  if(file MATCHES "\\.exe$")
    set(execute OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  endif()
  file(CHMOD ${file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ ${execute})
endforeach()
execute_process(COMMAND touch -d "@${epoch}" ${FILES} COMMAND_ERROR_IS_FATAL ANY)
set(ENV{TZ} UTC)
file(REMOVE ${ZIP})
# -D: no entries for the folders, which would carry the folder's own time and mode.
execute_process(COMMAND ${ZIP_PROGRAM} -X -D -9 -q ${ZIP} ${FILES} COMMAND_ERROR_IS_FATAL ANY)
