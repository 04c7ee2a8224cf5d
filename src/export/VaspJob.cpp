/*
 * Turns the state of a dialog into the INCAR and KPOINTS input of a VASP run, and starts the
 * user's submit command on it. The constructor loads both inputs, and Fill turns them into the
 * control contents kept in `shown`. Take compares later contents with `shown` and writes just the
 * differences back to `incar`, so it has to run before a save for edits to reach the files.
 * SaveIncar and SaveBeside record the folder of the last successful save in `jobFolder`, while
 * Submit works on the folder it is handed.
 */
#include "export/VaspJob.h"

#include "base/kxRunProgram.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportCore.h"
#include "export/ExportText.h"
#include "model/AddHelp.h"
#include "model/FileType.h"
#include "model/kvo_cryst.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

// A KPOINTS file is a few short lines; no more than this is looked at.
constexpr std::streamsize kKpointsBytes = 64 * 1024;

// Two parallel lists: the label at an index belongs to the value at the same index, so a new
// choice must be added to both at the same place.
struct ChoiceTable {
    std::vector<const char*> items;
    std::vector<int> values;
};

const ChoiceTable& Table(kxVaspChoice which)
{
    // The rows are picked by the number of the kxVaspChoice, so their order must follow that
    // enumeration and the cases in ChoiceField.
    static const ChoiceTable tables[VASP_CHOICES] = {
        {{"8", "38", "48"}, {8, 38, 48}},
        {{"Low", "Medium", "High"}, {0, 1, 2}},
        {{"0-non", "1-charge(relax)", "2-wave (MD)", "3-comb", "10-default"}, {0, 1, 2, 3, 10}},
        {{"1", "2"}, {1, 2}},
        {{"0-MD", "1-quasi-New", "2-CG"}, {0, 1, 2}},
        {{"2-const.Cell", "3-Vol&Cell", "4-const.Vol"}, {2, 3, 4}},
        {{"-5-tetra (Bloechl)", "-4-tet", "-1-fermi", "0-gauss", "1-N-MP(metall)"}, {-5, -4, -1, 0, 1}},
        {{"0-nosym", "1-usesym", "2-fastsym"}, {0, 1, 2}},
        {{"Default", "0", "1", "2", "4"}, {0, 0, 1, 2, 4}},
        {{"-", "1", "2", "4", "6", "8", "12", "16"}, {0, 1, 2, 4, 6, 8, 12, 16}},
    };
    return tables[which];
}

// Hands out a reference, so Fill reads and Take writes through one and the same mapping. A choice
// without a case of its own lands on npar.
int& ChoiceField(vasp_incar& r, kxVaspChoice which)
{
    switch (which) {
    case VASP_IALGO: return r.ialgo;
    case VASP_PREC: return r.prec;
    case VASP_WAVEPRED: return r.iwavpr;
    case VASP_SPIN: return r.ispin;
    case VASP_IBRION: return r.ibrion;
    case VASP_ISIF: return r.isif;
    case VASP_ISMEAR: return r.ismear;
    case VASP_ISYM: return r.isym;
    case VASP_ICHARG: return r.icharg;
    default: return r.npar;
    }
}

bool& FlagField(vasp_incar& r, kxVaspFlag which)
{
    switch (which) {
    case VASP_LCHARG: return r.lcharg;
    case VASP_LVTOT: return r.lvtot;
    case VASP_LELF: return r.lelf;
    case VASP_LPETIM: return r.lpetim;
    case VASP_LREAL: return r.lreal;
    default: return r.lcorr;
    }
}

// Covers the numeric entries only. VASP_RWIGS is text and would fall through to emax here, so
// callers must deal with it first.
double& EntryField(vasp_incar& r, kxVaspEntry which)
{
    switch (which) {
    case VASP_ENCUT: return r.encut;
    case VASP_EDIFF: return r.ediff;
    case VASP_POTIM: return r.potim;
    case VASP_SIGMA: return r.sigma;
    case VASP_EMIN: return r.emin;
    default: return r.emax;
    }
}

