#include "script/ScriptFiles.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <string>

namespace {

bool ReadLines(const wxString& path, wxArrayString& lines)
{
    if (!wxFileName::FileExists(path)) return false;
    wxFFile file(path, "rb");
    if (!file.IsOpened()) return false;
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = file.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    if (file.Error()) return false;
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty()) text = wxString::From8BitData(bytes.data(), bytes.size());
    wxStringTokenizer tok(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (tok.HasMoreTokens()) {
        wxString line = tok.GetNextToken();
        if (line.EndsWith("\r")) line.RemoveLast();
        lines.Add(line);
    }
    // a final line break does not start another line
    if (!lines.empty() && lines.Last().empty()) lines.RemoveAt(lines.size() - 1);
    return true;
}

}  // namespace

bool kxScriptLineIsQuit(const wxString& line)
{
    wxString t = line;
    t.Trim(true).Trim(false);
    return t == "quit";
}

bool kxReadScript(const wxString& path, _ScriptAr& script, bool* hasQuit)
{
    wxArrayString lines;
    if (!ReadLines(path, lines)) return false;
    bool quit = false;
    for (wxString& line : lines) {
        if (line.length() >= kxScriptLineMax) line.clear();
        if (kxScriptLineIsQuit(line)) quit = true;
    }
    script.lines = lines;
    if (hasQuit) *hasQuit = quit;
    return true;
}

bool kxReadTemplate(const wxString& path, _GomAr& gom)
{
    wxArrayString lines;
    if (!ReadLines(path, lines) || lines.empty()) return false;
    gom.title = lines[0];
    gom.lines = lines;
    bool named = false;
    bool c = false, m = false, s = false;
    for (const wxString& line : lines) {
        const int open = line.Find("i(");
        if (open == wxNOT_FOUND) continue;
        const int close = line.find(')', open + 2);
        const wxString inside = line.Mid(open + 2, close == int(wxString::npos) ? wxString::npos : close - open - 2);
        if (inside.Contains("c")) c = named = true;
        if (inside.Contains("m")) m = named = true;
        if (inside.Contains("s")) s = named = true;
    }
    if (named) {
        gom.crystal = c;
        gom.molecule = m;
        gom.box = s;
    }
    return true;
}
