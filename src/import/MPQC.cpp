#include "import/MPQC.h"
#include "base/kxLineSaid.h"

#include "import/ImportRun.h"
#include "import/ReadStructure.h"
#include "base/kxUi.h"
#include "import/ImportKit.h"
#include "model/block_file.h"
#include "document/Korvix_molecule.h"

namespace {

// The line that opens a geometry ("{ n atoms geometry = ...").
bool IsGeometryHeader(const std::string& line)
{
    return line.find('{') != std::string::npos && line.find('=') != std::string::npos &&
           line.find("atoms") != std::string::npos && line.find("geometry") != std::string::npos;
}

// A line that sets the unit of the geometry that follows ("unit = \"angstrom\"").
bool IsUnitLine(const std::string& line)
{
    return line.find('=') != std::string::npos && line.find("unit") != std::string::npos;
}

// "1 O [ x y z ]" or "O [ x y z ]"; false for anything else, and with *error set for such a line
// whose symbol names no element.
bool MPQCParseAtom(const std::string& line, kxSite* site, size_t lineNumber, wxString* error)
{
    auto w = kxSplit(line, "[]");
    if (w.size() == 5) w.erase(w.begin());
    if (w.size() != 4 || line.find('[') == std::string::npos) return false;
    site->type = kxElementOfLabel(w[0]);
    site->label = wxString::FromUTF8(w[0]);
    if (site->type == -1) {
        *error = kxNoElementMessage(lineNumber, w[0]);
        return false;
    }
    for (int k = 0; k < 3; ++k)
        if (!kxParseReal(w[size_t(k) + 1], &site->pos[k])) return false;
    return true;
}

}  // namespace

bool kxParseMPQC(kxLineSource& src, kxStructure& out, wxString* error, kxNote* note)
{
    std::string line;
    double unit = kxBohr;
    // A run of zeros passed over leaves out the geometry whose text it cuts: from the unit line
    // that stands before it (or its header, when none does) to the next one's.
    if (src.File() && src.LinesRead() == 0)
        src.File()->LeaveOutCutSteps([unitSeen = false](std::string_view l) mutable {
            const std::string text(l);
            if (IsUnitLine(text)) {
                const bool starts = !unitSeen;
                unitSeen = true;
                return starts;
            }
            if (!IsGeometryHeader(text)) return false;
            const bool starts = !unitSeen;
            unitSeen = false;
            return starts;
        });
    while (src.Next(line)) {
        if (IsUnitLine(line)) {
            const std::string low = kxLower(line);
            auto holds = [&](const char* word) { return low.find(word) != std::string::npos; };
            if (holds("angstrom")) unit = 1.0;
            else if (holds("bohr") || holds("atomic")) unit = kxBohr;
            continue;
        }
        if (!IsGeometryHeader(line)) continue;
        kxFrame frame;
        bool closed = false;
        while (src.Next(line)) {
            if (kxTrim(line).rfind('}', 0) == 0) {
                closed = true;
                break;
            }
            kxSite site;
            if (!MPQCParseAtom(line, &site, src.LineNumber(), error)) {
                // A row of a later geometry that the end of the file cuts.
                if (!out.frames.empty() && src.AtEnd()) {
                    error->clear();
                    break;
                }
                if (!error->empty()) return false;
                *error = kxLineSaid(src.LineNumber(), wxString::Format("an atom \"symbol [ x y z ]\" was expected, not \"%s\".", wxString::FromUTF8(kxTrim(line).substr(0, 60))), true);
                break;
            }
            for (double& p : site.pos) p *= unit;
            frame.sites.push_back(site);
        }
        if (!closed || frame.sites.empty()) {
            if (out.frames.empty()) {
                if (error->empty()) *error = "A molecule geometry ends before its closing brace.";
                return false;
            }
            if (note) {
                kxStepDamage why = !closed && error->empty() ? kxStepDamage::FileCut()
                                                             : kxStepDamage::Said(src.LineNumber(), *error);
                if (closed) why = kxStepDamage::At(src.LineNumber(), "the geometry holds no atoms");
                *note = kxDamagedFrameNote(out.frames.size(), why);
            }
            break;
        }
        // The atoms of the steps are matched by their order: a later geometry of another size
        // (a row lost or one too many) ends them.
        if (!out.frames.empty() && frame.sites.size() != out.frames.front().sites.size()) {
            if (note)
                *note = kxDamagedFrameNote(out.frames.size(),
                                           kxStepDamage::At(src.LineNumber(), wxString::Format("%zu atoms, not the %zu of the first geometry", frame.sites.size(), out.frames.front().sites.size())));
            break;
        }
        out.frames.push_back(std::move(frame));
        unit = kxBohr;
    }
    if (out.frames.empty()) {
        *error = "The output holds no molecule geometry.";
        return false;
    }
    error->clear();
    out.fractional = false;
    return true;
}

mpqc::mpqc(mol* target, KorvixMolecule* doc, int) : import_func(target)
{
    // The first line tells nothing about the structure; it is read to start the reader, which is then
    // rewound so that every molecule of the output is seen.
    block_file* file = doc ? doc->inFile.get() : nullptr;
    if (file) {
        char buffer[200];
        file->SetLine(sizeof buffer, buffer);
        file->getline();
    }
    kxNote note;
    const bool read = kxImportStructure(target, doc, nullptr, true, "MPQC output",
                                        [&](kxLineSource& src, kxStructure& s, wxString* e) {
                                            note = kxNote();
                                            return kxParseMPQC(src, s, e, &note);
                                        });
    if (read && !note.empty()) kxGetUi().Tell(note);
}
