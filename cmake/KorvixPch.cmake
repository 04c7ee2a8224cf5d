# Precompiled headers. The standard library and the toolkit headers that nearly every file
# includes are most of what the compiler parses for each file (about two thirds of the time of a
# typical source); each target parses them once instead. The libraries' lists hold outside
# headers only, so that a change of a project header still rebuilds just the files that include
# it, and so that no file of a layer sees a header of a higher one it does not include; the core's
# list holds wxBase headers only, so that no GUI header reaches a core file. The test programs sit
# above every layer; their list adds the test framework. It holds outside headers only, like the
# others: a precompiled header records the paths of the project headers it holds, and the shared
# compiler cache hands it to other checkouts, where those headers would then be read twice.
option(KORVIX_PCH "Precompile the standard library, toolkit and test framework headers" ON)

set(KORVIX_PCH_CORE
  <algorithm> <array> <cctype> <clocale> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <deque> <fstream> <functional> <iterator> <locale> <map> <memory> <mutex> <optional> <random>
  <set> <sstream> <string> <string_view> <unordered_map> <unordered_set> <utility> <vector>
  <wx/string.h> <wx/arrstr.h> <wx/filename.h> <wx/timer.h>)
set(KORVIX_PCH_GUI ${KORVIX_PCH_CORE}
  <wx/app.h> <wx/button.h> <wx/checkbox.h> <wx/choice.h> <wx/dialog.h> <wx/frame.h>
  <wx/listctrl.h> <wx/menu.h> <wx/notebook.h> <wx/panel.h> <wx/radiobox.h> <wx/sizer.h>
  <wx/slider.h> <wx/spinctrl.h> <wx/stattext.h> <wx/textctrl.h>)
# No GL header here (nor wx/glcanvas.h, which includes one): a file that wants the GL extension
# prototypes defines GL_GLEXT_PROTOTYPES before its first GL include.
set(KORVIX_PCH_TESTS <gtest/gtest.h>)

# korvix_precompile(<target> CORE|GUI [TESTS])
function(korvix_precompile target kind)
  if(NOT KORVIX_PCH)
    return()
  endif()
  set(headers ${KORVIX_PCH_${kind}})
  if("TESTS" IN_LIST ARGN)
    list(APPEND headers ${KORVIX_PCH_TESTS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
