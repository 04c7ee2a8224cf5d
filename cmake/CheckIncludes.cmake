# Reads every #include of the source files under ROOT and fails on one that breaks the layering:
#   - an include of a higher layer; the layers, from the bottom:
#       base < model < symmetry < preferences < document
#            < import, native, build, volume, plot, analysis, print, export, script, view (one level)
#            < app
#   - a file outside a gui/ folder that includes a file inside one;
#   - a file outside a gui/ folder that includes a GUI or GL header: core files may use wxBase and
#     wx XML only; every other wx header, and every GL, GTK or X11 header, is refused.
# A project include names its area first ("model/mol.h"); files directly under ROOT (main.cpp)
# sit above every layer. Every broken include is listed, one per line, before the check fails.
# Usage: cmake -DROOT=<src-dir> -P CheckIncludes.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not set")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
include("${CMAKE_CURRENT_LIST_DIR}/KorvixSources.cmake")

set(layer_base 0)
set(layer_model 1)
set(layer_symmetry 2)
set(layer_preferences 3)
set(layer_document 4)
foreach(area import native build volume plot analysis print export script view)
  set(layer_${area} 5)
endforeach()
set(layer_app 6)

set(allowed_wx
  defs string arrstr list hashmap hashset dynarray vector file ffile textfile filename filefn dir
  xml/xml timer utils log tokenzr datetime regex wfstream txtstrm sstream strconv stdpaths wxcrt crt
  math init event stopwatch intl buffer scopedptr object mstream zstream sharedptr thread process
  uri numformatter longlong version platinfo cmdline fileconf config confbase stream zipstrm tarstrm
  textbuf filesys wfstream unichar chartype wxchar stringops)

korvix_collect_sources(core gui "${ROOT}" "*.cpp" "*.h")
set(bad "")
set(checked 0)
foreach(f ${core} ${gui})
  file(RELATIVE_PATH rel "${ROOT}" "${f}")
  if(NOT rel MATCHES "/")
    continue()  # main.cpp: above every layer
  endif()
  string(REGEX MATCH "^[^/]+" area "${rel}")
  if(NOT DEFINED layer_${area})
    list(APPEND bad "${rel}: lies in no layer (${area}/)")
    continue()
  endif()
  korvix_is_gui_file("${rel}" from_gui)
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(l ${lines})
    if(NOT l MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[^/]+" target_area "${target}")
    if(target MATCHES "/" AND DEFINED layer_${target_area})
      if(layer_${target_area} GREATER layer_${area})
        list(APPEND bad "${rel}: ${target} runs up the layers (${area} includes ${target_area})")
      endif()
      korvix_is_gui_file("${target}" to_gui)
      if(to_gui AND NOT from_gui)
        list(APPEND bad "${rel}: ${target} is a GUI file, included outside a gui/ folder")
      endif()
    elseif(NOT from_gui)
      if(target MATCHES "^(GL|GLES|GLES2|EGL|gtk|gdk|X11)/")
        list(APPEND bad "${rel}: ${target} is a GUI or GL header, included outside a gui/ folder")
      elseif(target MATCHES "^wx/(.+)\\.h$")
        list(FIND allowed_wx "${CMAKE_MATCH_1}" idx)
        if(idx EQUAL -1)
          list(APPEND bad "${rel}: ${target} is a GUI or GL header, included outside a gui/ folder")
        endif()
      endif()
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n  " txt "${bad}")
  message(FATAL_ERROR "includes that break the layering:\n  ${txt}")
endif()
message(STATUS "${checked} files checked: every include runs down the layers, no GUI header outside gui/")
