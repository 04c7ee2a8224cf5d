/*
 * Routes what the program says and asks to one replaceable object, and supplies the two such
 * objects that need no screen. Callers fetch the object through kxGetUi, which falls back on a
 * static batch object while none is installed. The batch object prints to standard error and gives
 * fixed answers, while the recorder appends an entry for a question and then takes its answer from
 * the front of a queue. Failed writes to standard output meet in one stored error code, whose
 * first setting is reported through the current object's WriteFailed.
 */
#include "base/kxUi.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace {
kxBatchUi g_batchUi;
kxUi* g_ui = nullptr;

void PrintToStderr(const wxString& caption, const wxString& text)
{
    // Caption and text are joined before escaping, so both are covered: "Message" with "a", a
    // carriage return and "b" prints "Message: a\x0Db".
    wxString out = kxShownText(caption.empty() ? text : caption + ": " + text);
    std::fprintf(stderr, "%s\n", static_cast<const char*>(out.utf8_str()));
    std::fflush(stderr);
}
}  // namespace

namespace {

wxString Escaped(const wxString& text, bool keepLines)
{
    wxString out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        const unsigned long v = c.GetValue();
        const bool kept = keepLines && (v == '\n' || v == '\t');
        // Covers the C0 range, DEL and the C1 range: 27 becomes "\x1B" and 0x85 becomes "\x85". A
        // backslash passes unchanged, so the result cannot be turned back into the original.
        const bool control = (v < 0x20 && !kept) || (v >= 0x7F && v <= 0x9F);
        if (control)
            out += wxString::Format("\\x%02lX", v);
        else
            out += c;
    }
    return out;
}

// The first failure of a write to standard output, 0 while there was none.
int g_stdoutError = 0;

void StandardOutputFailed(int error)
{
    if (g_stdoutError) return;
    // A failing call may leave errno at 0, which here means "no failure", so EIO takes its place.
    // The code is stored before WriteFailed runs, so a further failure during the report returns
    // above instead of recursing.
    g_stdoutError = error ? error : EIO;
    kxGetUi().WriteFailed("Could not write the standard output: " + wxString::FromUTF8(std::strerror(g_stdoutError)) + ".");
}

}  // namespace

wxString kxShownText(const wxString& text) { return Escaped(text, true); }

wxString kxShownName(const wxString& name) { return Escaped(name, false); }

bool kxWriteStandardOutput(const std::string& bytes)
{
    // Clears a value left by some earlier call, which would otherwise be told as the reason.
    errno = 0;
    // The flush brings out errors that buffering would hide until later. After a short fwrite it
    // is skipped, so errno still belongs to the fwrite.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        StandardOutputFailed(errno);
        // The failure stays in g_stdoutError; clearing the stream's flag lets a later write be
        // judged by itself.
        std::clearerr(stdout);
        return false;
    }
    return true;
}

bool kxFinishStandardOutput()
{
    errno = 0;
    // The flag also catches failures of code that wrote to stdout without kxWriteStandardOutput.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        StandardOutputFailed(errno);
        std::clearerr(stdout);
    }
    // Tests the stored code, so a failure early in the run still gives false after a clean last
    // flush.
    return g_stdoutError == 0;
}

void kxResetStandardOutput() { g_stdoutError = 0; }

kxUi& kxGetUi() { return g_ui ? *g_ui : g_batchUi; }

kxUi* kxSetUi(kxUi* ui)
{
    // May be null, meaning the batch object; handing it back to kxSetUi restores that state.
    // Nested replacements must therefore be undone in reverse order.
    kxUi* previous = g_ui;
    g_ui = ui;
    return previous;
}

// ------------------------------------------------------------------ batch

void kxBatchUi::Message(const wxString& text, const wxString& caption) { PrintToStderr(caption, text); }

bool kxBatchUi::AskYesNo(const wxString& text, const wxString& caption, bool defaultYes)
{
    PrintToStderr(caption, text + (defaultYes ? " [yes]" : " [no]"));
    return defaultYes;
}

void kxBatchUi::LastLines(const wxString& title, const wxString& text, const wxArrayString& lines)
{
    PrintToStderr(wxString(), title);
    PrintToStderr(wxString(), text);
    for (const wxString& l : lines) PrintToStderr(wxString(), l);
}

wxString kxBatchUi::ChooseOpenFile(const wxString&, const wxString&, const wxString&, bool) { return wxString(); }

wxString kxBatchUi::ChooseSaveFile(const wxString&, const wxString&, const wxString&, const wxString&, bool)
{
    return wxString();
}

wxString kxBatchUi::ChooseFolder(const wxString&, const wxString&) { return wxString(); }

bool kxBatchUi::AskText(const wxString& prompt, const wxString& caption, wxString&)
{
    PrintToStderr(caption, prompt + " [cancelled]");
    return false;
}

bool kxBatchUi::ChooseColour(const wxString&, kxRgb&, const std::vector<kxRgb>&) { return false; }

