// Gathers what the menus show from the main window's data and its active document.
#pragma once

#include "app/MenuState.h"
#include "app/ModuleTable.h"

class kxCore;
class KorvixMolecule;
class mol;

kxStructureFacts kxFactsOf(const mol& record);
// Everything but the widget state (the second window's visibility), which the GUI adds.
kxMenuInput kxGatherMenuInput(const kxCore& core);
kxModuleFacts kxGatherModuleFacts(const kxCore& core);