// Lines are cut at the line feed alone, so a file with CR LF endings still carries the carriage
// return, which would otherwise end up in the mesh or shift text.
std::string LineOf(std::string line)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A program named without a folder is looked for along PATH, as a shell would.
std::string FindProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The bound includes list.size() so that an empty last element is seen: with "/usr/bin:" the
    // second round starts at 9, the size, and finds an empty element, which stands for the current
    // folder.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string dir = end > start ? list.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + name;
        if (kxIsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    // With no match the bare name goes back unchanged, and the attempt to run it decides the
    // outcome.
    return name;
}

}  // namespace

// ------------------------------------------------------------------ KPOINTS

bool kxKpointsFile::Read(const wxString& path)
{
    // Both failure returns come before any member is assigned, so a missing or empty file leaves
    // the object as it was.
    std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
    if (!in) return false;
    std::string bytes(size_t(kKpointsBytes), '\0');
    in.read(&bytes[0], kKpointsBytes);
    // A file shorter than the buffer puts the stream in a failed state, so the byte count, not the
    // stream state, tells how much was read.
    bytes.resize(size_t(in.gcount()));
    if (bytes.empty()) return false;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size() && lines.size() < 5) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(LineOf(bytes.substr(start, end - start)));
        start = end + 1;
    }
    auto line = [&](size_t i) { return i < lines.size() ? wxString::FromUTF8(lines[i]) : wxString(); };
    comment = line(0);
    count = line(1);
    // Only the first letter of the third line counts, in either case. A file of fewer than three
    // lines leaves `gamma` at its earlier value, while an empty third line sets it to false.
    if (lines.size() > 2) gamma = !lines[2].empty() && (lines[2][0] == 'G' || lines[2][0] == 'g');
    mesh = line(3);
    shift = line(4);
    return true;
}

// Mesh and style come from the caller, the rest from the file read before. An empty comment
// selects the whole default text, in which a stored count or shift is not used; otherwise each of
// these two falls back on its own default when empty.
std::string kxKpointsFile::Text(const wxString& meshLine, bool nonGamma) const
{
    const std::string style = nonGamma ? "Monkhorst-Pack\n" : "Gamma\n";
    const std::string meshText = meshLine.utf8_string() + "\n";
    if (comment.empty()) return "Automatic mesh\n0\n" + style + meshText + "0 0 0\n";
    std::string text = comment.utf8_string() + "\n";
    text += count.empty() ? std::string("0\n") : count.utf8_string() + "\n";
    text += style + meshText;
    text += shift.empty() ? std::string("0 0 0\n") : shift.utf8_string() + "\n";
    return text;
}

// The longest axis gets 4 divisions and the others 4 times the ratio of the longest to their own
// length, cut to a whole number. Lengths 10, 5 and 4 give "4 8 10". As the ratio is never below 1,
// no axis gets fewer than 4.
wxString kxDefaultMesh(const cryst* cell)
{
    if (!cell) return "1 1 1";
    const double a = double(cell->GetXLatt()), b = double(cell->GetYLatt()), c = double(cell->GetZLatt());
    // The comparison is negated as a whole so that a NaN length, for which every comparison is
    // false, is turned away together with zero and negative ones.
    if (!(a > 0 && b > 0 && c > 0) || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return "1 1 1";
    // A very flat cell would ask for absurd meshes; the count stays an int.
    auto k = [](double longest, double length) { return int(std::min(100000.0, std::trunc(longest / length * 4))); };
    int ka = 4, kb = 4, kc = 4;
    if (a >= b && a >= c) {
        kb = k(a, b);
        kc = k(a, c);
    } else if (b >= a && b >= c) {
        ka = k(b, a);
        kc = k(b, c);
    } else {
        ka = k(c, a);
        kb = k(c, b);
    }
    return wxString::Format("%d %d %d", ka, kb, kc);
}

// ------------------------------------------------------------------ choices

const std::vector<const char*>& kxVaspChoiceItems(kxVaspChoice which) { return Table(which).items; }

// The first match wins: 0 occurs twice in the row that starts with "Default", and comes back as
// entry 0. A value not in the table gives -1, which Take reads as no selection.
int kxVaspChoiceEntry(kxVaspChoice which, int value)
{
    const std::vector<int>& values = Table(which).values;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value) return int(i);
    return -1;
}

