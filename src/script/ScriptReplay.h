// The script interpreter: replays every loaded script, line by line, on the current structure
// record of the active document. It changes the record and the view settings itself and asks the
// main window (through kxScriptHost) for what needs windows: repaints, pictures, the generic output
// dialog, the end of the program and the menus.
#pragma once

#include <wx/string.h>

#include <memory>
#include <string>

class kxCore;
class KorvixMolecule;
class mol;
class PowderPattern;

// Picture kinds of the "save" command.
enum kxPictureKind {
    PICTURE_JPEG,
    PICTURE_PNG,
    PICTURE_TIFF,
    PICTURE_XPM,
    PICTURE_BMP,
    PICTURE_GIF,
    PICTURE_PCX,
    PICTURE_PNM,
};

// Event identifiers a script sends to the export dialog of a template.
constexpr int kxExportSaveId = 6933;    // "Save to File"
constexpr int kxExportStdoutId = 6934;  // the text to standard output

// The diffraction dialog of one run, as the "diffract" lines drive it (hidden).
class kxScriptDiffract {
public:
    virtual ~kxScriptDiffract() = default;
    // Selects entry `entry` of the wavelength choice (no choice event is sent).
    virtual void SetWavelength(int entry) = 0;
    // The text of "Number of Points:".
    virtual void SetPoints(const wxString& text) = 0;
    // The dialog's Calculate: computes the pattern and shows it.
    virtual void Calculate() = 0;
    // The dialog's state and last pattern.
    virtual const PowderPattern& Pattern() const = 0;
};

class kxScriptHost {
public:
    virtual ~kxScriptHost() = default;
    // The main window's repaint request ("print" and "save" lines, before they act).
    virtual void RequestRepaint() {}
    // Redraws the view at once ("set bond").
    virtual void DrawFrame() {}
    // Saves a picture of the view under exactly this name in the kind given.
    virtual void SavePicture(const wxString& name, kxPictureKind kind) {}
    // Opens the export dialog of template `number` (from 1, as its menu entry does) and sends it
    // the event `eventId` (kxExportSaveId or kxExportStdoutId).
    virtual void RunTemplate(int number, int eventId) {}
    // Ends the program once control returns to the event loop.
    virtual void Quit() {}
    virtual void Adjust_Menus() {}
    // The hidden diffraction dialog of a run for the target record, made on the run's first
    // "diffract" line. Without windows it computes the pattern and shows nothing.
    virtual std::unique_ptr<kxScriptDiffract> MakeDiffract(kxCore* core, KorvixMolecule* doc, mol* target);
    // Standard output: the listings of "diffract print" and "diffract allprint".
    virtual void WriteOutput(const std::string& text);
};

// Reads a script line word by word. Words are separated by exactly one blank (two blanks in a row
// give an empty word); a tab is an ordinary character.
class kxScriptLine {
public:
    explicit kxScriptLine(const wxString& line) : rest_(line) {}
    // The text before the first blank of the rest (the whole rest when it holds none), lowered on
    // request; the rest becomes the text after that blank.
    wxString NextWord(bool lowered = false);
    // The whole remaining rest, unchanged.
    const wxString& Value() const { return rest_; }

private:
    wxString rest_;
};

// The text between the first and the second double quote of a line (to its end when there is no
// second one; empty when there is none).
wxString kxScriptQuoted(const wxString& line);

// Runs every loaded script of the main window on the current structure record of the active
// document; nothing at all happens without one.
void kxReplayScript(kxCore* core, kxScriptHost& host);
