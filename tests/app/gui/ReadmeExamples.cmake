# Runs every command line of the README's "Running without a person" section exactly as written,
# from a folder laid out as the project root: the files and folders the lines name are copied from
# the checkout, and build/ holds the programs under test. Each line must end with status 0, and
# every output line that the README shows after it must be among what it printed.
#   SOURCE   the checkout (README.md, tests/, examples/)
#   KORVIX   the korvix program under test
#   VORBIN   the vorbin program under test
#   WORKDIR  a scratch folder (emptied first)
file(REMOVE_RECURSE "${WORKDIR}")
set(root "${WORKDIR}/root")
file(MAKE_DIRECTORY "${WORKDIR}/home" "${root}/build/tools/vorbin")
file(CREATE_LINK "${KORVIX}" "${root}/build/korvix" SYMBOLIC)
file(CREATE_LINK "${VORBIN}" "${root}/build/tools/vorbin/vorbin" SYMBOLIC)

file(READ "${SOURCE}/README.md" readme)
string(FIND "${readme}" "\n## Running without a person" start)
if(start LESS 0)
  message(FATAL_ERROR "the README has no section \"Running without a person\"")
endif()
string(SUBSTRING "${readme}" ${start} -1 section)
string(SUBSTRING "${section}" 1 -1 rest)
string(FIND "${rest}" "\n## " end)
if(end GREATER 0)
  string(SUBSTRING "${rest}" 0 ${end} section)
endif()
# Lines of the section; a ";" in the text would split a CMake list, so it is kept as a stand-in.
string(REPLACE ";" "<semicolon>" section "${section}")
string(REPLACE "\n" ";" lines "${section}")

# Commands: code lines that start a program of build/ (alone or in a subshell). Every other code
# line after a command, up to the next command, is output the README shows for it ("..." skips).
set(commands "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^    (build/|\\(cd )")
    string(SUBSTRING "${line}" 4 -1 command)
    math(EXPR count "${count} + 1")
    set(command_${count} "${command}")
    set(shown_${count} "")
  elseif(count GREATER 0 AND line MATCHES "^    " AND NOT line MATCHES "^    \\.\\.\\.$")
    string(SUBSTRING "${line}" 4 -1 out)
    list(APPEND shown_${count} "${out}")
  endif()
endforeach()
if(count LESS 3)
  message(FATAL_ERROR "expected at least three example lines in the README, found ${count}")
endif()

foreach(i RANGE 1 ${count})
  set(command "${command_${i}}")
  string(REPLACE "<semicolon>" ";" command "${command}")
  # Copy what the line names from the checkout, so that nothing is written into it.
  string(REGEX MATCHALL "(tests|examples)/[^ )&|]+" named "${command}")
  foreach(path IN LISTS named)
    if(NOT EXISTS "${SOURCE}/${path}")
      message(FATAL_ERROR "the README's line \"${command}\" names ${path}, which the checkout does not hold")
    endif()
    get_filename_component(parent "${root}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(COPY "${SOURCE}/${path}" DESTINATION "${parent}")
  endforeach()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "HOME=${WORKDIR}/home" sh -c "${command}"
    WORKING_DIRECTORY "${root}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  message(STATUS "${command}\nexit status: ${rc}\nstandard error:\n${err}")
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "\"${command}\" ended with ${rc}")
  endif()
  if(out STREQUAL "")
    message(FATAL_ERROR "\"${command}\" printed nothing")
  endif()
  foreach(expected IN LISTS shown_${i})
    string(REPLACE "<semicolon>" ";" expected "${expected}")
    string(FIND "${out}" "${expected}" at)
    if(at LESS 0)
      message(FATAL_ERROR "\"${command}\" did not print the README's line \"${expected}\"; it printed:\n${out}")
    endif()
  endforeach()
endforeach()
