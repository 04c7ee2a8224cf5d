// The script's "prop" lines: they set up the pages of the property window shown for the active
// document (units, labels, ranges, switches, curve selections), show curves, and save, merge and
// write pages.
#pragma once

class kxPropertyModel;
class kxScriptLine;

// Runs one "prop" line, whose command word was read already, on the window's pages. A line that
// names no page, no curve or no entry of the window does nothing.
void kxPropScriptLine(kxPropertyModel& window, kxScriptLine& words);
