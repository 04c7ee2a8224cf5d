// What the reader benchmarks share: a main window with the built-in element table in a fresh
// preference folder, a document whose line reader is opened on a file, and the size of a file.
#pragma once

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/VolumeData.h"
#include "model/block_file.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"

#include <wx/filename.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>

struct BenchCore {
    BenchCore()
    {
        char name[] = "/tmp/korvix_bench_prefs_XXXXXX";
        if (::mkdtemp(name)) folder = name;
        ProbeDecimalSeparator();
        core.prefsDir = wxString(folder) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 0, -1);
    }
    ~BenchCore()
    {
        if (!folder.empty()) wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }
    std::string folder;
    kxCore core;
};

struct BenchDoc {
    BenchDoc(kxCore* core, const std::string& path) : doc(core)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        doc.inFile = std::make_unique<block_file>();
        doc.inFile->ropen(path);
    }
    KorvixMolecule doc;
    mol* m;
};

// A document with a 10 Å cubic cell and one CHGCAR page over `grid` (n points per axis,
// periodic), its range 0 .. hi.
struct BenchGridDoc {
    BenchGridDoc(kxCore* core, const std::vector<double>& grid, int n, double hi) : doc(core)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        m->cell = std::make_shared<cryst>();
        m->cell->SetLattice(10, 10, 10, 90, 90, 90);
        m->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        molhelp helper(core);
        helper.Generate_RotMat(m->cell.get());
        wxFileName file("CHGCAR");
        doc.Init_Module(SURF_CHGCAR, &file, 512);
        page = m->surfData->Page(0);
        page->data = grid.data();
        page->gridSize[0] = page->gridSize[1] = page->gridSize[2] = n;
        page->span = kxGridSpan::Periodic;
        page->rangeMin = 0;
        page->rangeMax = hi;
    }
    KorvixMolecule doc;
    mol* m;
    kxGridPage* page;
};

inline long long FileBytes(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}
