#include "document/FileOpen.h"

#include "document/Detection.h"
#include "document/DocumentMenuIds.h"
#include "model/FileType.h"
#include "document/Korvix_molecule.h"
#include "document/PropertyFiles.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "document/kxList.h"
#include "base/kxTextBuffer.h"
#include "base/kxUi.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A file reader that raises the structure index without end would otherwise keep the loop going.
const int kMaxStructuresPerFile = 100000;

KorvixMolecule* ActiveDoc(kxCore* core)
{
    kxViewDoc* view = core->canvas;
    if (!view || view->actMolIndex < 0 || !core->docList) return nullptr;
    return core->docList->ItemAt(view->actMolIndex);
}

int MenuIdOf(KorvixMolecule* doc)
{
    mol* rec = doc ? doc->CurMol() : nullptr;
    return rec ? kxMoleculeMenuId(rec->menuNumber) : -1;
}

// Before an open: the active document stops spinning, hides its dialogs and loses its check mark.
void QuietActive(kxCore* core)
{
    if (KorvixMolecule* active = ActiveDoc(core)) {
        kxFrameOps& ops = kxOps(core);
        ops.DialogClose();
        ops.CheckMenu(MenuIdOf(active), false);
        active->running = false;
        active->StartStop();
    }
}

// A document that is not kept: the view shows the one it showed before, checked again.
void Drop(kxCore* core, std::unique_ptr<KorvixMolecule> doc, int previous)
{
    doc.reset();
    kxViewDoc* view = core->canvas;
    if (!view) return;
    view->actMolIndex = previous;
    view->actMol = previous >= 0 && core->docList ? core->docList->ItemAt(previous) : nullptr;
    if (view->actMol) kxOps(core).CheckMenu(MenuIdOf(view->actMol), true);
}

// Lists an accepted document: menu number, display style, list, active, checked Molecule entry.
void List(kxCore* core, std::unique_ptr<KorvixMolecule> doc, const wxString& label, bool structure = true)
{
    kxFrameOps& ops = kxOps(core);
    KorvixMolecule* d = doc.get();
    mol* rec = d->CurMol();
    rec->menuNumber = core->nextDocNumber;
    if (structure) d->Set_DisplayStyle(core->dispStyle);
    if (!core->docList) core->docList.reset(new kxList);
    core->docList->Append(std::move(doc));
    if (core->canvas) {
        core->canvas->actMolIndex = core->docList->CountItems() - 1;
        core->canvas->actMol = d;
    }
    const int id = kxMoleculeMenuId(rec->menuNumber);
    ops.AppendMenu(label, id);
    ops.CheckMenu(id, true);
    if (structure) ops.Adjust_Menus();
    ++core->nextDocNumber;
}

// True when the new document made itself the view's active document and holds a current record.
bool BecameActive(kxCore* core, KorvixMolecule* doc)
{
    return core->canvas && core->canvas->actMol == doc && doc->CurMol() != nullptr;
}

// The chooser makes the chosen file's folder the working folder; the path is kept absolute.
wxString ChooseAndEnterFolder(const wxString& title, const wxString& pattern)
{
    wxString path = kxGetUi().ChooseOpenFile(title, wxString(), pattern, true);
    if (path.empty()) return path;
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath();
}

// A named pipe, a device or a folder is no file to read structures from (a pipe would make the
// reading wait for a writer): told, and nothing is opened.
bool RefusedKind(const wxString& path)
{
    const std::string why = kxNotRegularReason(std::string(path.fn_str()));
    if (why.empty()) return false;
    kxGetUi().Message("Could not open File!\n" + path + ": " + wxString::FromUTF8(why.c_str()));
    return true;
}

// The first lines of a file, for a look at its content before a reader is chosen.
class HeadLines : public kxDetectHost {
public:
    explicit HeadLines(const wxString& path)
    {
        // The lines a content scan looks at lie well within the first megabyte of any output.
        std::ifstream in(path.fn_str(), std::ios::binary);
        std::string head(size_t(1) << 20, '\0');
        in.read(&head[0], std::streamsize(head.size()));
        head.resize(size_t(in.gcount()));
        size_t start = 0;
        while (start < head.size()) {
            size_t end = head.find('\n', start);
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(std::move(line));
            start = end + 1;
        }
    }
    bool NextLine(wxString& line, unsigned size) override
    {
        line.clear();
        if (pos_ >= lines_.size()) return false;
        const std::string& l = lines_[pos_++];
        line = wxString::FromUTF8(l.c_str());
        if (line.empty() && !l.empty()) line = wxString(l.c_str(), wxConvISO8859_1);
        return true;
    }
    void Rewind() override { pos_ = 0; }
    bool AtEnd() override { return pos_ >= lines_.size(); }
    long Position() override { return long(pos_); }
    void SeekTo(long lines) override { pos_ = size_t(lines); }
    bool Attempt(const kxDetectRow&) override { return false; }
    void Mark(const kxDetectRow&) override {}
    int StoredCode() override { return 0; }

private:
    std::vector<std::string> lines_;
    size_t pos_ = 0;
};

