// The decimal-separator flags: how numbers in files meet the C locale the process runs under.
// They are decided once at start-up (ProbeDecimalSeparator, beside the number parsers) and read by
// every parser and writer:
//   need_coma_replace        - the locale reads "1,5" but not "1.5": matof turns "." into ",";
//   need_point_replace       - the locale reads "1.5" but not "1,5": matof turns "," into ".";
//   need_output_coma_replace - the locale writes a decimal comma: writers turn it back into ".".
// At most one of the first two is true. Tests change them through the setters.
#pragma once

extern bool need_coma_replace;
extern bool need_point_replace;
extern bool need_output_coma_replace;
void SetNeedComaReplace(bool on);
void SetNeedPointReplace(bool on);
void SetNeedOutputComaReplace(bool on);
