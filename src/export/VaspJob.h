// kxVaspJob: the non-widget half of the VASP job dialog vaspExport. It holds the INCAR record and
// the lines of an automatic KPOINTS file, fills the dialog's controls from the record and takes
// back what the user changed, writes INCAR alone or KPOINTS and INCAR beside a saved POSCAR, and
// runs the job-submit command.
#pragma once

#include "document/VaspIncar.h"

#include <wx/string.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class KorvixMolecule;
class cryst;
class kxCore;
class mol;

// The first lines of an automatic-mesh KPOINTS file.
struct kxKpointsFile {
    wxString comment, count, mesh, shift;  // lines 1, 2, 4 and 5 as they stand; empty when absent
    bool gamma = true;                     // false when line 3 begins with neither "G" nor "g"
    // Reads the file; false (and nothing changed) when it is missing, empty or unreadable.
    bool Read(const wxString& path);
    // The KPOINTS text with `meshLine` as its subdivisions: a new file when none was read,
    // otherwise the lines read around the new third and fourth line.
    std::string Text(const wxString& meshLine, bool nonGamma) const;
};

// The subdivisions of an automatic mesh for a cell: 4 along the longest axis, the others by the
// ratio of the longest length to theirs ("%d %d %d"); "1 1 1" without a cell.
wxString kxDefaultMesh(const cryst* cell);

// The choices of the dialog, their entries and the entries' record values.
enum kxVaspChoice {
    VASP_IALGO, VASP_PREC, VASP_WAVEPRED, VASP_SPIN, VASP_IBRION, VASP_ISIF, VASP_ISMEAR, VASP_ISYM, VASP_ICHARG,
    VASP_NPAR, VASP_CHOICES
};
const std::vector<const char*>& kxVaspChoiceItems(kxVaspChoice which);
// The entry that shows a record value; -1 when the value has none.
int kxVaspChoiceEntry(kxVaspChoice which, int value);
// The record value of an entry.
int kxVaspChoiceValue(kxVaspChoice which, int entry);

// The check boxes (LCHARG, LVTOT, LELF, LPETIM, LREAL, LCORR) and entries of the dialog.
enum kxVaspFlag { VASP_LCHARG, VASP_LVTOT, VASP_LELF, VASP_LPETIM, VASP_LREAL, VASP_LCORR, VASP_FLAGS };
enum kxVaspEntry { VASP_ENCUT, VASP_EDIFF, VASP_POTIM, VASP_SIGMA, VASP_EMIN, VASP_EMAX, VASP_RWIGS, VASP_ENTRIES };

// The values of the dialog's controls. A choice holds its selected entry, -1 for none.
struct kxVaspJobControls {
    std::array<bool, VASP_FLAGS> flags{};
    std::array<int, VASP_CHOICES> choices{};
    std::array<wxString, VASP_ENTRIES> entries;
    wxString mesh;
    bool nonGamma = false;
};

class kxVaspJob {
public:
    // For the current structure record of `doc`: the record with its defaults, read from ./INCAR
    // when the structure came from a VASP file; the lines of ./KPOINTS.
    kxVaspJob(kxCore* frame, KorvixMolecule* doc);

    kxCore* frame;
    KorvixMolecule* molecule;
    std::unique_ptr<vasp_incar> incar;
    kxKpointsFile kpoints;
    // What the controls show: filled from the record, then the user's last values.
    kxVaspJobControls shown;
    // The folder the job files went to last; Submit runs there.
    wxString jobFolder;

    // The controls from the record and the KPOINTS lines (or the default mesh).
    void Fill();
    // Copies into the record what the user changed since the controls were filled: a choice
    // showing no entry, or an entry whose text is as filled, leaves the record's value alone.
    void Take(const kxVaspJobControls& now);

    // Writes the INCAR to `path`; a failure is reported. The folder becomes the job folder.
    bool SaveIncar(const wxString& path);
    // After the POSCAR (and POTCAR) of Save ALL went to `poscarPath`: KPOINTS and INCAR beside
    // it. Nothing when the path is empty (the POSCAR was not saved). A failure is reported once.
    bool SaveBeside(const wxString& poscarPath);
    // Runs the command of the program path vasp_submit, split at blanks into program and
    // arguments, in `folder` (the job folder, or the working folder when empty) and waits for
    // it. An unset command, a program that cannot be started and a non-zero exit are reported.
    bool Submit(const wxString& folder);

private:
    bool Report(bool ok, const wxString& failure);
};
