#include "import/PDB.h"
#include "base/kxLineSaid.h"

#include "document/Korvix_molecule.h"
#include "import/ImportRecord.h"
#include "import/ImportRun.h"
#include "base/kxUi.h"

#include "symmetry/Symetry.h"

#include "base/kxTextBuffer.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// Columns first..last (1-based, inclusive) of a fixed-column record, blanks trimmed.
std::string Field(const std::string& line, size_t first, size_t last)
{
    if (line.size() < first) return std::string();
    return kxTrim(line.substr(first - 1, last - first + 1));
}

bool PDBRecord(const std::string& line, const char* name) { return line.compare(0, std::strlen(name), name) == 0; }

// What the reader takes from a line: a record it reads whole (a stray byte before or inside its
// name would lose an atom, after it every later column moves by one), or a row of numbers that a
// byte among them spoils; nothing from any other record (a title, a remark), where a stray byte
// is a character.
std::string RecordRead(std::string_view line)
{
    for (const char* r : {"END", "CRYST1", "MODEL", "ATOM", "HETATM"})
        if (line.compare(0, std::strlen(r), r) == 0) return std::string(line);
    // A record of another name is text; one whose name a byte spoils may be a row of numbers.
    if (!kxHasControlByte(line.substr(0, 6))) return std::string();
    return kxStrayInNumbers(line) ? std::string(line) : std::string();
}

}  // namespace

bool kxParsePDB(kxLineSource& src, kxStructure& out, wxString* error) { return kxParsePDB(src, out, error, nullptr); }

