#include "preferences/AtomPrefs.h"

#include "preferences/PrefsHost.h"
#include "base/PrivateFileWriter.h"
#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "preferences/BuiltinElements.h"
#include "preferences/CrystRelations.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const ATOM_FILE = "korvix_atoms_pref";
const char* const ATOM_FILE_HEADER = "# Do not edit anything here! Do it over the Atompreferences Dialog\n";

// The blank-separated words of an element line; a run of blanks is one separator.
std::vector<wxString> AtomPrefsFields(const wxString& line)
{
    std::vector<wxString> fields;
    WordCutter cut(line);
    wxString word;
    while (cut.Next(" ", &word)) fields.push_back(word);
    return fields;
}

// The numbers of an element line (symbol first) are what a picture can be made of: each written
// out as a finite number ("big" is none), the line long enough to hold the colour, mass and bond
// length (a line cut short would draw the element black), the radius above 0 (at 0 or below the
// element's atoms vanish) and the bond length not below 0, both no larger than a picture of atoms
// can hold (a radius of 1e300 would fill every view), the colour's parts between 0 and 1.
bool ElementNumbersUsable(const std::vector<wxString>& f)
{
    if (f.size() < 8) return false;
    const size_t numbers = std::min<size_t>(f.size(), f.size() > 11 ? 11 : 10);
    for (size_t k = 1; k < numbers; ++k) {
        const double v = PrefNumber(f[k]);
        if (!std::isfinite(v)) return false;
        if (k == 1 && !(v > 0 && v <= 100)) return false;               // radius
        if (k == 7 && !(v >= 0 && v <= 100)) return false;              // bond length
        if (k >= 3 && k <= 5 && !(v >= 0 && v <= 1)) return false;      // red, green, blue
    }
    return true;
}

wxString VersionLine() { return wxString::Format("#VERSION %d.%d.%d\n", 1, 1, 0); }

}  // namespace

AtomPrefs::AtomPrefs(kxPrefsHost* mainWindow, int writeFlags, int set)
    : setNumber(std::max(set, 0)), frame(mainWindow)
{
    if (writeFlags > 0) Write_Start_Atom(writeFlags);
    prefsData = std::make_unique<PrefsData>(frame);
    Read_AtomFile();
    Read_AppPrefs(prefsData->Return_Prefs(0));
}

AtomPrefs::~AtomPrefs() = default;

const crystprefL& AtomPrefs::SettingList() const
{
    std::call_once(crystPrefBuilt, [this] { ::Write_SymGroup(crystPrefL); });
    return crystPrefL;
}

void AtomPrefs::Write_Start_Atom(int flags)
{
    if (!frame) return;
    if (flags & 1) {
        PrivateFileWriter out;
        bool ok = out.Open(frame->Prefs_Dir() + ATOM_FILE);
        if (ok) {
            out.Write(ATOM_FILE_HEADER);
            out.Write("# atom-symbol radius def.angle red green blue mass defbond charge EN fullname\n");
            out.Write(VersionLine());
            for (int i = 0; i < ELEMENT_COUNT; ++i) out.Write(BuiltinElementLine(i) + "\n");
            ok = out.Commit();
        }
        if (!ok) TellQuietSaveFailed("Can not save default prefs. Please make me do it!.\n" + out.FailureMessage());
    }
    if (flags & 4) {
        PrivateFileWriter out;
        bool ok = out.Open(frame->Prefs_Dir() + CRYST_RELATION_FILE);
        if (ok) {
            for (const char* line : CrystRelationLines()) {
                out.Write(line);
                out.Write("\n");
            }
            ok = out.Commit();
        }
        if (!ok) TellQuietSaveFailed("Can not save default prefs rel. Please make me do it!.\n" + out.FailureMessage());
    }
}

void AtomPrefs::TellQuietSaveFailed(const wxString& text)
{
    if (quietSaveFailTold_) return;
    quietSaveFailTold_ = true;
    // The program's own files, written without being asked: a run goes on without them.
    kxGetUi().Message(text);
}

