# Installs the desktop entry, the KDE service menu and the Nemo action, run by "cmake
# --install" with pellam_entries (the configured templates, each as SOURCE>DESTINATION, a
# folder below the prefix), pellam_written (where the installed texts are put together)
# and pellam_bindir set. Under /usr and /usr/local the program is on the usual PATH and the
# entries name it as "pellam"; under any other prefix the desktop would not find it so,
# and they name it by its full path.
set(program pellam)
if(NOT CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/*$")
  set(program "${CMAKE_INSTALL_PREFIX}/${pellam_bindir}/pellam")
  # An Exec line of a desktop entry (a Nemo action reads it the same way): a path with
  # anything but these characters is quoted, with ", `, $ and \ escaped inside the quotes;
  # % is doubled; and, the line being a string value, every \ is written twice.
  if(NOT program MATCHES "^[A-Za-z0-9/._+-]+$")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
    set(program "\"${program}\"")
  endif()
  string(REPLACE "%" "%%" program "${program}")
  string(REPLACE "\\" "\\\\" program "${program}")
endif()

foreach(pair IN LISTS pellam_entries)
  string(REPLACE ">" ";" parts "${pair}")
  list(GET parts 0 source)
  list(GET parts 1 destination)
  get_filename_component(name "${source}" NAME)
  file(READ "${source}" entry)
  string(REPLACE "\nExec=pellam " "\nExec=${program} " entry "${entry}")
  file(WRITE "${pellam_written}/${name}" "${entry}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}" TYPE FILE FILES "${pellam_written}/${name}")
endforeach()