bool kxParsePDB(kxLineSource& src, kxStructure& out, wxString* error, kxNote* note)
{
    std::string line;
    kxFrame frame;
    bool inModel = false;
    bool haveCell = false;
    bool ended = false;  // at an END record
    kxStepDamage why;    // of a later model that ended the reading
    std::string groupText;
    // A run of zeros passed over leaves out the model whose text it cuts, from its MODEL record
    // to the next.
    if (src.File() && src.LinesRead() == 0)
        src.File()->LeaveOutCutSteps([](std::string_view l) { return l.compare(0, 5, "MODEL") == 0; });
    if (src.File()) {
        kxLineRule rule;
        rule.classify = RecordRead;
        src.File()->SetLineRule(rule);
    }
    while (src.Next(line)) {
        if (PDBRecord(line, "END") && !PDBRecord(line, "ENDMDL")) {
            ended = true;
            break;
        }
        if (PDBRecord(line, "CRYST1")) {
            const size_t cols[6][2] = {{7, 15}, {16, 24}, {25, 33}, {34, 40}, {41, 47}, {48, 54}};
            for (int i = 0; i < 6; ++i)
                if (!kxParseReal(Field(line, cols[i][0], cols[i][1]), &out.constants[i])) {
                    *error = kxLineSaid(src.LineNumber(), wxString("the CRYST1 record has no readable cell."), true);
                    return false;
                }
            groupText = Field(line, 56, 66);
            // A unit cube is the format's way of saying that there is no cell.
            haveCell = !(out.constants[0] == 1 && out.constants[1] == 1 && out.constants[2] == 1);
            if (out.constants[0] <= 0 || out.constants[1] <= 0 || out.constants[2] <= 0) {
                *error = kxLineSaid(src.LineNumber(), wxString("the CRYST1 cell lengths are not positive."), true);
                return false;
            }
            continue;
        }
        if (PDBRecord(line, "MODEL")) {
            inModel = true;
            frame.sites.clear();
            continue;
        }
        if (PDBRecord(line, "ENDMDL")) {
            // The atoms of the models are matched by their order: a later model of another size,
            // or of none, ends them.
            if (!out.frames.empty() && frame.sites.size() != out.frames.front().sites.size()) {
                why = kxStepDamage::At(src.LineNumber(), wxString::Format("%zu atoms, not the %zu of the first model", frame.sites.size(), out.frames.front().sites.size()));
                frame.sites.clear();
                break;
            }
            if (!frame.sites.empty()) out.frames.push_back(frame);
            frame.sites.clear();
            inModel = false;
            continue;
        }
        if (!PDBRecord(line, "ATOM") && !PDBRecord(line, "HETATM")) continue;
        kxSite s;
        const size_t cols[3][2] = {{31, 38}, {39, 46}, {47, 54}};
        for (int k = 0; k < 3; ++k)
            if (!kxParseReal(Field(line, cols[k][0], cols[k][1]), &s.pos[k])) {
                *error = kxLineSaid(src.LineNumber(), wxString::Format("the coordinate \"%s\" of an atom record is not a number.", wxString::FromUTF8(Field(line, cols[k][0], cols[k][1]))), true);
                if (!inModel || out.frames.empty()) return false;
                break;
            }
        if (!error->empty()) {
            // A later model with a record that cannot be read: the models before it are kept.
            why = kxStepDamage::Said(src.LineNumber(), *error);
            error->clear();
            frame.sites.clear();
            break;
        }
        std::string occ = Field(line, 55, 60);
        if (!occ.empty() && !kxParseReal(occ, &s.occupancy)) s.occupancy = 1.0;
        std::string name = Field(line, 13, 16);
        std::string element = Field(line, 77, 78);
        // The element column holds a symbol (" C", "FE"): two letters name an element or nothing.
        s.type = element.empty() ? -1 : kxElementOfLabel(element);
        if (element.size() == 2 && s.type >= 0)
            s.type = kxElementBySymbol(std::string(1, element[0]) + char(std::tolower(static_cast<unsigned char>(element[1]))));
        // An element column that names no element decides: the atom name is not asked.
        if (s.type == -1 && !element.empty()) {
            *error = kxNoElementMessage(src.LineNumber(), element);
            return false;
        }
        if (s.type == -1) {
            // The atom name: its element stands in columns 13-14 ("FE  ", " CA "), a digit before it
            // being a hydrogen count (" 1HB").
            std::string n = name;
            while (!n.empty() && std::isdigit(static_cast<unsigned char>(n[0]))) n.erase(0, 1);
            std::string two = line.size() >= 14 ? line.substr(12, 2) : std::string();
            s.type = (two.size() == 2 && two[0] != ' ' && !std::isdigit(static_cast<unsigned char>(two[0])))
                         ? kxElementOfLabel(two)
                         : kxElementBySymbol(n.substr(0, 1));
            if (s.type < 0) s.type = kxElementOfLabel(n);
        }
        if (s.type == -1) {
            *error = kxNoElementMessage(src.LineNumber(), element.empty() ? name : element);
            return false;
        }
        s.label = wxString::FromUTF8(s.type == kxNoAtomSite && !element.empty() ? element : name);
        frame.sites.push_back(s);
    }
    // A later model that the end of the file cuts before its ENDMDL is left out.
    if (why.empty() && inModel && !ended && !out.frames.empty()) {
        why = kxStepDamage::FileCut();
        frame.sites.clear();
    }
    if (!frame.sites.empty() && (out.frames.empty() || frame.sites.size() == out.frames.front().sites.size()))
        out.frames.push_back(frame);
    if (!why.empty() && !out.frames.empty() && note) *note = kxDamagedFrameNote(out.frames.size(), why);
    if (out.frames.empty()) {
        *error = "The file holds no ATOM or HETATM records.";
        return false;
    }
    if (haveCell) {
        double cell[3][3], inv[3][3];
        kxCellFromConstants(out.constants, cell);
        if (!kxInvert3(cell, inv)) {
            *error = "The CRYST1 cell is flat.";
            return false;
        }
        out.cellKind = kxCellKind::Constants;
        out.fractional = true;
        for (kxFrame& f : out.frames)
            for (kxSite& s : f.sites) {
                double c[3] = {s.pos[0], s.pos[1], s.pos[2]};
                kxCartToFrac(inv, c, s.pos);
            }
        out.groupSymbol = wxString::FromUTF8(groupText);
        int origin = 1, axis = 0, choice = -1, named = -1;
        char code[8] = {0};
        int g = groupText.empty() ? 1 : GetSpcGrpNr(wxString::FromUTF8(groupText), &origin, &axis, code, &choice, &named);
        out.group = (g >= 1 && g <= 230) ? g : 1;
        out.origin = choice > 0 ? choice : 1;
        out.axis = out.group >= 3 && out.group <= 15 ? (named >= 0 ? named : 0) : 0;
        if (out.group >= 143 && out.group <= 194) out.axis = std::fabs(out.constants[5] - 120.0) < 0.01 ? 0 : 1;
        out.settingCode = wxString::FromUTF8(code);
    }
    return true;
}

pdb::pdb(kxCore* frame, KorvixMolecule* doc, mol* target, int) : import_func(target)
{
    kxNote note;
    const bool read = kxImportStructure(target, doc, frame, false, "PDB file", [&](kxLineSource& src, kxStructure& s, wxString* e) {
        note = kxNote();
        return kxParsePDB(src, s, e, &note);
    });
    if (read && !note.empty()) kxGetUi().Tell(note);
}