// The element file: comment lines begin with "#" (a "#VERSION" line among them is read first),
// lines shorter than 6 characters are skipped, and the n-th other line is element n. Its first
// element line decides whether the file carries a charge column (12 fields) or not (11 fields).
void AtomPrefs::Read_AtomFile()
{
    if (!frame) return;
    const wxString path = frame->Prefs_Dir() + ATOM_FILE;
    const bool existed = PathExists(path);
    if (!existed) Write_Start_Atom(1);

    // Without a readable file (a read-only home where it could not be written, a folder in its
    // place) every element would stand without symbol, radius and colour: the built-in table
    // serves instead. A file that could not be written was told already.
    PrefLineReader in(200);
    bool usable = in.Open(path);
    // A file that is no text or far too long for a table is a damaged table (told below).
    if (!usable && existed && in.Damage().empty())
        kxGetUi().Message("The element table " + path + " cannot be read: the built-in element table is used instead.");
    const bool told = !usable && in.Damage().empty();

    bool upgrade = false;
    std::vector<wxString> elementLines;
    wxString line;
    while (usable && int(elementLines.size()) < ELEMENT_COUNT && in.GetLine(&line)) {
        if (line.Contains("#VERSION")) {
            WordCutter cut(line);
            wxString word;
            cut.Next(" ", &word);
            cut.Next(".", &word);
            const long long major = matoi(word);
            // A version line that names no version is a damaged file like any other.
            if (major <= 0) usable = false;
            if (major == 1) {
                cut.Next(".", &word);
                const long long minor = matoi(word);
                if (minor <= 0) {
                    upgrade = true;
                } else if (minor == 1) {
                    cut.Next(".", &word);
                    if (matoi(word) < 0) upgrade = true;
                }
            }
        }
        if (line.StartsWith("#") || line.length() < 6) continue;
        elementLines.push_back(line);
    }
    // Every element has its line, which begins with a symbol of letters and holds numbers that
    // can be drawn: a file cut short, emptied or overwritten would leave elements without symbols
    // in the view and in every file written, a radius of nan or 1e300 an empty picture. Such a
    // file is told once and not used.
    usable = usable && int(elementLines.size()) == ELEMENT_COUNT;
    for (int i = 0; usable && i < ELEMENT_COUNT; ++i) {
        const std::vector<wxString> f = AtomPrefsFields(elementLines[size_t(i)]);
        usable = !f.empty() && !f[0].empty() && f[0].length() <= 3;
        for (size_t c = 0; usable && c < f[0].length(); ++c)
            usable = (f[0][c] >= 'A' && f[0][c] <= 'Z') || (f[0][c] >= 'a' && f[0][c] <= 'z');
        usable = usable && ElementNumbersUsable(f);
    }
    if (!usable) {
        if (!told)
            kxGetUi().Message("The element table " + path +
                              " is empty or damaged: the built-in element table is used instead.");
        elementLines.clear();
        for (int i = 0; i < ELEMENT_COUNT; ++i) elementLines.push_back(BuiltinElementLine(i));
        upgrade = false;
    }

    int fieldCount = -1;
    int n = 0;
    for (const wxString& elementLine : elementLines) {
        const std::vector<wxString> f = AtomPrefsFields(elementLine);
        if (fieldCount < 0) fieldCount = static_cast<int>(f.size());
        const bool withCharge = fieldCount > 11;
        auto number = [&f](size_t k) { return k < f.size() ? matof(f[k]) : 0.0; };

        PrefsData& d = *prefsData;
        d.Set_AtomSymbol(n, setNumber, f.empty() ? wxString() : f[0]);
        d.Set_AtomRadius(n, setNumber, number(1));
        d.Set_ModAtomRadius(n, setNumber, number(1));
        d.Set_AtomWinkel(n, setNumber, number(2));
        d.Set_AtomColor(n, setNumber, number(3), number(4), number(5));
        d.Set_AtomMass(n, setNumber, number(6));
        d.Set_AtomBondDef(n, setNumber, number(7));
        const size_t k = withCharge ? 9 : 8;
        if (withCharge) d.Set_AtomCharge(n, setNumber, number(8));
        d.Set_AtomDefOx(n, setNumber, number(k));
        d.Set_AtomEN(n, setNumber, number(k + 1));
        if (k + 2 < f.size()) d.Set_FAtomSymbol(n, setNumber, f[k + 2]);
        ++n;
    }
    if (upgrade) Rewrite_AtomFile();
}

// An element file of version 1.0 is written anew as 1.1.0, with a charge column.
void AtomPrefs::Rewrite_AtomFile()
{
    const PrefsData& d = *prefsData;
    std::vector<wxString> lines;
    for (int i = 0; i < ELEMENT_COUNT; ++i) {
        const rgbcolor c = d.Get_AtomColor(i, setNumber);
        lines.push_back(d.Get_AtomSymbol(i, setNumber) +
                        wxString::Format(" %.3f %.2f %.2f %.2f %.2f %.4f %.2f %.2f %.2f %.4f", d.Get_AtomRadius(i, setNumber),
                                         d.Get_AtomWinkel(i, setNumber), c.r, c.g, c.b, d.Get_AtomMass(i, setNumber),
                                         d.Get_AtomBondDef(i, setNumber), d.Get_AtomCharge(i, setNumber),
                                         d.Get_AtomDefOx(i, setNumber), d.Get_AtomEN(i, setNumber)) +
                        " " + d.Get_FAtomSymbol(i, setNumber));
    }
    Write_AtomFile(lines);
}

bool AtomPrefs::Write_AtomFile(const std::vector<wxString>& elementLines)
{
    if (!frame) return false;
    PrivateFileWriter out;
    bool ok = out.Open(frame->Prefs_Dir() + ATOM_FILE);
    if (ok) {
        out.Write(ATOM_FILE_HEADER);
        out.Write("# atom-symbol radius def.angle red green blue mass fullname\n");
        out.Write(VersionLine());
        for (const wxString& line : elementLines) out.Write(line + "\n");
        ok = out.Commit();
    }
    if (!ok) kxGetUi().WriteFailed("Can not save prefs. Error in file handling.\n" + out.FailureMessage());
    return ok;
}