// A file named as a property file ("OUTCAR_DOS", "water_BAND.log") opens as a property only when
// its content names no structure reader: an output recognised by its content is that structure,
// whatever words its name holds.
bool OpensAsProperty(const wxString& path)
{
    if (!kxIsPropertyPath(path)) return false;
    HeadLines head(path);
    return !kxContentNamesStructure(head, kxUpperFileName(path));
}

}  // namespace

void kxFileOpen(kxCore* core, kxOpenKind kind)
{
    // Each entry's chooser says what the chosen file becomes, in the entry's own words.
    const char* title = kind == kxOpenKind::Script     ? "Load Script"
                        : kind == kxOpenKind::Template ? "Load GenericOutputModule"
                                                       : "Open Molecule";
    wxString path = ChooseAndEnterFolder(title, "*");
    if (path.empty()) return;
    kxFrameOps& ops = kxOps(core);
    if (kind == kxOpenKind::Script)
        ops.ScriptOpen(path, false, wxString());
    else if (kind == kxOpenKind::Template)
        ops.GOMOpen(path);
    else
        kxCharFileOpen(core, path, 0);  // runs the loaded scripts on what it lists
}

void kxDetFileOpen(kxCore* core)
{
    wxString path = ChooseAndEnterFolder("Open Molecule", "*");
    if (path.empty()) return;
    kxCharFileOpen(core, path, FMT_GAMESS_US);
}

bool kxCharFileOpen(kxCore* core, const wxString& path, int forcedCode)
{
    if (RefusedKind(path)) return false;
    bool opened = false;
    kxFrameOps& ops = kxOps(core);
    QuietActive(core);
    // Lines left over from an earlier file are never offered to this one.
    core->pendingLines.clear();
    core->pendingLineNumbers.clear();
    core->pendingPath.clear();

    int chainCode = 0;
    int code = forcedCode;
    core->fileStructIndex = 0;
    int last = -1;
    for (int pass = 0; core->fileStructIndex != last && pass < kMaxStructuresPerFile; ++pass) {
        if (KorvixMolecule* active = core->canvas ? core->canvas->actMol : nullptr)
            if (pass > 0) ops.CheckMenu(MenuIdOf(active), false);
        last = core->fileStructIndex;
        if (OpensAsProperty(path)) {
            opened = kxCharPropsOpen(core, path, true, READMODE_STANDARD) || opened;
            continue;
        }
        int before = core->canvas ? core->canvas->actMolIndex : -1;
        const int listedBefore = core->docList ? core->docList->CountItems() : 0;
        bool valid = false;
        std::unique_ptr<KorvixMolecule> doc(new KorvixMolecule(core, path, 0, &valid, READMODE_STANDARD, code));
        // A file that opens others (a VMD script) lists them while it is read, the last one active.
        const int listedAfter = core->docList ? core->docList->CountItems() : 0;
        if (listedAfter > listedBefore) {
            before = listedAfter - 1;
            opened = true;
        }
        if (!valid || !BecameActive(core, doc.get())) {
            Drop(core, std::move(doc), before);
            continue;
        }
        if (doc->CurMol()->fileType == 0) {
            Drop(core, std::move(doc), before);
            ops.Set_Title();
            continue;
        }
        chainCode = doc->CurMol()->fileType;
        // A further pass reads the next structure of the same file with a fresh detection: the
        // reader that raised the structure index picks it by that index.
        code = 0;
        List(core, std::move(doc), path);
        opened = true;
        ops.Set_Title();
        ops.ReplayScript();
    }
    if (core->pendingLines.GetCount() >= 3 && chainCode > 0) {
        wxArrayString lines = core->pendingLines;
        kxCharFileOpen(core, lines, chainCode, path, 2);
    }
    return opened;
}

