// What every structure read from a file goes through before it becomes a document, whichever
// reader made it: its numbers must be usable, and a crystal gets its list of independent atoms.
#pragma once

#include "base/kxStepDamage.h"
#include "model/kvoatom.h"

#include <vector>

class cryst;
class kxCore;
class mol;
class wxString;

// The one message shown when a record is refused for its numbers.
extern const char* const kxUnusableNumbersMessage;
// The message shown when a file asks for more memory than there is.
extern const char* const kxNoMemoryMessage;

// True when every position of every step, every cell length and angle is a finite number and
// every cell of a periodic record (crystal or box) encloses a volume that is finite and not zero.
bool kxRecordNumbersUsable(mol* m);

// Empty when every atom of the record, in every step, is of an element of the table (0 to 109);
// else the message that refuses the record, naming the first atom that is not, by its place in
// the file and its label when it has one. A reader that knows the line says it itself: this is
// the last guard, so that no atom that the view and every writer would leave out opens.
wxString kxAtomWithoutElementMessage(mol* m);

// True when every value of every data set of a grid page, and the grid's origin, is a usable
// number (kxUsableNumber).
struct kxGridPage;
bool kxGridPageUsable(const kxGridPage& page);
// Forgets what a read put into a page: its sets, values and counts.
void kxForgetGrid(kxGridPage& page);

// A crystal whose reader gave the atoms of its cell but no independent atoms becomes P1: every
// atom of the cell (of the current step) is its own independent atom, in cell coordinates. A
// record that has independent atoms, or is no crystal, is left alone.
void kxCellAtomsAsIndependent(mol* m, kxCore* frame);

// The crystal of the step shown, as the crystal module and the space-group finder read it: the
// step's own cell (made the record's cell, as showing the step does, for a run whose cell changes
// from step to step) and the independent atoms of the current geometry step, whose positions are
// stored at index `step` (the shown step - 1). A step of a P1 crystal that has no independent
// atoms yet (a trajectory step other than the one shown when the file opened) gets the atoms of
// its cell, made from its own positions; a step of a crystal of a higher group is left alone.
struct kxShownCrystal {
    cryst* cell = nullptr;
    atomL* atoms = nullptr;  // null when the record has no current geometry step
    int step = 0;
};
kxShownCrystal kxShownStepCrystal(mol* m, kxCore* frame);

#include "base/kxUi.h"

#include <mutex>
#include <vector>

// While it lives, the messages told to the person wait, so that a record refused afterwards can
// take them back: Release() shows them in order, Drop() forgets them. A question, chooser or
// fatal failure first shows what waits, so the order of what the person sees never changes.
// What a trajectory reader says when a later frame cannot be read: the frames before it are kept
// and shown, and the damage's words name the line that stopped it. The note's kind follows the
// damage's: a frame the end of the text cut is told as cut (kxNoteKind::StepCut), one the end of
// the file cut says so without the line, which the opening names once it knows it
// (kxNoteKind::StepCutAtEnd), any other is a damaged frame (kxNoteKind::StepDamaged).
kxNote kxDamagedFrameNote(size_t framesRead, const kxStepDamage& damage);
// The same for a reader that shows only its last whole frame (an optimisation's last geometry):
// frame `frame` cannot be read, and the one before it is shown.
kxNote kxDamagedLastFrameNote(size_t frame, const kxStepDamage& damage);
// What opening says of zeros a killed job left after whole frames (or after a single whole
// structure, framesRead 1): `why` says where they begin ("line 9: the file holds binary zeros
// from byte 4711 on"); what came before them is shown.
wxString kxZerosAfterNote(size_t framesRead, const wxString& why);
// What opening says of zeros that may have cut the structure or the frames before them (the reader
// looked for more where they begin, or they begin inside a line): what came before them is shown,
// and atoms or steps may be missing.
wxString kxCutByZerosNote(size_t framesRead, const wxString& why);
// The same of a single structure whose reader read every atom its header states before them
// (import_func::statedAtomsWhole): no atom is missing; the last line may be cut.
wxString kxZerosInLastLineNote(const wxString& why);
// What opening says of zeros with text again after them that is not read (a run too short or too
// far on to be passed over): what came before them is shown, and atoms or steps may be missing.
wxString kxTextAfterZerosNote(size_t framesRead, const wxString& why);
// One of those two notes as told: of a single structure (framesRead 1) it says atoms may be
// missing, and is of that kind (kxNoteKind::AtomsMayBeMissing).
kxNote kxAtomsNote(size_t framesRead, const wxString& text);
// What follows the words of zeros passed over when a trajectory reader left out the steps they
// cut (their numbers among the steps read, in order): " Step 3, which they cut, is left out; steps
// may be missing there." Empty for none.
wxString kxStepsCutNote(const std::vector<size_t>& steps);
// What opening says of runs of zeros passed over (`where`: "Line 9: the file holds binary zeros
// from byte A to byte B") in a file that opened with `frames` steps, the reader having left out
// `stepsCut` (kxStepsCutNote). A single structure keeps no step whole around them: the lines they
// took and the line each side of them were its own, so atoms may be missing, and the note is of
// that kind (kxNoteKind::AtomsMayBeMissing).
kxNote kxZerosPassedNote(const wxString& where, const std::vector<size_t>& stepsCut, size_t frames);