int kxVaspChoiceValue(kxVaspChoice which, int entry)
{
    const std::vector<int>& values = Table(which).values;
    return entry >= 0 && size_t(entry) < values.size() ? values[size_t(entry)] : 0;
}

// ------------------------------------------------------------------ the job

kxVaspJob::kxVaspJob(kxCore* frame, KorvixMolecule* doc) : frame(frame), molecule(doc)
{
    const mol* record = doc ? doc->CurMol() : nullptr;
    wxString folder = record && record->fileName ? record->fileName->GetPath(wxPATH_GET_VOLUME) : wxString();
    incar = std::make_unique<vasp_incar>(frame, doc, folder.empty() ? wxString("INCAR") : folder + "/INCAR");
    incar->Init_File();
    // The result of reading KPOINTS may be ignored, since after a failure Fill finds whatever mesh
    // the object started with and derives one from the cell if that is empty. Fill must stay last,
    // because it copies from both inputs.
    if (record && record->fileType == FMT_VASP) incar->Read_File("./INCAR");
    kpoints.Read("./KPOINTS");
    Fill();
}

void kxVaspJob::Fill()
{
    vasp_incar& r = *incar;
    for (int c = 0; c < VASP_CHOICES; ++c)
        shown.choices[size_t(c)] = kxVaspChoiceEntry(kxVaspChoice(c), ChoiceField(r, kxVaspChoice(c)));
    for (int f = 0; f < VASP_FLAGS; ++f) shown.flags[size_t(f)] = FlagField(r, kxVaspFlag(f));
    // Values of -0.001 or less, and NaN, are shown as "0". The stored number is not touched by
    // this.
    auto number = [](const char* format, double v) {
        return v > -0.001 ? wxString::FromUTF8(kxFormatC(format, v)) : wxString("0");
    };
    shown.entries[VASP_ENCUT] = number("%.1f", r.encut);
    shown.entries[VASP_EDIFF] = number("%.2E", r.ediff);
    shown.entries[VASP_POTIM] = number("%.3f", r.potim);
    shown.entries[VASP_SIGMA] = number("%.3f", r.sigma);
    // Zero is shown as a blank field for the two energy limits, and other values, negative ones
    // included, are written out.
    shown.entries[VASP_EMIN] = r.emin != 0 ? wxString::FromUTF8(kxFormatC("%f", r.emin)) : wxString();
    shown.entries[VASP_EMAX] = r.emax != 0 ? wxString::FromUTF8(kxFormatC("%f", r.emax)) : wxString();
    shown.entries[VASP_RWIGS] = r.rwigs;
    const mol* record = molecule ? molecule->CurMol() : nullptr;
    shown.mesh = !kpoints.mesh.empty() ? kpoints.mesh : kxDefaultMesh(record ? record->cell.get() : nullptr);
    shown.nonGamma = !kpoints.gamma;
}

// Works on differences because the shown text is rounded: a potim of 0.12345 appears as "0.123",
// and writing every field back would cut the stored value even if the user never touched it.
void kxVaspJob::Take(const kxVaspJobControls& now)
{
    vasp_incar& r = *incar;
    for (int c = 0; c < VASP_CHOICES; ++c) {
        const int entry = now.choices[size_t(c)];
        // An entry of -1 means that the stored value has no row in the table, and it is kept until
        // the user picks one that has.
        if (entry >= 0 && entry != shown.choices[size_t(c)])
            ChoiceField(r, kxVaspChoice(c)) = kxVaspChoiceValue(kxVaspChoice(c), entry);
    }
    for (int f = 0; f < VASP_FLAGS; ++f)
        if (now.flags[size_t(f)] != shown.flags[size_t(f)]) FlagField(r, kxVaspFlag(f)) = now.flags[size_t(f)];
    for (int e = 0; e < VASP_ENTRIES; ++e) {
        const wxString& text = now.entries[size_t(e)];
        // A blank field leaves the stored value alone rather than setting it to zero.
        if (text == shown.entries[size_t(e)] || text.empty()) continue;
        if (e == VASP_RWIGS)
            r.rwigs = text;
        else
            EntryField(r, kxVaspEntry(e)) = matof(text);
    }
    // Becomes the baseline for the next call, and also carries mesh and nonGamma, which SaveBeside
    // takes from `shown`.
    shown = now;
}

