// Set-up of the tests of the quantum-chemistry readers: a bare main window with the built-in
// element table and the decimal-separator flags start-up sets, and a document whose line reader is
// opened on a file, read by an importer of the built-in registry the way the detection does.
#pragma once

#include "base/kxUi.h"
#include "document/ImporterRegistry.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "import/BuiltinImporters.h"
#include "import/ExpectFile.h"
#include "import/ReadStructure.h"
#include "model/block_file.h"
#include "model/import_func.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsFixture.h"
#include "support/TestSupport.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

struct QcWorld {
    QcWorld()
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 1, -1);
        kxRegisterBuiltinImporters(core.importers);
        rec.ui.Clear();
    }
    // Writes `text` into a file of the temporary folder and returns its path.
    std::string Put(const std::string& name, const std::string& text) const
    {
        WriteFile(dir.file(name), text);
        return dir.file(name);
    }

    ScopedDecimalProbe probe;
    TempDir dir;
    kxScopedRecorder rec;
    kxCore core;
};

// A document opened the way File > Open does: its type detected from the file's name and lines.
inline std::unique_ptr<KorvixMolecule> QcOpen(QcWorld& w, const std::string& path, bool* valid)
{
    return std::make_unique<KorvixMolecule>(&w.core, wxString::FromUTF8(path), 0, valid, 0, 0);
}

// A document with one new record whose reader is opened on `path` and read by the importer `name`.
struct QcRead {
    QcRead(QcWorld& w, const std::string& path, const char* name, int mode) : doc(&w.core)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        doc.inFile = std::make_unique<block_file>();
        opened = doc.inFile->ropen(wxString::FromUTF8(path));
        kxImporterRegistry registry;
        kxRegisterBuiltinImporters(registry);
        kxImportArgs args{&w.core, &doc, m, mode, nullptr};
        importer.reset(registry.Create(name, args));
    }
    bool Valid() const { return importer && importer->IsValid(); }
    // The atoms at step index `step` (the current step for -1).
    kxGotAtoms Atoms(int step = -1) const
    {
        kxGotAtoms g;
        if (step < 0) step = m->curStep - 1;
        for (kvo_atom* a : *m->atoms) {
            kxExpectAtom e;
            e.symbol = kxElementSymbol(a->GetType());
            veca* p = a->GetPosRef(step);
            e.pos[0] = p->x, e.pos[1] = p->y, e.pos[2] = p->z;
            g.atoms.push_back(e);
        }
        return g;
    }

    KorvixMolecule doc;
    mol* m;
    bool opened = false;
    std::unique_ptr<import_func> importer;
};

// ---- crystals compared site by site

// One site of a crystal: element symbol and cell coordinates in [0, 1).
struct kxSite3 {
    std::string symbol;
    double f[3];
};

// The distinct sites of a record's atoms (Cartesian positions at the current step taken back to
// cell coordinates and folded into [0, 1)): the images on the faces, edges and corners of the
// cell that a crystal shows count once. Atoms of an element below `minType` are left out.
inline std::vector<kxSite3> DistinctSites(mol* m, int minType = 1, double tol = 1e-5)
{
    std::vector<kxSite3> out;
    if (!m->cell) return out;
    const cryst* c = m->cell.get();
    for (kvo_atom* a : *m->atoms) {
        if (a->GetType() < minType) continue;
        veca* p = a->GetPosRef(m->curStep - 1);
        const double x[3] = {p->x, p->y, p->z};
        kxSite3 s{kxElementSymbol(a->GetType()), {0, 0, 0}};
        for (int j = 0; j < 3; ++j) {
            double v = 0;
            for (int i = 0; i < 3; ++i) v += x[i] * double(c->invCellMat[i][j]);
            v -= std::floor(v);
            if (v > 1 - tol) v = 0;
            s.f[j] = v;
        }
        bool seen = false;
        for (const kxSite3& o : out) {
            bool same = o.symbol == s.symbol;
            for (int j = 0; j < 3 && same; ++j) same = std::fabs(o.f[j] - s.f[j]) < tol;
            seen = seen || same;
        }
        if (!seen) out.push_back(s);
    }
    return out;
}

// A reference written by a fixture script: "cell a b c alpha beta gamma" and "site Symbol fx fy fz" lines.
struct kxSiteRef {
    double constants[6] = {0, 0, 0, 0, 0, 0};
    std::vector<kxSite3> sites;
};

inline kxSiteRef LoadSiteRef(const std::string& path)
{
    kxSiteRef r;
    std::istringstream in(ReadFile(path));
    in.imbue(std::locale::classic());
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        l.imbue(std::locale::classic());
        std::string key;
        l >> key;
        if (key == "cell")
            for (double& v : r.constants) l >> v;
        if (key == "site") {
            kxSite3 s;
            l >> s.symbol >> s.f[0] >> s.f[1] >> s.f[2];
            r.sites.push_back(s);
        }
    }
    return r;
}

// Empty when the record's cell and distinct sites are those of the reference; otherwise what
// differs.
inline std::string CompareSites(mol* m, const kxSiteRef& want, double tol)
{
    std::ostringstream why;
    if (!m->cell) return "no cell";
    const cryst* c = m->cell.get();
    const double got[6] = {double(c->GetXLatt()), double(c->GetYLatt()), double(c->GetZLatt()),
                           double(c->GetAlpha()), double(c->GetBeta()), double(c->GetGamma())};
    for (int k = 0; k < 6; ++k)
        if (std::fabs(got[k] - want.constants[k]) > tol) why << "constant " << k << ": " << got[k] << " for " << want.constants[k] << "\n";
    const std::vector<kxSite3> sites = DistinctSites(m, 1, 10 * tol);
    if (sites.size() != want.sites.size()) why << sites.size() << " sites for " << want.sites.size() << "\n";
    for (const kxSite3& w : want.sites) {
        bool found = false;
        for (const kxSite3& s : sites) {
            bool same = s.symbol == w.symbol;
            for (int j = 0; j < 3 && same; ++j) {
                const double d = std::fabs(s.f[j] - w.f[j]);
                same = std::min(d, 1 - d) < tol;
            }
            found = found || same;
        }
        if (!found) why << "no " << w.symbol << " at " << w.f[0] << " " << w.f[1] << " " << w.f[2] << "\n";
    }
    return why.str();
}
