# Unity builds. Most of the compile time of a file goes to instantiating and generating (with the
# sanitisers, instrumenting) the same inline and template code that every other file of its
# target instantiates too; compiled a batch of files at a time, a target pays for it once per
# batch instead of once per file. Files of a batch share one translation unit, so a file's own
# helpers (static or in an anonymous namespace) carry names no other file of its target uses, and
# a file undefines its own macros at its end.
option(KORVIX_UNITY "Compile each library and test program in batches of source files (unity build)" ON)
set(KORVIX_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per translation unit of a unity build")

# korvix_unity(<target>...)
function(korvix_unity)
  if(NOT KORVIX_UNITY)
    return()
  endif()
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${KORVIX_UNITY_BATCH_SIZE})
  endforeach()
endfunction()
