/*
 * Defines the process-wide decimal-separator flags, all off until set, which means no character is
 * replaced.
 */
#include "base/DecimalFlags.h"

bool need_coma_replace = false;
bool need_point_replace = false;
bool need_output_coma_replace = false;

void SetNeedComaReplace(bool on) { need_coma_replace = on; }
void SetNeedPointReplace(bool on) { need_point_replace = on; }
void SetNeedOutputComaReplace(bool on) { need_output_coma_replace = on; }
