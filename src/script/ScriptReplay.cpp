/*
 * Replays the loaded scripts on the active document's current record. kxReplayScript builds one
 * ScriptReplayRun shared by the whole replay and hands it to DoLine with one line at a time;
 * DoLine picks a handler by the first word. The handlers go on reading from the same kxScriptLine,
 * so the order of their reads must follow the order of the words on the line. Record and view
 * settings are changed directly, while pictures, templates, repaints and quitting go through
 * kxScriptHost.
 */
#include "script/ScriptReplay.h"

#include "analysis/PowderPattern.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/mol.h"
#include "model/AddHelp.h"
#include "model/GeometryTools.h"
#include "model/MolHelp.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "script/PropScript.h"
#include "base/kxUi.h"

#include <cstdio>
#include <iterator>

namespace {

struct PictureRow {
    const char* word;  // as the script writes it
    const char* extension;
    kxPictureKind kind;
};

// The words are compared with the rest of the line as written, so "BMP" must be in capitals and
// "png" in small letters. "jpeg" is saved with the extension "jpg".
const PictureRow kPictures[] = {
    {"jpeg", "jpg", PICTURE_JPEG}, {"png", "png", PICTURE_PNG}, {"tif", "tif", PICTURE_TIFF},
    {"xpm", "xpm", PICTURE_XPM},   {"BMP", "bmp", PICTURE_BMP}, {"gif", "gif", PICTURE_GIF},
    {"pcx", "pcx", PICTURE_PCX},   {"pnm", "pnm", PICTURE_PNM},
};

struct StyleRow {
    const char* word;
    int style;
};

const StyleRow kStyles[] = {
    {"spacefill", DISPLAY_SPACEFILL},
    {"modballstick", DISPLAY_MOD_BALL_STICK},
    {"ballstick", DISPLAY_BALL_STICK},
    {"lines", DISPLAY_LINES},
};

// Ties a word of a "show" line to the flag it switches; the member pointer lets one loop serve the
// whole table.
struct SwitchRow {
    const char* word;
    bool mol::*flag;
};

const SwitchRow kScriptReplaySwitches[] = {
    {"symbols", &mol::showSymbols}, {"csymbols", &mol::showCrystSymbols}, {"numbers", &mol::showNumbers},
    {"coord", &mol::showCoordSys},  {"key", &mol::showAtomKey},
};

// State of one run over all scripts.
struct ScriptReplayRun {
    kxCore* core;
    kxScriptHost& host;
    KorvixMolecule* doc;
    mol* target;
    // The run's diffraction dialog, made on its first "diffract" line.
    std::unique_ptr<kxScriptDiffract> diffract;
};

// The diffraction dialog without a window: the pattern is computed and nothing is shown.
class CoreDiffract : public kxScriptDiffract {
public:
    CoreDiffract(kxCore* core, KorvixMolecule* doc, mol* target) : pattern_(core, doc, target) {}
    void SetWavelength(int entry) override { pattern_.wavelengthChoice = entry; }
    void SetPoints(const wxString& text) override { pattern_.pointsText = text; }
    // The wavelength is worked out from the choice at this moment, so a "set" line has to come
    // before the "do" it is meant for.
    void Calculate() override { pattern_.Calc_Intensity(pattern_.Wavelength()); }
    const PowderPattern& Pattern() const override { return pattern_; }

private:
    PowderPattern pattern_;
};

// "diffract" lines: w2 as written selects what the run's dialog does.
void DoDiffract(ScriptReplayRun& run, kxScriptLine& words)
{
    // The dialog is kept in the run, so its settings carry over from one script to the next within
    // a replay. A host may return null, and the line is then dropped.
    if (!run.diffract) run.diffract = run.host.MakeDiffract(run.core, run.doc, run.target);
    if (!run.diffract) return;
    const wxString what = words.NextWord();
    if (what == "set") {
        static const char* const kLines[] = {"Cu", "Co", "Cr", "Fe", "Mo", "Ag"};
        // Choice entries count from 1 here: "diffract set Co" matches at k = 1 and selects entry
        // 2. A name outside the table leaves the choice alone.
        for (size_t k = 0; k < std::size(kLines); ++k)
            if (words.Value() == kLines[k]) run.diffract->SetWavelength(int(k + 1));
    } else if (what == "count") {
        run.diffract->SetPoints(words.Value());
    } else if (what == "do") {
        run.diffract->Calculate();
    } else if (what == "print") {
        run.host.WriteOutput(run.diffract->Pattern().PrintLines());
    } else if (what == "allprint") {
        run.host.WriteOutput(run.diffract->Pattern().AllPrintLines());
    }
}

// Position (from 1) of the first template with this title; 0 for none.
int FindTemplate(const kxCore& core, const wxString& title)
{
    // Titles must match exactly; of two templates with the same title, the one earlier in the list
    // is found.
    for (size_t i = 0; i < core.gomTemplates.size(); ++i)
        if (core.gomTemplates[i]->title == title) return int(i) + 1;
    return 0;
}

// "... export gom" followed by a quoted title: the template's export dialog gets the event.
void ExportTemplate(ScriptReplayRun& run, const wxString& line, kxScriptLine& words, int eventId)
{
    // The title is cut from the whole line and not from the words, because it may hold blanks.
    // Without quotes the title looked for is empty.
    if (words.NextWord(true) != "export" || words.NextWord(true) != "gom") return;
    const int number = FindTemplate(*run.core, kxScriptQuoted(line));
    if (number > 0) run.host.RunTemplate(number, eventId);
}

kvo_atom* AtomNumber(mol* target, int64_t n)
{
    // Scripts count atoms from 1, the list from 0: with 4 atoms, number 4 gives item 3, while 0
    // and 5 give null.
    if (!target->atoms || n < 1 || n > int64_t(target->atoms->GetCount())) return nullptr;
    return target->atoms->Item(size_t(n - 1));
}

void DoSet(ScriptReplayRun& run, kxScriptLine& words)
{
    mol* target = run.target;
    const wxString w2 = words.NextWord(true);
    if (w2 == "colour") {
        if (words.NextWord(true) != "background") return;
        // The numbers are read in separate statements because reading consumes the line, and C++
        // does not fix the order in which function arguments are evaluated.
        const double red = matof(words.NextWord());
        const double green = matof(words.NextWord());
        const double blue = matof(words.Value());
        if (!run.core->canvas) return;
        run.core->canvas->bgColor[0] = red;
        run.core->canvas->bgColor[1] = green;
        run.core->canvas->bgColor[2] = blue;
    } else if (w2 == "display") {
        if (words.NextWord(true) != "style") return;
        for (const StyleRow& row : kStyles)
            if (words.Value() == row.word) run.doc->Set_DisplayStyle(row.style);
    } else if (w2 == "bond") {
        kvo_atom* a = AtomNumber(target, matoi(words.NextWord()));
        kvo_atom* b = AtomNumber(target, matoi(words.Value()));
        // A bond needs two different existing atoms and a current geometry step that already has a
        // bond list; otherwise the line is dropped.
        if (!a || !b || a == b || !target->curGStep || !target->curGStep->bonds) return;
        kxHandle_Bond(target, a, b, BOND_SINGLE, 2, false, false, false, 0.0, nullptr, 0);
        run.host.DrawFrame();
    } else if (w2 == "auto") {
        if (words.NextWord(true) != "bond") return;
        const wxString elementA = words.NextWord(true);
        const wxString elementB = words.NextWord();
        const double shortest = matof(words.NextWord());
        const double longest = matof(words.Value());
        const PrefsData* prefs = run.core->atomPrefs ? run.core->atomPrefs->prefsData.get() : nullptr;
        if (!prefs || !run.core->helper) return;
        // The symbols are looked up in the preference set the document uses, so the same line can
        // give other types in another document.
        const unsigned set = unsigned(run.doc->prefsIndex);
        const int typeA = prefs->ident_atom(elementA, set);
        const int typeB = prefs->ident_atom(elementB, set);
        // A symbol that names no element bonds nothing.
        if (typeA < 0 || typeB < 0) return;
        run.core->helper->Do_Bond(typeA, typeB, false, false, false, false, 2, 0.0, shortest, longest, BOND_SINGLE,
                                  nullptr, 0);
    } else if (w2 == "quat") {
        float q[4];
        for (float& v : q) v = float(matof(words.NextWord()));
        target->quatChanged = true;
        // The default orientation gets the same quaternion as the current one. The four numbers
        // are stored as written, without normalising them.
        for (int k = 0; k < 4; ++k) target->rotQuat[k] = target->defQuat[k] = q[k];
    } else if (w2 == "zoom") {
        // "set zoom 1.5 30 2 0" gives zoom 1.5, view angle 30 and axes of size 2 that are hidden;
        // a last number other than 0 shows them.
        const double zoom = matof(words.NextWord());
        const double angle = matof(words.NextWord());
        const double size = matof(words.NextWord());
        const double shown = matof(words.NextWord());
        target->zoom = zoom;
        target->viewAngle = angle;
        target->coordSysSize = size;
        target->showCoordSys = shown != 0.0;
    }
}

void DoSave(ScriptReplayRun& run, const wxString& line, kxScriptLine& words)
{
    run.host.RequestRepaint();
    for (const PictureRow& row : kPictures) {
        // Value() looks at the rest without consuming it, so when no picture word matches,
        // ExportTemplate can still read "export" and "gom".
        if (words.Value() != row.word) continue;
        // The extension is added to the full name and replaces nothing: "/data/a.cif" with "save
        // png" becomes "/data/a.cif.png". A record without a file name gives ".png".
        const wxString source = run.target->fileName ? run.target->fileName->GetFullPath() : wxString();
        run.host.SavePicture(source + "." + row.extension, row.kind);
        return;
    }
    ExportTemplate(run, line, words, kxExportSaveId);
}

void DoLine(ScriptReplayRun& run, const wxString& line)
{
    kxScriptLine words(line);
    const wxString command = words.NextWord(true);
    if (command == "set") {
        DoSet(run, words);
    } else if (command == "print") {
        run.host.RequestRepaint();
        ExportTemplate(run, line, words, kxExportStdoutId);
    } else if (command == "save") {
        DoSave(run, line, words);
    } else if (command == "clear") {
        if (words.Value() == "bond" && run.target->curGStep && run.target->curGStep->bonds && run.core->helper) {
            bondL* list = run.target->curGStep->bonds.get();
            run.core->helper->Clear_Bonds(list, false, nullptr);
            // A picked bond that went with them is forgotten (only its address is compared).
            if (run.target->pickBond && !list->Contains(run.target->pickBond)) run.target->pickBond = nullptr;
        }
    } else if (command == "quit") {
        // The replay loop is not left here: the lines after "quit" still run, as the host ends the
        // program later.
        run.host.Quit();
    } else if (command == "show") {
        const wxString what = words.NextWord(true);
        // The comparison comes first and its result is assigned. Exactly "true" switches the flag
        // on; another value, or none, switches it off.
        for (const SwitchRow& row : kScriptReplaySwitches)
            if (what == row.word) run.target->*row.flag = words.Value() == "true";
    } else if (command == "prop") {
        // The property window shown for the active document, whichever document made it.
        kxPropertyModel* window = run.core->curProperty ? run.core->curProperty->PropModel() : nullptr;
        if (window) kxPropScriptLine(*window, words);
    } else if (command == "diffract") {
        DoDiffract(run, words);
    }
}

}  // namespace