// Takes `failure` by reference, so the callers can fill it in the same call expression: the text
// is read only in here, after the save has finished.
bool kxVaspJob::Report(bool ok, const wxString& failure)
{
    if (!ok) kxGetUi().WriteFailed(failure);
    return ok;
}

bool kxVaspJob::SaveIncar(const wxString& path)
{
    if (path.empty()) return false;
    wxString failure;
    if (!Report(incar->Save_File(path, &failure), failure)) return false;
    jobFolder = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    return true;
}

// KPOINTS goes first, and a failure there stops before INCAR is touched. If INCAR then fails, the
// new KPOINTS stays on disk and `jobFolder` keeps its earlier value.
bool kxVaspJob::SaveBeside(const wxString& poscarPath)
{
    if (poscarPath.empty()) return false;
    wxString folder = wxFileName(poscarPath).GetPath(wxPATH_GET_VOLUME);
    // Without the dot, a bare file name would lead to "/KPOINTS" in the root folder.
    if (folder.empty()) folder = ".";
    const wxString kpointsPath = folder + "/KPOINTS";
    const wxString text = wxString::FromUTF8(kpoints.Text(shown.mesh, shown.nonGamma));
    wxString failure;
    if (!Report(kxExportCore::SaveFile(kpointsPath, text, false, &failure), failure)) return false;
    const wxString incarPath = folder + "/INCAR";
    if (!Report(incar->Save_File(incarPath, &failure), failure)) return false;
    jobFolder = folder;
    return true;
}

bool kxVaspJob::Submit(const wxString& folder)
{
    wxString command;
    if (frame && frame->atomPrefs && frame->atomPrefs->prefsData) {
        const KorvixMolecule* active = frame->Get_Actmol();
        command = frame->atomPrefs->prefsData->Get_Path(PATH_VASP_SUBMIT, active ? unsigned(active->prefsIndex) : 0u);
    }
    // Trimming before the test also guarantees that the split below finds at least one word, on
    // which the use of argv[0] relies.
    command.Trim(true).Trim(false);
    if (command.empty() || command == ".") {
        kxGetUi().Message("No job-submit command is set: give the program path \"vasp_submit\" in the preferences.");
        return false;
    }
    kxRunRequest request;
    const std::string line = command.utf8_string();
    size_t i = 0;
    // Splits at blanks and tabs only; quotes have no special meaning, so a quoted argument with a
    // blank inside becomes two words.
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) request.argv.push_back(line.substr(i, j - i));
        i = j;
    }
    request.argv[0] = FindProgram(request.argv[0]);
    request.workDir = (folder.empty() ? wxGetCwd() : folder).utf8_string();
    const kxRunResult result = kxRunProgram(request);
    // The checks go from the outside in: the signal number matters only for a program that started
    // but did not exit by itself, and the exit status only for one that did.
    if (!result.started || !result.error.empty()) {
        kxGetUi().Message("Error in the VaspOut SystemCommand!\n" + wxString::FromUTF8(result.error));
        return false;
    }
    if (!result.exited) {
        kxGetUi().Message(wxString::Format("The job-submit command was ended by signal %d.", result.signal));
        return false;
    }
    if (result.exitStatus != 0) {
        kxGetUi().Message(wxString::Format("The job-submit command ended with exit status %d.", result.exitStatus));
        return false;
    }
    return true;
}
