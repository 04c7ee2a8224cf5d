/*
 * Reads the last structure block of an FPLO output into one frame with fractional positions. A
 * single loop remembers the latest lattice vectors, and each complete site table replaces the
 * earlier one together with a copy of those vectors. After the loop the vectors are inverted to
 * turn the Cartesian sites into cell coordinates.
 */
#include "import/FPLO.h"
#include "base/kxLineSaid.h"

#include "model/mol.h"
#include "import/GridFiles.h"
#include "import/ImportRun.h"
#include "import/ImportKit.h"

bool kxParseFPLO(kxLineSource& src, kxStructure& out, wxString* error)
{
    std::string line;
    bool haveVectors = false;
    double vectors[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    kxFrame last;
    double lastVectors[3][3];
    while (src.Next(line)) {
        std::string l = kxLower(kxTrim(line));
        if (l == "lattice vectors") {
            for (int i = 0; i < 3; ++i) {
                std::string row;
                // The colon is a separator here, so "a1 : 0.0 5.13 5.13" gives four words. A
                // missing line gives none and fails the same test.
                auto w = src.Next(row) ? kxSplit(row, ":") : std::vector<std::string>();
                if (w.size() != 4 || w[0] != "a" + std::to_string(i + 1) || !kxAllReals(w, 1)) {
                    *error = kxLineSaid(src.LineNumber(), wxString::Format("the lattice vector a%d was expected.", i + 1), true);
                    return false;
                }
                for (int k = 0; k < 3; ++k) kxParseReal(w[size_t(k) + 1], &vectors[i][k]);
            }
            haveVectors = true;
            continue;
        }
        if (l.rfind("number of sites", 0) != 0) continue;
        auto cw = kxSplit(line, ":");
        long count = 0;
        // "Number of sites : 2" splits into four words with the count last.
        if (cw.size() < 4 || !kxParseInt(cw.back(), &count) || count < 1 || size_t(count) > src.TotalLines()) {
            *error = kxLineSaid(src.LineNumber(), wxString("the number of sites is missing."), true);
            return false;
        }
        if (!haveVectors) {
            *error = "The sites come before any lattice vectors.";
            return false;
        }
        kxFrame frame;
        while (long(frame.sites.size()) < count && src.Next(line)) {
            auto w = kxSplit(line);
            long n = 0;
            if (w.empty() || !kxParseInt(w[0], &n)) {
                // Lines before the first row, such as the column titles, are passed over; once
                // rows have begun, such a line ends the table.
                if (frame.sites.empty()) continue;  // the column header
                break;
            }
            // Coordinates are the last three of at least seven words, so columns between the
            // element and X may vary in number.
            if (w.size() < 7 || !kxAllReals(w, w.size() - 3)) break;
            kxSite site;
            site.type = kxElementOfLabel(w[1]);
            site.label = wxString::FromUTF8(w[1]);
            if (site.type == -1) {
                *error = kxNoElementMessage(src.LineNumber(), w[1]);
                return false;
            }
            for (int k = 0; k < 3; ++k) {
                kxParseReal(w[w.size() - 3 + size_t(k)], &site.pos[k]);
                site.pos[k] *= kxBohr;
            }
            frame.sites.push_back(site);
        }
        // Each way of leaving the loop early ends here, so a partial table is never kept.
        if (long(frame.sites.size()) < count) {
            *error = kxLineSaid(src.LineNumber(), wxString::Format("the site table is broken or cut short after %zu of %ld sites.", frame.sites.size(), count), true);
            return false;
        }
        last = std::move(frame);
        // The vectors are saved with their sites, so a lattice block after the last table cannot
        // be paired with the wrong positions.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) lastVectors[i][k] = vectors[i][k] * kxBohr;
    }
    if (last.sites.empty()) {
        *error = "No lattice vectors with a site table were found.";
        return false;
    }
    out.cellKind = kxCellKind::Vectors;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) out.vectors[i][k] = lastVectors[i][k];
    double inverse[3][3];
    // Vectors and sites both carry the factor kxBohr, which cancels in the fractions. Vectors
    // lying in one plane have no inverse and are refused.
    if (!kxInvert3(out.vectors, inverse)) {
        *error = "The lattice vectors have no volume.";
        return false;
    }
    for (kxSite& s : last.sites) {
        // The copy keeps the input apart from the output, which is written back into s.pos.
        double c[3] = {s.pos[0], s.pos[1], s.pos[2]};
        kxCartToFrac(inverse, c, s.pos);
    }
    out.fractional = true;
    // Group 1 goes with a list of sites taken as it is printed, with no symmetry to expand.
    out.group = 1;
    out.frames.push_back(std::move(last));
    return true;
}

fplo::fplo(mol* target, KorvixMolecule* doc, int) : import_func(target)
{
    kxImportStructure(target, doc, nullptr, true, "FPLO output", kxParseFPLO);
}

int fplo::Read_IsoData(vaspGridPage* page) { return kxReadGridPage(page, "FPLO grid file", kxParseXsfGrids); }