void kxCharFileOpen(kxCore* core, const wxArrayString& lines, int forcedCode, const wxString& path, int structNumber)
{
    kxFrameOps& ops = kxOps(core);
    wxArrayString current = lines;
    for (int n = structNumber;; ++n) {
        const int previous = core->canvas ? core->canvas->actMolIndex : -1;
        QuietActive(core);
        bool valid = false;
        std::unique_ptr<KorvixMolecule> doc(
            new KorvixMolecule(core, current, 0, &valid, READMODE_STANDARD, forcedCode));
        if (valid && BecameActive(core, doc.get()) && doc->CurMol()->fileType != 0) {
            mol* rec = doc->CurMol();
            if (!path.empty()) {
                wxString name = n < 1 ? path : path + "_" + wxString::Format("%d", n);
                rec->name.reset(new wxString(name));
                rec->fileName.reset(new wxFileName(path));
            }
            wxString label = *rec->name;
            List(core, std::move(doc), label);
        } else {
            Drop(core, std::move(doc), previous);
        }
        ops.Set_Title();
        ops.DrawFrame();
        ops.RefreshView();

        if (core->pendingLines.GetCount() < 3 || forcedCode <= 0) break;
        if (core->pendingLines.GetCount() >= current.GetCount()) {
            // The reader took no line: offering the same lines again would never end, and they are
            // not offered to a later opening either.
            core->pendingLines.clear();
            break;
        }
        current = core->pendingLines;
    }
}

bool kxCharPropsOpen(kxCore* core, const wxString& path, bool addToActive, int readMode)
{
    if (RefusedKind(path)) return false;
    const int code = kxPropertyCodeOfFile(path);
    kxFrameOps& ops = kxOps(core);
    kxViewDoc* view = core->canvas;
    const int previous = view ? view->actMolIndex : -1;
    KorvixMolecule* active = ActiveDoc(core);
    if (active) ops.CheckMenu(MenuIdOf(active), false);
    bool ok = true;
    if (addToActive && active) {
        active->Add_Prop_To_Molecule(path, code, &ok, wxString(), readMode);
    } else {
        ok = false;
        std::unique_ptr<KorvixMolecule> doc(new KorvixMolecule(core, path, code, &ok, readMode, 0));
        if (!ok) {
            Drop(core, std::move(doc), previous);
            return false;
        }
        List(core, std::move(doc), path, false);
    }
    if (core->curProperty) core->curProperty->Show();
    ops.ReplayScript();
    return ok;
}

void kxCharPropsOpen(kxCore* core, const wxArrayString& lines, const wxString& name, int code, bool addToActive,
                     int readMode)
{
    kxFrameOps& ops = kxOps(core);
    kxViewDoc* view = core->canvas;
    const int previous = view ? view->actMolIndex : -1;
    KorvixMolecule* active = ActiveDoc(core);
    if (active) ops.CheckMenu(MenuIdOf(active), false);
    if (addToActive && active) {
        bool ok = true;
        active->Add_Prop_To_Molecule(lines, code, &ok, name, readMode);
    } else {
        bool ok = false;
        std::unique_ptr<KorvixMolecule> doc(new KorvixMolecule(core, lines, code, &ok, readMode, 0));
        if (!ok) {
            Drop(core, std::move(doc), previous);
            return;
        }
        List(core, std::move(doc), name, false);
    }
    if (core->curProperty) core->curProperty->Show();
    ops.ReplayScript();
}

void kxOpenProps(kxCore* core, int commandId)
{
    const kxPropsMenuRow* row = kxFindPropsMenuRow(commandId);
    if (!row || !row->title) return;
    wxString path = ChooseAndEnterFolder(row->title, row->pattern);
    if (path.empty()) return;
    kxFrameOps& ops = kxOps(core);
    const int previous = core->canvas ? core->canvas->actMolIndex : -1;
    if (KorvixMolecule* active = ActiveDoc(core)) ops.CheckMenu(MenuIdOf(active), false);
    bool ok = false;
    std::unique_ptr<KorvixMolecule> doc(new KorvixMolecule(core, path, row->code, &ok, row->readMode, 0));
    if (!ok) {
        Drop(core, std::move(doc), previous);
        return;
    }
    List(core, std::move(doc), wxFileName(path).GetFullName(), false);
    if (core->curProperty) core->curProperty->Show();
    if (row->replayScripts) ops.ReplayScript();
}
