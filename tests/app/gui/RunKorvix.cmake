# Runs the built korvix in a fresh home folder and checks how it ends.
#   KORVIX   the program
#   WORKDIR  a scratch folder (emptied first; the home folder is WORKDIR/home)
#   ARGS     the words of the command line, separated by "|"
#   EXPECT   "zero" or "nonzero" exit status
#   STDERR   (optional) a text that standard error must contain
#   PREFS    (optional) "private": the preference folders must exist, readable by the owner only
#   FIFO     (optional) a named pipe of this name is made in WORKDIR before the run (nothing writes it)
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}/home")
if(DEFINED FIFO)
  execute_process(COMMAND mkfifo "${WORKDIR}/${FIFO}" RESULT_VARIABLE made)
  if(NOT made STREQUAL "0")
    message(FATAL_ERROR "could not make the named pipe ${FIFO}")
  endif()
endif()
string(REPLACE "|" ";" words "${ARGS}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "HOME=${WORKDIR}/home" "${KORVIX}" ${words}
  WORKING_DIRECTORY "${WORKDIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
message(STATUS "exit status: ${rc}\nstandard error:\n${err}")
if(EXPECT STREQUAL "zero" AND NOT rc STREQUAL "0")
  message(FATAL_ERROR "expected exit status 0, got ${rc}")
endif()
if(EXPECT STREQUAL "nonzero" AND (rc STREQUAL "0" OR NOT rc MATCHES "^[0-9]+$"))
  message(FATAL_ERROR "expected a non-zero exit status, got ${rc}")
endif()
if(DEFINED STDERR AND NOT err MATCHES "${STDERR}")
  message(FATAL_ERROR "standard error does not name \"${STDERR}\"")
endif()
if(PREFS STREQUAL "private")
  foreach(dir .korvix .korvix/prefs .korvix/plugin)
    execute_process(COMMAND stat -c %a "${WORKDIR}/home/${dir}" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT mode STREQUAL "700")
      message(FATAL_ERROR "${dir} has mode '${mode}', expected 700")
    endif()
  endforeach()
endif()
