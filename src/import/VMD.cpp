#include "import/VMD.h"

#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "import/ImportKit.h"
#include "model/block_file.h"
#include "model/mol.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <vector>

namespace {

// The scripts being read, innermost last: a script that loads itself, or one that loads it, is
// not read again, and scripts nest only so deep.
std::vector<wxString>& ScriptsBeingRead()
{
    static std::vector<wxString> scripts;
    return scripts;
}
const size_t kMaxNesting = 8;

struct ReadingScript {
    explicit ReadingScript(const wxString& path) { ScriptsBeingRead().push_back(path); }
    ~ReadingScript() { ScriptsBeingRead().pop_back(); }
};

wxString VMDNormal(const wxString& path)
{
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

bool BeingRead(const wxString& path)
{
    const std::vector<wxString>& s = ScriptsBeingRead();
    return std::find(s.begin(), s.end(), path) != s.end() || s.size() >= kMaxNesting;
}

}  // namespace

vmd::vmd(kxCore* frame, KorvixMolecule* document, mol* m, int mode) : import_func(m), frame_(frame), doc_(document)
{
    if (mode == -1 || !m || !frame) return;
    wxFileName script;
    if (m->fileName)
        script = *m->fileName;
    else if (document && document->inFile)
        script = wxFileName(document->inFile->GetPath());
    script.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const wxString path = script.GetFullPath();
    const wxString dir = script.GetPath(wxPATH_GET_VOLUME);
    if (!wxFileExists(path) || script.GetSize() == 0 || BeingRead(path)) return;

    block_file in;
    if (!in.ropen(path)) {
        kxGetUi().Message("Can not find file " + path + "!\n", "Message");
        return;
    }
    ReadingScript reading(path);
    kxLineBuffer line(&in);
    kxTokens t;
    // The script is read whole before a file is opened: a line that a stray control byte spoils
    // ("mol n?ew") would leave its structure out in silence, so such a script opens nothing and
    // the line is named (with the document's reading, as the opening refuses it). After a "#" a
    // byte is a comment's character.
    block_file* told = document && document->inFile ? document->inFile.get() : nullptr;
    kxLineRule rule;
    rule.commentMarks = "#";
    in.SetLineRule(rule);
    std::vector<wxString> files;
    while (line.NextOfFile()) {
        if (in.StrayLine() != 0) {
            if (told) told->NoteStray(in.StrayLine(), in.StraySaid());
            return;
        }
        if (!line.Has("mol new ")) continue;
        t.Split(line.View());
        // The name as written: braces or quotes around it are part of it.
        if (t.Has(3)) files.push_back(dir + "/" + wxString::FromUTF8(t.Text(3)));
    }
    in.close();
    for (const wxString& file : files) Open(file);
}

void vmd::Open(const wxString& path)
{
    // Only files with something in them: a folder, a device or an empty file holds no structure.
    // A file that is not there is left to the opening, which says so.
    if (wxFileName::Exists(path) && (!wxFileExists(path) || wxFileName::GetSize(path) == 0)) return;
    if (BeingRead(VMDNormal(path))) return;
    // Opening a file starts its own count of structures and its own pending lines; the opening of
    // the script itself goes on with its own afterwards.
    const int structIndex = frame_->fileStructIndex;
    const wxArrayString pending = frame_->pendingLines;
    kxCharFileOpen(frame_, path, 0);
    frame_->fileStructIndex = structIndex;
    frame_->pendingLines = pending;
}
