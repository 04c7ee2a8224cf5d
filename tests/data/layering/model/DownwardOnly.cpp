// Includes that run down the layers or stay in the model, and wxBase headers: nothing to refuse.
#include "base/kxUi.h"
#include "model/veca.h"

#include <wx/string.h>
