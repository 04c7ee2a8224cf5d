/*
 * Sets the starting state of a document, resets its view defaults for a new record, and clears the
 * main window's references when the document goes. The constructor leaves both colour tables at
 * zero; Init_Molec fills them, so it has to run before a table lookup gives a usable colour. The
 * destructor's body runs before the remaining members are destroyed, so the property windows still
 * exist while their addresses are compared with the main window's current one.
 */
#include "document/Korvix_molecule.h"

#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/block_file.h"

#include "model/MolHelp.h"

KorvixMolecule::KorvixMolecule(kxCore* frame) : frame(frame)
{
    // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix, which makes it the identity.
    for (int i = 0; i < 16; ++i) ownCoordMat[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    ownCoordVec[0] = 1.0f;
    ownCoordVec[1] = ownCoordVec[2] = 0.0f;
    for (double& c : pickColor) c = 0.0;
    for (auto& e : colorTable) e[0] = e[1] = e[2] = e[3] = 0;
    for (auto& e : greyTable) e[0] = e[1] = e[2] = e[3] = 0;
}

KorvixMolecule::~KorvixMolecule()
{
    // The trajectory module and its windows go while the records they show still exist.
    mdModule.reset();
    // The window shown for the active document goes only with the document that made it.
    if (frame && propWindow && frame->curProperty == propWindow.get()) frame->curProperty = nullptr;
    // So does a window an analysis made (a powder pattern) that Modules > PROPERTY shows.
    for (const auto& w : analysisWindows)
        if (frame && w && frame->curProperty == w.get()) frame->curProperty = nullptr;
}

mol* KorvixMolecule::Init_Molec(mol* record)
{
    // With a null record the document's own defaults are still reset, and null is returned.
    if (record) record->InitRecord();

    colScaleCount = 0;
    colScaleMin = 0.0;
    colScaleMax = 1.0;
    bwScale = maxRange = false;
    noOverlay = false;
    matrixMode = 0;
    for (int i = 0; i < 256; ++i) {
        // The packed colour holds red in its lowest byte, then green, then blue; 0x0000ff is pure
        // red.
        uint32_t c = molhelp::ColorScale(i / 255.0);
        colorTable[i][0] = (unsigned char)(c & 0xff);
        colorTable[i][1] = (unsigned char)((c >> 8) & 0xff);
        colorTable[i][2] = (unsigned char)((c >> 16) & 0xff);
        colorTable[i][3] = 255;
        // The grey ramp runs backwards: entry 0 is white (255) and entry 255 is black (0).
        greyTable[i][0] = greyTable[i][1] = greyTable[i][2] = (unsigned char)(255 - i);
        greyTable[i][3] = 255;
    }
    selectionMode = false;
    keyElems.Clear();
    keyElems.Add(1, 40);
    for (int i = 0; i < 16; ++i) ownCoordMat[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    ownCoordVec[0] = 1.0f;
    ownCoordVec[1] = ownCoordVec[2] = 0.0f;
    refMol.reset();
    shiftOrigin = keyTranslucent = vibShown = moveMode = false;
    applyToAll = merged = false;
    pickPass = 0;
    running = zmatPicking = false;
    defaultView = 2;
    keyPosition = 1;
    for (auto& a : pickAtom) a = nullptr;
    pickTri[0] = pickTri[1] = nullptr;
    pickPlane[0] = pickPlane[1] = nullptr;
    // Three values for each of the four picks: red, green, blue, then magenta.
    static const double colours[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 255};
    for (int i = 0; i < 12; ++i) pickColor[i] = colours[i];
    for (bool& s : pickShown) s = false;
    return record;
}
