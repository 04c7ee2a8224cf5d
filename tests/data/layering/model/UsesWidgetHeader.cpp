// A core-area file that wrongly includes a widget header; the layering check must refuse it.
#include <wx/frame.h>