std::unique_ptr<kxScriptDiffract> kxScriptHost::MakeDiffract(kxCore* core, KorvixMolecule* doc, mol* target)
{
    return std::make_unique<CoreDiffract>(core, doc, target);
}

void kxScriptHost::WriteOutput(const std::string& text)
{
    kxWriteStandardOutput(text);
}

wxString kxScriptLine::NextWord(bool lowered)
{
    // Once the rest is used up, further calls return empty words, so a handler given a short line
    // compares with "" and needs no check of its own. "set  bond" with two blanks gives "set", ""
    // and "bond".
    wxString word;
    const size_t blank = rest_.find(' ');
    if (blank == wxString::npos) {
        word = rest_;
        rest_.clear();
    } else {
        word = rest_.substr(0, blank);
        rest_ = rest_.substr(blank + 1);
    }
    return lowered ? word.Lower() : word;
}

wxString kxScriptQuoted(const wxString& line)
{
    const size_t first = line.find('"');
    if (first == wxString::npos) return wxString();
    const size_t second = line.find('"', first + 1);
    // In: save export gom "My table", the quotes stand at 16 and 25, so 25 - 16 - 1 = 8 characters
    // are taken from position 17.
    return line.substr(first + 1, second == wxString::npos ? wxString::npos : second - first - 1);
}

void kxReplayScript(kxCore* core, kxScriptHost& host)
{
    if (!core || !core->canvas) return;
    KorvixMolecule* doc = core->canvas->actMol;
    if (!doc || doc->curMol < 0 || doc->mols.IsEmpty()) return;
    mol* target = doc->mols.Item(size_t(doc->curMol));
    if (!target) return;
    // The target is fixed here for the whole replay, and the empty diffraction dialog is filled in
    // by the first line that needs it.
    ScriptReplayRun run{core, host, doc, target, nullptr};
    bool replayed = false;
    // A script may load nothing new while it runs, but the list is read by position all the same.
    for (size_t s = 0; s < core->scripts.size(); ++s) {
        replayed = true;
        // The lines are copied, so the loop does not depend on the script's own list staying
        // unchanged while its lines run.
        const wxArrayString lines = core->scripts[s]->lines;
        for (const wxString& line : lines) DoLine(run, line);
    }
    // The menus are adjusted once, after the last script, and not when the list was empty. The
    // scripts stay in the list, so another call replays them from the first one.
    if (replayed) host.Adjust_Menus();
}
