// A record that reaches up for the main window's data: a back edge the include check must refuse.
#include "document/kxCore.h"
