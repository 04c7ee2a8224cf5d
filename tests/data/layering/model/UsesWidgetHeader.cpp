// A core file that wrongly includes a widget header; the include check must refuse it.
#include <wx/frame.h>
