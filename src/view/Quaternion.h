// The rotation quaternions of the view are plain geometry and live in the model layer, where the
// export's atom order can reach them too.
#pragma once

#include "model/Quaternion.h"
