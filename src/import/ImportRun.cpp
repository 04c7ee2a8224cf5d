/*
 * Runs a parser over the document's lines and passes its structure on only when the parser
 * succeeded and atoms remain; the helpers below turn words and numbers into values for such
 * parsers.
 */
#include "import/ImportRun.h"

#include "document/Korvix_molecule.h"
#include "import/ImportRecord.h"
#include "model/block_file.h"

#include <cmath>

bool kxImportStructure(mol* target, KorvixMolecule* doc, kxCore* frame, bool rewind, const wxString& format,
                       const kxStructureParser& parse, kxCellKind* cellKind)
{
    block_file* file = kxDocReader(doc);
    if (!target || !file) return false;
    if (rewind) file->seekg();
    kxLineSource src(file);
    kxStructure s;
    wxString error;
    if (!parse(src, s, &error)) {
        kxReportReadError(format, error.empty() ? wxString("The file holds no structure.") : error);
        return false;
    }
    if (!kxLeaveOutNoAtoms(s)) {
        kxReportReadError(format, "The file holds no atom.");
        return false;
    }
    // Set before the storing, so the caller learns the kind of cell even when no atom gets stored;
    // a failed parse leaves it untouched.
    if (cellKind) *cellKind = s.cellKind;
    return kxStoreStructure(target, s, frame ? frame : doc->frame);
}

bool kxAllReals(const std::vector<std::string>& words, size_t first)
{
    // No word left to test counts as false, not as trivially true.
    if (first >= words.size()) return false;
    double v;
    for (size_t i = first; i < words.size(); ++i)
        if (!kxParseReal(words[i], &v)) return false;
    return true;
}

std::vector<double> kxLeadingReals(const std::vector<std::string>& words, size_t first)
{
    std::vector<double> out;
    double v;
    for (size_t i = first; i < words.size() && kxParseReal(words[i], &v); ++i) out.push_back(v);
    return out;
}

int kxElementOfNumber(double z)
{
    if (!std::isfinite(z)) return -1;
    double r = std::round(z);
    // 14.0004 gives 14, while 14.01 is off by more than 0.001 and gives -1.
    if (std::fabs(z - r) > 1e-3 || r < 0 || r > 109) return -1;
    return int(r);
}
