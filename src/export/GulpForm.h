// What the GULP dialog does besides showing controls: the potential libraries of the library
// folder, the enabled pages, the checks before a new potential, the guessed charges and species,
// the species chooser, saving the input and running GULP on it. The dialog copies its controls
// into the document's GulpJob and calls these; tests call them directly.
#pragma once

#include "document/GulpJob.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class KorvixMolecule;
class kxCore;
class mol;

// ---- libraries

// The folder the preferences name under gulp_lib ("." when unset) for the document's set.
wxString kxGulpLibraryFolder(KorvixMolecule* document);
// The GULP program the preferences name under gulp_bin ("." when unset).
wxString kxGulpProgram(KorvixMolecule* document);

// The lines of the species block of a library file: the lines after the first line that holds
// "species", up to the first line of two characters or fewer (or one too long for a 300-byte
// line buffer). Empty when the file cannot be read or has no such line.
wxArrayString kxGulpSpeciesBlock(const wxString& path);

// The libraries of a folder: its plain, not hidden files ending in ".lib" (case-sensitive), by
// name, each with its species block. The scan is kept and read again only when the folder's
// modification time changes. False (and no libraries) when the folder cannot be opened.
bool kxGulpLibraries(const wxString& folder, GulpLibAr* libraries);

// Gives a job the libraries a new dialog offers: those of the library folder, none chosen. A
// folder that cannot be opened is told to the person.
void kxGulpOfferLibraries(GulpJob& job, KorvixMolecule* document);

// ---- page states

struct kxGulpPages {
    bool md = false;            // "Molecular Dynamics" page enabled
    bool optimisation = false;  // "Optimization" page enabled
    bool potentials = true;     // "Potentials" page enabled
    wxString libraryLabel;      // "Library NAME used", or empty
};
// The enabled pages for the job type and library choice; sets job.potentialsEnabled to match.
kxGulpPages kxGulpPageStates(GulpJob& job);
// The label under the potentials: "Library " + name + " used" while a library is chosen.
wxString kxGulpLibraryLabel(const GulpJob& job);

// ---- potentials

// The message when atom types 1 to `group` are not all chosen (a selection of 0 is "not
// selected"); empty when they are.
wxString kxGulpAtomTypesMissing(int group, const int selections[4]);

// ---- the element grid

// The charge each row's element would have as an ion: its valence electrons, minus eight above
// four, with one decimal ("1.0", "-2.0").
void kxGulpGuessCharges(GulpJob& job);
// Fills the Species text of every row from the chosen library: the first species line whose
// name (before "_" or the first blank) is the row's element, or whose first one or two letters
// are. Rows without a match keep their text. The message when no library is chosen (nothing
// changes then), else empty.
wxString kxGulpGuessTypes(GulpJob& job);
// The message of the species chooser when no library is chosen, else empty.
wxString kxGulpChooserRefusal(const GulpJob& job);
// The library line the species chooser preselects for a Species text: the last line whose first
// word and rest (trimmed) equal the text's parts before and after its first "/"; -1 for none.
int kxGulpChooserPreselect(const wxArrayString& lines, const wxString& species);
// The Species text of a chosen library line: its first word, "/", the rest, both trimmed.
wxString kxGulpChooserSpecies(const wxString& line);

// ---- saving and running

// Asks for a file ("Save Exportfile") and writes the input text there through a temporary file;
// false when cancelled or not written (the person is told).
bool kxGulpSaveInput(const wxString& text);

// Runs the GULP program of the document's preferences on a composed input in a private folder
// (input.gin on its standard input, output.gout from its standard output) and opens the output as
// a new document named "GulpInternal_N" after its Molecule-menu number. A program that cannot be run,
// that fails, or whose output is empty or not a GULP output is told to the person with its last
// lines, and nothing is opened. The folder is removed in every case. True when a document opened.
bool kxGulpRun(kxCore* core, KorvixMolecule* document, const wxString& input);
