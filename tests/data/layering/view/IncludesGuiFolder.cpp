// A core file of the view that includes the view's own widget code: refused, whatever the layer.
#include "view/gui/kxGLCanvas.h"
