// ADF output files: every geometry block as a geometry step, the gross charges of the atoms, the
// normal-mode table as one vibration set, and the data files beside the output (the TAPE41 text dump
// named after the output with ".t41" and the cube files of its folder) as volumetric data pages.
#pragma once

#include "import/ImportKit.h"
#include "model/MolHelp.h"
#include "model/import_func.h"

#include <string_view>
#include <vector>

class KorvixMolecule;
class PrefsData;
class block_file;
struct kxGridPage;

class adf : public import_func {
public:
    // Reads the output from the document's current line on; mode -1 reads nothing.
    adf(mol* record, KorvixMolecule* document, int mode);

    // mol::nVib: three per atom less six, at least 1.
    void Eval_VibNum(mol* record);
    // The normal-mode table whose keyword line was read last.
    void Get_ADFVibration(mol* record);

    // Fills a TAPE41 page (through Read_T41Data) or a cube page (the page's own file); 1 when
    // filled, -1 with a message when the file is missing or holds no grid.
    int Read_IsoData(mol* record, kxGridPage* page) override;
    // The grid of a TAPE41 text dump from the reader's current line: counts, the values in file
    // order and the cell of the document's current record spanned by the grid. Empty, with the
    // reason, when the dump holds no complete grid.
    std::vector<double> Read_T41Data(int* nx, int* ny, int* nz, long* nPoints, block_file* reader,
                                     double origin[3], std::string* error);
    // Up to nPoints values of a cube file's value section from the reader's current line, in file
    // order; the range is widened by every value read. Stops at the end of the file.
    std::vector<double> Read_OneCubeData(int* nx, int* ny, long* nPoints, double* maximum, double* minimum,
                                         block_file* reader);

private:
    enum class Block { None, Cycle, Linear, Cartesian, Charges, Modes };
    // Reads a geometry block as a step; false when it cannot (then `damage` says why, when it is
    // worth telling, and the reading ends).
    bool ReadGeometry(Block kind, int* blocks, kxStepDamage* damage);
    void ReadCharges(int step);
    void Finish(int blocks);
    int Element(std::string_view label) const;

    KorvixMolecule* doc;
    molhelp helper;
    PrefsData* prefs = nullptr;
    mol* record;
    kxLineBuffer lineBuf;
};

// The element part of an atom label written "1.C" or "C" (the number and point dropped).
std::string_view kxAdfLabelA(std::string_view token);
// The element part of an atom label written "C.1" (cut at its first digit or point).
std::string_view kxAdfLabelB(std::string_view token);
