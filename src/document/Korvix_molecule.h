// KorvixMolecule: one open document, the structure records drawn together in one view and the
// view state that belongs to them. This part holds the records and the document fields that a new
// record resets (Init_Molec); the rest of the document is built on it.
#pragma once

#include "document/mol.h"
#include "model/block_file.h"

#include <wx/timer.h>

#include <memory>

class kxCore;

class KorvixMolecule : public wxTimer {
public:
    // A document with no records yet, belonging to the main window `frame` (not owned).
    explicit KorvixMolecule(kxCore* frame);
    ~KorvixMolecule() override;
    KorvixMolecule(const KorvixMolecule&) = delete;
    KorvixMolecule& operator=(const KorvixMolecule&) = delete;

    // Gives a new record its defaults and creates its lists, and resets this document's view
    // defaults (picks and pick colours, colour scale and tables, key flags, user coordinate system,
    // move and selection modes, reference record). Called before the record is appended to mols.
    mol* Init_Molec(mol* record);

    molList mols;  // the records of the document; merged records are shared with their source
    int pickPass = 0;
    int colScaleCount = 0;
    bool running = false;
    bool selectionMode = false;
    bool applyToAll = false;
    bool noOverlay = false;
    bool shiftOrigin = false;
    bool keyTranslucent = false;
    int matrixMode = 0;
    int curMol = 0;
    int prefsIndex = 0;
    wxArrayInt keyElems;
    bool vibShown = false;
    bool zmatPicking = false;
    bool merged = false;
    float ownCoordMat[16];
    float ownCoordVec[3];
    unsigned char colorTable[256][4];
    unsigned char greyTable[256][4];
    bool bwScale = false;
    bool maxRange = false;
    kvo_atom* pickAtom[4] = {nullptr, nullptr, nullptr, nullptr};      // not owned
    kvo_triangles* pickTri[2] = {nullptr, nullptr};                     // not owned
    kvo_cubeplanes* pickPlane[2] = {nullptr, nullptr};                  // not owned
    double pickColor[12];
    bool pickShown[4] = {false, false, false, false};
    double colScaleMin = 0.0;
    double colScaleMax = 1.0;
    bool moveMode = false;
    int defaultView = 2;
    int keyPosition = 1;
    // The line reader of the file being loaded; importers read through it. Null when no file is
    // being read.
    std::unique_ptr<block_file> inFile;
    // A reference record some importers make besides the document's records; owned.
    std::unique_ptr<mol> refMol;
    kxCore* frame;

    // The current record, or null.
    mol* CurMol() const { return mols.Item(size_t(curMol)); }
};