void kxBatchUi::WriteFailed(const wxString& text)
{
    // Stays set for the object's lifetime, so AnyWriteFailed can be asked at the end of the run.
    writeFailed_ = true;
    Message(text);
}

void kxBatchUi::Fatal(const wxString& text, int exitCode)
{
    PrintToStderr("Message", text);
    // Runs static destructors and flushes the C streams, but does not unwind the stack:
    // destructors of the callers' locals are skipped.
    std::exit(exitCode);
}

// ------------------------------------------------------------------ recorder

bool kxRecorderUi::ReadProgress(const wxString&, uint64_t, uint64_t)
{
    // Counted before the test: with cancelAtProgress at 3, calls 1 and 2 return true, the third
    // and later ones false.
    ++progressCalls;
    return cancelAtProgress == 0 || progressCalls < cancelAtProgress;
}

void kxRecorderUi::Tell(const kxNote& note)
{
    // Adds the entry directly, since going through Message would lose the kind.
    entries.push_back({MESSAGE, "Message", kxShownText(note.text), {}});
    entries.back().note = note.kind;
}

void kxRecorderUi::Message(const wxString& text, const wxString& caption)
{
    entries.push_back({MESSAGE, caption, kxShownText(text), {}});
}

bool kxRecorderUi::AskYesNo(const wxString& text, const wxString& caption, bool defaultYes)
{
    entries.push_back({QUESTION, caption, kxShownText(text), {}});
    if (yesNoAnswers.empty()) return defaultYes;
    bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

kxUi::SaveAnswer kxRecorderUi::AskSaveChanges(const wxString& text, const wxString& caption)
{
    entries.push_back({QUESTION, caption, kxShownText(text), {}});
    if (saveAnswers.empty()) return DISCARD;
    const SaveAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

void kxRecorderUi::LastLines(const wxString& title, const wxString& text, const wxArrayString& lines)
{
    wxArrayString shown;
    for (const wxString& l : lines) shown.push_back(kxShownText(l));
    entries.push_back({LAST_LINES, kxShownText(title), kxShownText(text), shown});
}

wxString kxRecorderUi::NextFileAnswer(bool enterFolder)
{
    if (fileAnswers.empty()) return wxString();
    wxString answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (enterFolder && !answer.empty()) {
        wxFileName name(answer);
        // Gives a relative answer a full folder: with /tmp as working folder, "sub/a.txt" leads to
        // /tmp/sub.
        name.MakeAbsolute();
        if (!name.GetPath().empty()) wxSetWorkingDirectory(name.GetPath());
    }
    return answer;
}

wxString kxRecorderUi::ChooseOpenFile(const wxString& title, const wxString&, const wxString&, bool enterFolder)
{
    entries.push_back({OPEN_FILE, title, title, {}, wxString(), enterFolder});
    return NextFileAnswer(enterFolder);
}

wxString kxRecorderUi::ChooseFolder(const wxString& title, const wxString&)
{
    entries.push_back({FOLDER, title, title, {}});
    return NextFileAnswer(false);
}

wxString kxRecorderUi::ChooseSaveFile(const wxString& title, const wxString&, const wxString& name, const wxString&,
                                      bool enterFolder)
{
    entries.push_back({SAVE_FILE, title, title, {}, name, enterFolder});
    return NextFileAnswer(enterFolder);
}

bool kxRecorderUi::AskText(const wxString& prompt, const wxString& caption, wxString& value)
{
    // The default offered is kept in the entry's name field, before an answer can overwrite it.
    entries.push_back({TEXT, caption, prompt, {}, value});
    if (textAnswers.empty()) return false;
    std::optional<wxString> answer = textAnswers.front();
    textAnswers.pop_front();
    // A queued empty optional cancels just this question, leaving the answers behind it for later
    // ones.
    if (!answer) return false;
    value = *answer;
    return true;
}

bool kxRecorderUi::ChooseColour(const wxString& title, kxRgb& colour, const std::vector<kxRgb>& custom)
{
    Entry e{COLOUR, title, title, {}};
    e.colour = colour;
    e.custom = custom;
    entries.push_back(e);
    if (colourAnswers.empty()) return false;
    std::optional<kxRgb> answer = colourAnswers.front();
    colourAnswers.pop_front();
    if (!answer) return false;
    colour = *answer;
    return true;
}

void kxRecorderUi::Fatal(const wxString& text, int exitCode)
{
    entries.push_back({FATAL, "Message", kxShownText(text), {}});
    // Unlike the batch exit, the throw unwinds the stack, so scopes such as kxBusy close; the
    // entry is already recorded by then.
    throw kxFatalError(std::string(text.utf8_str()), exitCode);
}

std::vector<wxString> kxRecorderUi::Texts(Kind kind) const
{
    std::vector<wxString> out;
    for (const Entry& e : entries)
        if (e.kind == kind) out.push_back(e.text);
    return out;
}
