# Installs the desktop entry, run by "cmake --install" with pellam_desktop_entry (the
# entry's source), pellam_written (where the installed text is put together),
# pellam_bindir and pellam_datadir set. Under /usr and /usr/local the
# program is on the usual PATH and the entry names it as "pellam"; under any other prefix
# the desktop would not find it so, and the entry names it by its full path.
set(program pellam)
if(NOT CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/*$")
  set(program "${CMAKE_INSTALL_PREFIX}/${pellam_bindir}/pellam")
  # A desktop entry's Exec line: a path with anything but these characters is quoted,
  # with ", `, $ and \ escaped inside the quotes; % is doubled; and, the line being a
  # string value, every \ is written twice.
  if(NOT program MATCHES "^[A-Za-z0-9/._+-]+$")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
    set(program "\"${program}\"")
  endif()
  string(REPLACE "%" "%%" program "${program}")
  string(REPLACE "\\" "\\\\" program "${program}")
endif()

file(READ "${pellam_desktop_entry}" entry)
string(REPLACE "\nExec=pellam " "\nExec=${program} " entry "${entry}")
file(WRITE "${pellam_written}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${pellam_datadir}/applications" TYPE FILE FILES "${pellam_written}")
