// Where the time of start-up goes. With KORVIX_STARTUP_TIMES set in the environment each stage
// of start-up leaves a stamp, and the list (milliseconds since the process began, and since the
// stamp before) is printed to standard error when the first picture is on the screen, or at exit
// when no picture was drawn. Without the variable a stamp costs one test of a flag.
#pragma once

// Marks the end of a stage; `stage` must be a string literal (it is kept, not copied).
void kxStartStamp(const char* stage);

// Prints the stamps once, if they are wanted; later calls do nothing.
void kxStartReport();
