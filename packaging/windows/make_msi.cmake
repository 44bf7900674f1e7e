# Builds the MSI with wixl, the same bytes from the same files wherever and whenever it is
# built, run from the folder that holds the programs (wixl finds no file by an absolute name):
#   cmake -DWIXL=... -DMSIBUILD=... -DMSIINFO=... -DFAKETIME=... -DWXS=FILE -DMSI=FILE
#         -DVERSION=X.Y -DCONVERTER=yes|no -DDIST=FOLDER -DICON=FILE -DSOURCE_DIR=DIR
#         -DRELEASE_DATE=YYYY-MM-DD -P make_msi.cmake
# wixl 0.101 puts four things of its own into an installer that change from run to run:
# - the product code of Product Id="*", a new random one each time: here it is named from the
#   version (a UUID from the upgrade code and the version), so that a version keeps its code
#   and each later version has another, as a major upgrade wants;
# - the package code (the summary's revision number), random whatever the source says: it is
#   replaced afterwards (msibuild) by a UUID named from the package's own bytes, so that two
#   packages share it only when they are the same package;
# - the summary's creation and save times, the time of the run: wixl runs at the source's
#   commit time (faketime, in UTC, since it writes local time);
# - the cabinet's file times, those of the files, as local times: the files carry the commit
#   time, read in UTC.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/source_date_epoch.cmake)
pellam_source_date_epoch(epoch "${SOURCE_DIR}" "${RELEASE_DATE}")
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP commit_time "%Y-%m-%d %H:%M:%S" UTC)
set(ENV{TZ} UTC)

file(STRINGS ${WXS} upgrade_line REGEX "UpgradeCode=\"[0-9A-Fa-f-]+\"")
string(REGEX MATCH "UpgradeCode=\"([0-9A-Fa-f-]+)\"" upgrade_line "${upgrade_line}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "${WXS} names no upgrade code")
endif()
set(upgrade_code ${CMAKE_MATCH_1})
string(UUID product_code NAMESPACE ${upgrade_code} NAME "pellam ${VERSION}" TYPE SHA1 UPPER)

file(GLOB files ${DIST}/*)
execute_process(COMMAND touch -d "@${epoch}" ${files} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${MSI})
# The clock stands still at that time for the whole run ("@" would let it run on from
# there, and a slow run would save a later second). run_wixl.sh leaves out the one warning
# that wixl prints on every run.
execute_process(
  COMMAND ${FAKETIME} -f "${commit_time}" ${CMAKE_CURRENT_LIST_DIR}/run_wixl.sh
          ${WIXL} -a x64 -D Version=${VERSION} -D ProductCode=${product_code} -D Dist=${DIST}
          -D Converter=${CONVERTER} -D Icon=${ICON} -o ${MSI} ${WXS}
  COMMAND_ERROR_IS_FATAL ANY)

# msibuild sets the summary's subject, author, template and revision number together: the
# first three are given back as wixl wrote them.
execute_process(COMMAND ${MSIINFO} suminfo ${MSI} OUTPUT_VARIABLE summary COMMAND_ERROR_IS_FATAL ANY)
foreach(field Subject Author Template)
  if(NOT summary MATCHES "(^|\n)${field}: ([^\n]*)")
    message(FATAL_ERROR "msiinfo shows no ${field} in ${MSI}:\n${summary}")
  endif()
  set(${field} "${CMAKE_MATCH_2}")
endforeach()
# The template ("x64;1033") holds a semicolon: each field is passed quoted.
function(set_package_code code)
  execute_process(COMMAND ${MSIBUILD} ${MSI} -s "${Subject}" "${Author}" "${Template}" "{${code}}"
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()
set_package_code(00000000-0000-0000-0000-000000000000)
file(SHA256 ${MSI} contents)
string(UUID package_code NAMESPACE ${upgrade_code} NAME "package ${contents}" TYPE SHA1 UPPER)
set_package_code(${package_code})
