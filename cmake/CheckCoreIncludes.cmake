# Fails when a core source file under ROOT includes a GUI or GL header.
# Usage: cmake -DROOT=<src-dir> -P CheckCoreIncludes.cmake
# Core files may use wxBase and wx XML only; every other wx header, and every GL header, is refused.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not set")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/KorvixSources.cmake")
korvix_collect_sources(core gui "${ROOT}" "*.cpp" "*.h")

set(allowed_wx
  defs string arrstr list hashmap hashset dynarray vector file ffile textfile filename filefn dir
  xml/xml timer utils log tokenzr datetime regex wfstream txtstrm sstream strconv stdpaths wxcrt crt
  math init event stopwatch intl buffer scopedptr object mstream zstream sharedptr thread process
  uri numformatter longlong version platinfo cmdline fileconf config confbase stream zipstrm tarstrm
  textbuf filesys wfstream unichar chartype wxchar stringops)
set(bad "")
foreach(f ${core})
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(l ${lines})
    if(l MATCHES "[<\"](GL|GLES|GLES2|EGL)/")
      list(APPEND bad "${f}: ${l}")
    elseif(l MATCHES "[<\"]wx/([^>\"]+)\\.h[>\"]")
      set(h "${CMAKE_MATCH_1}")
      list(FIND allowed_wx "${h}" idx)
      if(idx EQUAL -1)
        list(APPEND bad "${f}: ${l}")
      endif()
    elseif(l MATCHES "[<\"](gtk|gdk|X11)/")
      list(APPEND bad "${f}: ${l}")
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n  " txt "${bad}")
  message(FATAL_ERROR "core files include GUI or GL headers:\n  ${txt}")
endif()
list(LENGTH core n)
message(STATUS "${n} core files checked, no GUI or GL header")
