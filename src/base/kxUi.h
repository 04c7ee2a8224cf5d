// kxUi: the one way program logic talks to the person at the screen.
//
// Logic in korvix_core never opens a window itself; it calls the current kxUi. The GUI installs
// the widget implementation at start-up, a hidden (script-driven) run installs kxBatchUi, and
// tests install kxRecorderUi to see every message and to answer questions from a queue.
#pragma once

#include <wx/string.h>
#include <wx/arrstr.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A colour as the colour chooser shows it: 0-255 per channel.
struct kxRgb {
    unsigned char r = 0, g = 0, b = 0;
    bool operator==(const kxRgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// What a message tells, as the code that made it knows it. Code that decides on a message told
// (keeps, drops, counts, completes it) decides on its kind, never on its words.
enum class kxNoteKind {
    Plain,
    StepDamaged,   // a later step of a file cannot be read; the steps before it are shown
    StepCut,       // such a step is cut by the end of the text, at the line the note names
    StepCutAtEnd,  // such a step is cut by the end of the file, whose line the note does not name yet
    AtomsMayBeMissing,  // a single structure is shown whose text a run of zeros passed over took part of
};
// A message with its kind.
struct kxNote {
    kxNoteKind kind = kxNoteKind::Plain;
    wxString text;
    bool empty() const { return text.empty(); }
};
// True for the notes of a later step that cannot be read, and for those of a step the end cuts.
inline bool kxIsStepNote(kxNoteKind kind)
{
    return kind == kxNoteKind::StepDamaged || kind == kxNoteKind::StepCut || kind == kxNoteKind::StepCutAtEnd;
}
inline bool kxIsCutStepNote(kxNoteKind kind)
{
    return kind == kxNoteKind::StepCut || kind == kxNoteKind::StepCutAtEnd;
}

class kxUi {
public:
    virtual ~kxUi() = default;

    // A modal message box with an OK button.
    virtual void Message(const wxString& text, const wxString& caption = "Message") = 0;
    // A message box whose kind the code that holds it may decide on; shown as Message is.
    virtual void Tell(const kxNote& note) { Message(note.text); }
    // A yes/no question; returns true for yes. Non-interactive implementations answer `defaultYes`.
    virtual bool AskYesNo(const wxString& text, const wxString& caption = "Message", bool defaultYes = true) = 0;
    // The question before unsaved changes are lost: Save, Discard or Cancel. Without a person at the
    // screen nothing is asked and the answer is Discard (a script that quits means to).
    enum SaveAnswer { SAVE, DISCARD, CANCEL };
    virtual SaveAnswer AskSaveChanges(const wxString& text, const wxString& caption) { return DISCARD; }
    // The error dialog that shows the last lines read from a file that could not be understood:
    // `text` above the lines, a "Close" button below.
    virtual void LastLines(const wxString& title, const wxString& text, const wxArrayString& lines) = 0;
    // File choosers; an empty result means the person cancelled. With `enterFolder` the chosen
    // file's folder becomes the working folder of the process, as the open and save commands want.
    virtual wxString ChooseOpenFile(const wxString& title, const wxString& dir, const wxString& wildcard,
                                    bool enterFolder = false) = 0;
    virtual wxString ChooseSaveFile(const wxString& title, const wxString& dir, const wxString& name,
                                    const wxString& wildcard, bool enterFolder = false) = 0;
    // The folder chooser, starting at `dir`; an empty result means the person cancelled.
    virtual wxString ChooseFolder(const wxString& title, const wxString& dir) = 0;
    // A one-line text question. Returns false when the person cancels; `value` holds the
    // default on entry and the answer on return.
    virtual bool AskText(const wxString& prompt, const wxString& caption, wxString& value) = 0;
    // The same question in a small box at a screen position (where the mouse was); without a
    // screen it is AskText.
    virtual bool AskTextAt(const wxString& prompt, const wxString& caption, wxString& value, int x, int y)
    {
        return AskText(prompt, caption, value);
    }
    // The colour chooser, starting at `colour`, with up to 16 custom colour slots. Returns false
    // when the person cancels (then `colour` is unchanged).
    virtual bool ChooseColour(const wxString& title, kxRgb& colour, const std::vector<kxRgb>& custom = {}) = 0;
    // Busy cursor while a long action runs; calls nest.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // A long read: `done` of `total` bytes of `what` are read. Returns false when the person asks
    // to stop it. The screen shows a progress bar with a Cancel button once the read has taken a
    // moment; without a person the read goes on.
    virtual bool ReadProgress(const wxString& what, uint64_t done, uint64_t total) { return true; }
    // The read is over: the progress bar goes.
    virtual void EndReadProgress() {}
    // An unrecoverable failure: tell the person, then end the program with `exitCode`.
    [[noreturn]] virtual void Fatal(const wxString& text, int exitCode = -1) = 0;
    // A file (or the standard output) that could not be written: told as a message; a run
    // without a person ends with a failure.
    virtual void WriteFailed(const wxString& text) { Message(text); }
};

// A text as it may be shown: control characters (a file's ESC sequences, carriage returns,
// bells, ...) would work on a terminal or be lost in a dialog, so each becomes "\x1B"; line feeds
// and tabs stay. Every implementation below shows its texts through this.
wxString kxShownText(const wxString& text);
// A file name inside a message: every control character escaped as "\x0A", line feeds and tabs
// too, so that a name cannot pass as two lines of the message.
wxString kxShownName(const wxString& name);

// Standard output of a run (a script's printed text, an export to standard output): written and
// flushed at once. The first write that fails is told through WriteFailed, with the system's
// reason; those after it are not. False when the text could not be written whole.
bool kxWriteStandardOutput(const std::string& bytes);
// At the end of a run: flushes what is left; false when any write to standard output failed
// (told as above). kxResetStandardOutput forgets an earlier failure (tests).
bool kxFinishStandardOutput();
void kxResetStandardOutput();

// The implementation in use. Never null: before anything is installed the batch implementation answers.
kxUi& kxGetUi();
// Installs `ui` (not owned; null restores the batch implementation). Returns the previous one.
kxUi* kxSetUi(kxUi* ui);

// Keeps the busy cursor on for a scope.
class kxBusy {
public:
    kxBusy() { kxGetUi().BeginBusy(); }
    ~kxBusy() { kxGetUi().EndBusy(); }
    kxBusy(const kxBusy&) = delete;
    kxBusy& operator=(const kxBusy&) = delete;
};

// No person at the screen: messages go to standard error, questions take their default answer,
// file choosers cancel, and a fatal failure ends the process.
class kxBatchUi : public kxUi {
public:
    void Message(const wxString& text, const wxString& caption = "Message") override;
    bool AskYesNo(const wxString& text, const wxString& caption = "Message", bool defaultYes = true) override;
    void LastLines(const wxString& title, const wxString& text, const wxArrayString& lines) override;
    wxString ChooseOpenFile(const wxString& title, const wxString& dir, const wxString& wildcard,
                            bool enterFolder = false) override;
    wxString ChooseSaveFile(const wxString& title, const wxString& dir, const wxString& name,
                            const wxString& wildcard, bool enterFolder = false) override;
    wxString ChooseFolder(const wxString& title, const wxString& dir) override;
    bool AskText(const wxString& prompt, const wxString& caption, wxString& value) override;
    bool ChooseColour(const wxString& title, kxRgb& colour, const std::vector<kxRgb>& custom = {}) override;
    void BeginBusy() override {}
    void EndBusy() override {}
    [[noreturn]] void Fatal(const wxString& text, int exitCode = -1) override;
    void WriteFailed(const wxString& text) override;
    // Whether a write failed during the run.
    bool AnyWriteFailed() const { return writeFailed_; }

private:
    bool writeFailed_ = false;
};

// Thrown by kxRecorderUi::Fatal so that a test sees "the program would end here" without ending.
struct kxFatalError : std::runtime_error {
    kxFatalError(const std::string& what, int code) : std::runtime_error(what), exitCode(code) {}
    int exitCode;
};

// For tests: keeps everything that was said, answers from queues.
class kxRecorderUi : public kxUi {
public:
    enum Kind { MESSAGE, QUESTION, LAST_LINES, OPEN_FILE, SAVE_FILE, FATAL, TEXT, COLOUR, FOLDER };
    struct Entry {
        Kind kind;
        wxString caption;
        wxString text;
        wxArrayString lines{};  // LAST_LINES only (caption: the title)
        wxString name{};        // SAVE_FILE: the file name offered
        bool enterFolder = false;    // OPEN_FILE, SAVE_FILE: the chosen folder becomes the working folder
        kxRgb colour{};              // COLOUR: the colour the chooser started at
        std::vector<kxRgb> custom{}; // COLOUR: the custom slots offered
        kxNoteKind note = kxNoteKind::Plain;  // MESSAGE: the kind it was told as
    };

    void Message(const wxString& text, const wxString& caption = "Message") override;
    void Tell(const kxNote& note) override;
    bool AskYesNo(const wxString& text, const wxString& caption = "Message", bool defaultYes = true) override;
    void LastLines(const wxString& title, const wxString& text, const wxArrayString& lines) override;
    wxString ChooseOpenFile(const wxString& title, const wxString& dir, const wxString& wildcard,
                            bool enterFolder = false) override;
    wxString ChooseSaveFile(const wxString& title, const wxString& dir, const wxString& name,
                            const wxString& wildcard, bool enterFolder = false) override;
    wxString ChooseFolder(const wxString& title, const wxString& dir) override;
    bool AskText(const wxString& prompt, const wxString& caption, wxString& value) override;
    bool ChooseColour(const wxString& title, kxRgb& colour, const std::vector<kxRgb>& custom = {}) override;
    SaveAnswer AskSaveChanges(const wxString& text, const wxString& caption) override;
    void BeginBusy() override { ++busyDepth; ++busyCalls; }
    void EndBusy() override { --busyDepth; }
    bool ReadProgress(const wxString& what, uint64_t done, uint64_t total) override;
    void EndReadProgress() override { ++progressEnds; }
    [[noreturn]] void Fatal(const wxString& text, int exitCode = -1) override;
    void WriteFailed(const wxString& text) override
    {
        ++writeFailures;
        Message(text);
    }

    // Texts of all entries of one kind, in order.
    std::vector<wxString> Texts(Kind kind) const;
    // The texts of all message boxes, in order.
    std::vector<wxString> Messages() const { return Texts(MESSAGE); }
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;
    std::deque<bool> yesNoAnswers;      // empty: the question's default
    std::deque<SaveAnswer> saveAnswers; // empty: Discard
    // Answers to the file and folder choosers. Empty: cancelled. An answer given to a chooser that
    // enters the folder makes the answer's folder the working folder, as the widget chooser does.
    std::deque<wxString> fileAnswers;
    // Answers to AskText and ChooseColour; an empty optional (or an empty queue) cancels.
    std::deque<std::optional<wxString>> textAnswers;
    std::deque<std::optional<kxRgb>> colourAnswers;
    int busyDepth = 0;
    int busyCalls = 0;
    int writeFailures = 0;  // messages told through WriteFailed (also among the messages)
    // Progress reports of long reads, and the one at which the person stops the read (0: never).
    int progressCalls = 0;
    int cancelAtProgress = 0;
    int progressEnds = 0;

private:
    wxString NextFileAnswer(bool enterFolder);
};

// Installs a recorder for the lifetime of a scope (tests).
class kxScopedRecorder {
public:
    kxScopedRecorder() : previous_(kxSetUi(&ui)) {}
    ~kxScopedRecorder() { kxSetUi(previous_); }
    kxRecorderUi ui;

private:
    kxUi* previous_;
};
