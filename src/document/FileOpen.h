// Opening files as documents: the main window's open commands without their widgets.
//
// Each routine works on the main window's data (kxCore) and reaches menus, title, drawing, dialogs
// and scripts through kxCore::ops. A document is listed only when it read something; a failed
// open leaves every other document, the active one and the Molecule-menu check marks as they were.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class kxCore;
class KorvixMolecule;

// What File > Open, File > Load Script and File > Load GOM do with the chosen file.
enum class kxOpenKind { Structure, Script, Template };
// File > Open, File > Load Script, File > Load GOM: asks for a file (in choosers titled "Open
// Molecule", "Load Script" and "Load GenericOutputModule") and opens, loads or reads it. A chosen
// file's folder becomes the working folder. Loaded scripts run once on each document the open lists.
void kxFileOpen(kxCore* core, kxOpenKind kind);
// The same with the imposed file-type code FMT_GAMESS_US.
void kxDetFileOpen(kxCore* core);

// Opens a file by its path: a file whose own name holds a property word goes to the property
// routing; any other file becomes one document per structure it holds, each listed, given its
// Molecule-menu entry and made active, the last one staying active. The further data blocks of a
// CIF file follow from the pending lines as documents named path_2, path_3, ...
// True when at least one document was listed or property data was read.
bool kxCharFileOpen(kxCore* core, const wxString& path, int forcedCode);
// The further structures: documents read from lines in memory, named path_n from `structNumber` on,
// as long as at least three pending lines remain and each pass consumes some of them.
void kxCharFileOpen(kxCore* core, const wxArrayString& lines, int forcedCode, const wxString& path, int structNumber);

// Opens a property file by path (kind from its first line or name), added to the active document
// when `addToActive` is set and one is active, else as a new listed document. True when it was read.
bool kxCharPropsOpen(kxCore* core, const wxString& path, bool addToActive, int readMode);
// The same for property data given as lines, of a known kind, labelled `name`.
void kxCharPropsOpen(kxCore* core, const wxArrayString& lines, const wxString& name, int code, bool addToActive,
                     int readMode);
// The entries of the "Load Props" menu: asks for one file and opens it as a property document of
// the entry's kind.
void kxOpenProps(kxCore* core, int commandId);
