/*
 * Loads reference structures from text files, turns parsed structures and molecule records into
 * plain atom lists, and compares the two. A test parses with ParseFile or ParseText, converts with
 * GotFromStructure or GotFromRecord, which yield Cartesian positions, and hands the result to
 * CompareWithExpect together with what LoadExpect read. The comparison goes back to cell fractions
 * when there is a cell, so reference positions are fractional in that case and Cartesian
 * otherwise.
 */
#include "import/ExpectFile.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "import/ReadStructure.h"
#include "model/mol.h"

void ForEachReferenceLine(const std::string& path,
                          const std::function<void(const std::string& key, std::istream& rest)>& take)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        // Without the classic locale, a global locale with a decimal comma would stop reading 0.5
        // at the point.
        l.imbue(std::locale::classic());
        std::string key;
        l >> key;
        // A blank line is passed on too, with an empty key.
        take(key, l);
    }
}

kxExpectAtom ReadExpectAtom(std::istream& rest)
{
    kxExpectAtom a;
    rest >> a.symbol >> a.pos[0] >> a.pos[1] >> a.pos[2];
    return a;
}

kxExpect LoadExpect(const std::string& path)
{
    kxExpect e;
    std::ifstream in(path);
    std::string word, line;
    in >> word;
    // The rest of the first line is either a text containing "none" or the six cell constants.
    std::getline(in, line);
    std::istringstream cl(line);
    cl.imbue(std::locale::classic());
    if (line.find("none") == std::string::npos) {
        e.hasCell = true;
        for (double& v : e.constants) cl >> v;
    }
    size_t n = 0;
    in >> word >> n;
    in.imbue(std::locale::classic());
    for (size_t i = 0; i < n; ++i) {
        kxExpectAtom a;
        // Skipping white space first eats the line end left behind by the count, which would
        // otherwise be read as an empty first atom.
        std::getline(in >> std::ws, line);
        std::istringstream al(line);
        al.imbue(std::locale::classic());
        al >> a.symbol >> a.pos[0] >> a.pos[1] >> a.pos[2];
        e.atoms.push_back(a);
    }
    return e;
}

std::string CompareWithExpect(const kxGotAtoms& got, const kxExpect& want, double tol)
{
    std::ostringstream err;
    if (got.hasCell != want.hasCell) return got.hasCell ? "a cell that the reference lacks" : "no cell";
    double inv[3][3];
    if (got.hasCell) {
        double k[6];
        kxConstantsFromCell(got.cell, k);
        for (int i = 0; i < 6; ++i)
            if (std::fabs(k[i] - want.constants[i]) > tol) err << "cell constant " << i << ": " << k[i] << " != " << want.constants[i] << "; ";
        if (!kxInvert3(got.cell, inv)) return "singular cell";
    }
    // Distinct sites only: images of one site on cell faces and corners count once.
    std::vector<kxExpectAtom> mine;
    for (const kxExpectAtom& a : got.atoms) {
        kxExpectAtom b = a;
        if (got.hasCell) {
            kxCartToFrac(inv, a.pos, b.pos);
            for (double& v : b.pos) {
                // Brings the fraction into 0 to 1: -0.25 becomes 0.75. A tiny negative such as
                // -1e-12 lands just below 1 and is set to 0 by the next line.
                v -= std::floor(v);
                if (v > 1 - 1e-9) v = 0;
            }
        }
        bool dup = false;
        for (const kxExpectAtom& m : mine) {
            double d[3];
            for (int k = 0; k < 3; ++k) {
                d[k] = b.pos[k] - m.pos[k];
                // Takes the nearest periodic image: 0.99 against 0.01 differs by 0.98, which
                // becomes -0.02.
                if (got.hasCell) d[k] -= std::round(d[k]);
            }
            double c[3] = {d[0], d[1], d[2]};
            if (got.hasCell) kxFracToCart(got.cell, d, c);
            // The distance is in Angstrom because the difference was made Cartesian. The symbol
            // has to match as well, so two elements sharing one site both stay.
            if (m.symbol == b.symbol && std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) < 1e-4) dup = true;
        }
        if (!dup) mine.push_back(b);
    }
    if (mine.size() != want.atoms.size()) {
        err << mine.size() << " distinct atoms, reference has " << want.atoms.size();
        return err.str();
    }
    // An atom can be matched once, so two reference atoms cannot both claim the same one.
    std::vector<bool> used(mine.size(), false);
    for (const kxExpectAtom& w : want.atoms) {
        // If no unused atom has the wanted symbol, this start value stays, exceeds the tolerance
        // and is reported as the nearest distance.
        double best = 1e300;
        size_t bestIndex = 0;
        for (size_t i = 0; i < mine.size(); ++i) {
            if (used[i] || mine[i].symbol != w.symbol) continue;
            double d[3];
            for (int k = 0; k < 3; ++k) {
                d[k] = mine[i].pos[k] - w.pos[k];
                if (got.hasCell) d[k] -= std::round(d[k]);
            }
            double c[3] = {d[0], d[1], d[2]};
            if (got.hasCell) kxFracToCart(got.cell, d, c);
            double r = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            if (r < best) best = r, bestIndex = i;
        }
        if (best > tol) {
            err << w.symbol << " at " << w.pos[0] << " " << w.pos[1] << " " << w.pos[2] << ": nearest " << best << " A; ";
        } else {
            used[bestIndex] = true;
        }
    }
    return err.str();
}

