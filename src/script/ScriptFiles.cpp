/*
 * Turns script and template files into records in memory, line by line through a block_file that
 * fills a buffer supplied here. Both readers collect into a local record and hand it over at the
 * end, so a file that cannot be opened leaves the caller's record as it was. kxScriptOpen puts a
 * script on the core's list, where kxReplayScript later finds it; nothing is run here.
 */
#include "script/ScriptFiles.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/block_file.h"
#include "base/kxTextBuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bytes are decoded in the C library's current locale; text that is not valid there becomes an
// empty string.
wxString BufferText(const char* buffer) { return wxString(buffer, wxConvLibc); }

// The next line of `reader`, whole however long it is, into `buffer`; false at the end.
bool NextLine(block_file& reader, std::vector<char>& buffer)
{
    if (!reader.getline()) return false;
    kxWholeLine(reader, buffer);
    return true;
}

// The letters of a needs line: between its first "(" and the next ")", or to its end.
void ReadNeeds(const wxString& line, _GomAr& gom)
{
    // Flags are set and not cleared, so several needs lines add up: "i(cm)" and a later "i(s)"
    // together set all three.
    const size_t open = line.find('(');
    if (open == wxString::npos) return;
    const size_t close = line.find(')', open + 1);
    const wxString letters = line.substr(open + 1, close == wxString::npos ? wxString::npos : close - open - 1);
    if (letters.Contains("c")) gom.needCrystal = true;
    if (letters.Contains("m")) gom.needMolecule = true;
    if (letters.Contains("s")) gom.needBox = true;
}

}  // namespace

bool kxReadScript(const wxString& path, _ScriptAr& script, bool* hasQuit, bool checkOnly)
{
    block_file reader;
    if (!reader.ropen(path)) return false;
    std::vector<char> buffer(kxScriptLineBuffer, '\0');
    reader.SetLine(unsigned(buffer.size()), buffer.data());
    _ScriptAr read;
    read.file = wxFileName(path);
    bool quit = false;
    while (!reader.eof()) {
        if (!NextLine(reader, buffer)) break;
        const wxString line = BufferText(buffer.data());
        if (!checkOnly) read.lines.Add(line);
        // The letters count even inside a longer word. A check can stop at the first hit because
        // later lines cannot change the answer.
        if (line.Contains("quit")) {
            quit = true;
            if (checkOnly) break;
        }
    }
    reader.close();
    if (!checkOnly) script = read;
    if (hasQuit) *hasQuit = quit;
    return true;
}

wxString kxScriptUnreadableReason(const wxString& path)
{
    const std::string name(path.fn_str());
    struct stat st {};
    // stat comes before open so that a pipe or device is named by its kind without being opened.
    // An empty name gets ENOENT by hand, because no system call has set errno.
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return wxString::FromUTF8(std::strerror(name.empty() ? ENOENT : errno));
    const std::string kind = kxNotRegularReason(name);
    if (!kind.empty()) return wxString::FromUTF8(kind.c_str());
    // O_NONBLOCK keeps open from waiting for a writer should the name have become a pipe since the
    // stat.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return wxString::FromUTF8(std::strerror(errno));
    ::close(fd);
    return wxString();
}

bool kxReadTemplate(const wxString& path, _GomAr& gom)
{
    block_file reader;
    if (!reader.ropen(path)) return false;
    std::vector<char> buffer(kxScriptLineBuffer, '\0');
    reader.SetLine(unsigned(buffer.size()), buffer.data());
    _GomAr read;
    read.file = wxFileName(path).GetFullName();
    if (!reader.eof() && NextLine(reader, buffer)) read.title = BufferText(buffer.data());
    while (!reader.eof()) {
        if (!NextLine(reader, buffer)) break;
        wxString line = BufferText(buffer.data());
        if (line.Contains("i(")) {
            ReadNeeds(line, read);
            // The line is cut at its first "(" after the letters are read, so "i(cm)" is stored as
            // "i".
            line = line.substr(0, line.find('('));
        }
        read.lines.Add(line);
    }
    reader.close();
    // The title does not count: with no line after it the result is false and gom stays unchanged.
    if (read.lines.empty()) return false;
    if (!read.needCrystal && !read.needMolecule && !read.needBox)
        read.needCrystal = read.needMolecule = read.needBox = true;
    gom = read;
    return true;
}

bool kxScriptOpen(kxCore* core, const wxString& path, bool checkOnly)
{
    // A script is loaded while nothing moves: the active document's animation stops.
    if (core && core->canvas && core->canvas->actMolIndex >= 0) {
        if (KorvixMolecule* doc = core->Get_Actmol()) {
            doc->running = false;
            doc->StartStop();
        }
    }
    auto script = std::make_unique<_ScriptAr>();
    bool quit = false;
    if (!kxReadScript(path, *script, &quit, checkOnly)) return false;
    if (!checkOnly && core) core->scripts.push_back(std::move(script));
    return quit;
}