class kxHeldMessages : public kxUi {
public:
    kxHeldMessages();
    ~kxHeldMessages() override;
    kxHeldMessages(const kxHeldMessages&) = delete;
    kxHeldMessages& operator=(const kxHeldMessages&) = delete;

    void Release();
    void Drop();
    // Drops the messages waiting whose kind `which` is true for; returns how many.
    size_t DropIf(bool (*which)(kxNoteKind kind));
    // Names `line`, the file's last, in every note waiting of a frame the end of the file cuts.
    void NameLastLine(uint64_t line);
    // How many messages waiting are of a kind `which` is true for.
    size_t CountIf(bool (*which)(kxNoteKind kind));
    // Messages waiting.
    size_t Count();

    void Message(const wxString& text, const wxString& caption = "Message") override;
    void Tell(const kxNote& note) override;
    bool AskYesNo(const wxString& text, const wxString& caption = "Message", bool defaultYes = true) override;
    SaveAnswer AskSaveChanges(const wxString& text, const wxString& caption) override;
    void LastLines(const wxString& title, const wxString& text, const wxArrayString& lines) override;
    wxString ChooseOpenFile(const wxString& title, const wxString& dir, const wxString& wildcard,
                            bool enterFolder = false) override;
    wxString ChooseSaveFile(const wxString& title, const wxString& dir, const wxString& name,
                            const wxString& wildcard, bool enterFolder = false) override;
    wxString ChooseFolder(const wxString& title, const wxString& dir) override;
    bool AskText(const wxString& prompt, const wxString& caption, wxString& value) override;
    bool AskTextAt(const wxString& prompt, const wxString& caption, wxString& value, int x, int y) override;
    bool ChooseColour(const wxString& title, kxRgb& colour, const std::vector<kxRgb>& custom = {}) override;
    void BeginBusy() override { previous_->BeginBusy(); }
    void EndBusy() override { previous_->EndBusy(); }
    bool ReadProgress(const wxString& what, uint64_t done, uint64_t total) override
    {
        return previous_->ReadProgress(what, done, total);
    }
    void EndReadProgress() override { previous_->EndReadProgress(); }
    [[noreturn]] void Fatal(const wxString& text, int exitCode = -1) override;
    // A file that could not be written is no part of a record: it is told at once.
    void WriteFailed(const wxString& text) override;

private:
    struct Held {
        bool lastLines;
        wxString title, text;
        wxArrayString lines;
        kxNoteKind kind = kxNoteKind::Plain;
    };
    kxUi* previous_;  // where the messages go
    kxUi* restore_;   // what is installed again afterwards (null: the batch implementation)
    std::mutex mutex_;  // a reader's worker thread may tell something too
    std::vector<Held> held_;
};