#include "model/block_file.h"
#include "support/TestSupport.h"

kxGotAtoms GotFromStructure(const kxStructure& s, size_t frame)
{
    kxGotAtoms g;
    if (s.cellKind != kxCellKind::None) {
        g.hasCell = true;
        if (s.cellKind == kxCellKind::Vectors) {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) g.cell[i][j] = s.vectors[i][j];
        } else {
            kxCellFromConstants(s.constants, g.cell);
        }
    }
    // A frame past the end gives the cell without atoms.
    if (frame >= s.frames.size()) return g;
    // A frame that keeps positions only has the elements of the first frame.
    const kxFrame& f = s.frames[frame];
    // Sites without a known element are left out: the loop stops at the shorter of the frame's
    // positions and the elements available.
    const size_t kinds = f.sites.empty() ? s.AtomCount() : f.sites.size();
    for (size_t i = 0; i < kxFrameSize(f) && i < kinds; ++i) {
        kxExpectAtom a;
        a.symbol = kxElementSymbol(f.sites.empty() ? s.Site(i).type : f.sites[i].type);
        const double* p = kxFramePos(f, i);
        if (s.fractional) kxFracToCart(g.cell, p, a.pos);
        else for (int k = 0; k < 3; ++k) a.pos[k] = p[k];
        g.atoms.push_back(a);
    }
    return g;
}

bool ParseFile(const std::string& path, bool (*parse)(kxLineSource&, kxStructure&, wxString*), kxStructure& out,
               std::string* error)
{
    block_file f;
    if (!f.ropen(wxString::FromUTF8(path))) {
        *error = "cannot open " + path;
        return false;
    }
    kxLineSource src(&f);
    wxString msg;
    // The message is copied out on success as well, so the caller's earlier text in error is
    // replaced.
    bool ok = parse(src, out, &msg);
    *error = msg.utf8_string();
    return ok;
}

bool ParseText(const std::string& text, bool (*parse)(kxLineSource&, kxStructure&, wxString*), kxStructure& out,
               std::string* error)
{
    TempDir dir;
    WriteFile(dir.file("input"), text);
    // The parsers read from a line source over an open file, so text takes the same route as a
    // fixture.
    return ParseFile(dir.file("input"), parse, out, error);
}

kxGotAtoms GotFromRecord(const mol* m)
{
    kxGotAtoms g;
    if (m->cell) {
        g.hasCell = true;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) g.cell[i][j] = double(m->cell->cellMat[i][j]);
    }
    for (kvo_atom* a : *m->atoms) {
        kxExpectAtom e;
        e.symbol = kxElementSymbol(a->GetType());
        // curStep counts from 1 and stored positions from 0, so step 1 reads position 0.
        const veca* p = a->GetPosRef(m->curStep - 1);
        e.pos[0] = p->x, e.pos[1] = p->y, e.pos[2] = p->z;
        g.atoms.push_back(e);
    }
    return g;
}
