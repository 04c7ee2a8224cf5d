# Precompiled headers. The standard library and the toolkit headers that nearly every file
# includes are most of what the compiler parses for each file (about two thirds of the time of a
# typical source); each target parses them once instead. The lists hold outside headers only, so
# that a change of a project header still rebuilds just the files that include it, and the core's
# list holds wxBase headers only, so that no GUI header reaches a core file.
option(KORVIX_PCH "Precompile the standard library, toolkit and test framework headers" ON)

set(KORVIX_PCH_CORE
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
  <map> <memory> <set> <string> <string_view> <unordered_map> <utility> <vector>
  <wx/string.h> <wx/arrstr.h> <wx/filename.h>)
set(KORVIX_PCH_GUI ${KORVIX_PCH_CORE}
  <wx/button.h> <wx/checkbox.h> <wx/choice.h> <wx/dialog.h> <wx/frame.h> <wx/listctrl.h>
  <wx/menu.h> <wx/notebook.h> <wx/panel.h> <wx/radiobox.h> <wx/sizer.h> <wx/slider.h>
  <wx/spinctrl.h> <wx/stattext.h> <wx/textctrl.h>)

# korvix_precompile(<target> CORE|GUI [GTEST])
function(korvix_precompile target kind)
  if(NOT KORVIX_PCH)
    return()
  endif()
  set(headers ${KORVIX_PCH_${kind}})
  if("GTEST" IN_LIST ARGN)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
