// The doors through which a structure leaves the program as a text: every writer of the export
// dialog with the options its panel starts with, and the Gaussian, GAMESS-US and GULP inputs as
// their dialogs open for the document. The writers' tables and the real-file ledger go through
// them alike.
#pragma once

#include "ExportWorld.h"
#include "base/Random.h"
#include "export/ExportCore.h"
#include "export/GamessInput.h"
#include "export/GaussianJob.h"
#include "export/GulpInput.h"
#include "document/GulpJob.h"
#include "model/FileType.h"

#include <string>

namespace kxExportStructures {

struct HazardWriter {
    int code;             // an export code, or one of the jobs below
    const char* reopen;   // the name the program opens the text under; "@format": read here by the
                          // format's rules (the program does not read it)
    double tolerance;     // Angstrom: the precision the places (and the constants: PDB) are written with
    int digits = 0;       // the decimals of places written in cell coordinates (their precision
                          // grows with the cell's axes); 0: Cartesian places
    // The program's reader of the format expands operators and puts a site within this distance
    // of a face (in cell coordinates) on it: the reopened places may move so far (other
    // programs' readings of the committed texts are held to the written precision).
    double snap = 0;
    bool occupancies = false;  // the format states each site's occupancy (mixed sites all kept)
};

constexpr int kGaussianJob = -1;
constexpr int kGamessJob = -2;
constexpr int kGulpInput = -3;

inline const HazardWriter kWriters[] = {
    {FMT_VASP, "POSCAR", 2e-4},       {FMT_CIF, "w.cif", 2e-4, 0, 1e-4, true}, {FMT_WIEN2K, "w.struct", 2e-4, 0, 1e-4},
    {FMT_SCHAKAL, "w.sch", 3e-2},     {FMT_LMTO, "INIT", 5e-3, 4, 0, true},      {FMT_SIMPLE_XYZ, "w.xyz", 2e-3},
    {FMT_XMOL, "w.xmol", 2e-3},       {FMT_PDB, "w.pdb", 3e-3},         {FMT_CML, "w.cml", 2e-3},
    {FMT_SIESTA, "w.fdf", 5e-3},      {FMT_DLPOLY, "CONFIG", 2e-3},     {FMT_CRYSTAL06, "INPUT", 5e-3},
    {FMT_EXCITING, "elk.in", 5e-3, 4}, {FMT_CPMD, "@cpmd", 2e-3},       {FMT_PELTO, "@pelto", 2e-3},
    {FMT_GHEMICAL, "w.xyz", 2e-3},    {FMT_ABINIT, "@abinit", 5e-3, 5}, {FMT_QESPRESSO, "@espresso", 5e-3, 5},
    {FMT_CONQUEST, "@conquest", 5e-3, 4}, {FMT_FPLO, "@fplo", 5e-3, 4}, {FMT_VIEWKEL, "@viewkel", 3e-3},
    {FMT_ADF, "@adf", 2e-3},          {FMT_CRYSTALMAKER, "@crystalmaker", 2e-3, 4}, {FMT_NWCHEM, "@nwchem", 0},
    {kGaussianJob, "w.com", 2e-3},    {kGamessJob, "w.inp", 2e-3},      {kGulpInput, "w.gin", 2e-3, 0, 0, true},
};

// What a writer says once when it writes partly occupied sites as whole atoms: every export
// writer but CIF and LMTO, whose atom lines state the occupancy, and the Gaussian and GAMESS-US
// jobs (the GULP job states it too).
inline const char* const kWholeAtomsNote =
    "This format has no column for occupancies: the partly occupied sites are written as whole atoms.";

inline bool SaysWholeAtoms(int code)
{
    return (code > 0 && code != FMT_CIF && code != FMT_LMTO) || code == kGaussianJob || code == kGamessJob;
}

// What a writer with an occupancy column says once when a site's occupancies add up to more than 1.
inline const char* const kScaledOccupanciesNote =
    "The occupancies of a site add up to more than 1: they are written scaled to a sum of 1, in the ratios the file "
    "gives.";

// The text a writer makes with its panel's start values; empty with the message when it refuses.
struct Made {
    std::string text;
    std::string message;
    bool direct = false;  // the places are in cell coordinates (CONQUEST's coordinate switch)
};

// `setP1`: the CIF panel's "Set P1" checked; `keepOrder`: the VASP panel's "Preserve Atom-Order".
inline Made Write(ExportWorld& w, KorvixMolecule* doc, int code, bool setP1 = false, bool keepOrder = false)
{
    Made out;
    w.rec.ui.Clear();
    if (code == kGaussianJob) {
        const kxGaussJob job = kxComposeDocumentGaussJob(kxGaussSettings(), &w.core, doc);
        out.text = job.text.utf8_string();
        out.message = job.note.utf8_string();
    } else if (code == kGamessJob) {
        const kxGamessInput input = kxComposeDocumentGamessInput(kxGamessSettings(), &w.core, doc);
        out.text = input.text.utf8_string();
        out.message = input.note.utf8_string();
    } else if (code == kGulpInput) {
        // The GULP dialog's job for the document, as it opens.
        GulpJob job;
        kxGulpRefill(job, doc, doc->CurMol());
        wxString text;
        if (Make_InputFile(job, doc, doc->CurMol(), &text)) out.text = text.utf8_string();
    } else {
        kxExportCore ex(&w.core, doc);
        ex.options = kxExportStartOptions(code, doc->CurMol());
        if (setP1) ex.options.setP1Box = true;
        if (keepOrder) ex.options.keepOrderBox = true;
        ex.exportCode = code;
        out.direct = kxExportOptions::Checked(ex.options.directCoordBox);
        SeedRandom(85);  // DL_POLY and Pelto draw start velocities
        const kxWritten written = ex.Export_Action(6931, wxString());
        if (written == kxWritten::Text) out.text = ex.outText.utf8_string();
        // A note stands in the dialog's text in place of the file.
        if (written == kxWritten::Note) out.message = ex.outText.utf8_string();
    }
    if (!w.rec.ui.Messages().empty()) out.message = w.rec.ui.Messages()[0].utf8_string();
    return out;
}

}  // namespace kxExportStructures
