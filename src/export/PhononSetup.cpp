#include "export/PhononSetup.h"

#include "base/kxUi.h"
#include "document/FCrysSymBase.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportAtoms.h"
#include "export/ExportText.h"
#include "model/FileType.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/SpatialGrid.h"
#include "model/kvo_cryst.h"
#include "model/kvoatom.h"
#include "model/mol.h"
#include "base/PrivateFileWriter.h"
#include "symmetry/Symetry.h"

#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_set>

namespace {

constexpr double kDisplacement = 0.01;

// The q path the job file offers, for the user to edit: Gamma, X, M, Gamma, R of a cell with
// right angles.
const char* const kQPath =
    "START_Q:\n"
    "0,0,0 - 1,0,0 G X 20\n"
    "1,0,0 - 1,1,0 X M 20\n"
    "1,1,0 - 0,0,0 M G 20\n"
    "0,0,0 - 1,1,1 G R 20\n"
    "END_Q\n";

// Writes a whole file through the program's file writer, so that a run folder never holds a
// half-written file. Thousands of these make one job, so they are not synced one by one. A file
// that cannot be written is told with the system's reason.
bool WriteWhole(const std::string& path, const std::string& bytes)
{
    PrivateFileWriter out(kxFileAccess::User);
    out.SkipSync();
    if (out.Open(wxString::FromUTF8(path))) {
        out.WriteRaw(bytes.data(), bytes.size());
        if (out.Commit()) return true;
    }
    kxGetUi().WriteFailed(out.FailureMessage());
    return false;
}

std::string ReadWhole(const wxString& path)
{
    std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
    if (!in) return std::string();
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool MakeFolder(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directory(path, ec);
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

wxString kxPhononCompanion(const wxString& structureFile, const wxString& name)
{
    wxFileName f(structureFile);
    f.SetName(name);
    return f.GetFullPath();
}

wxString kxPhononGroupLabel(int group)
{
    wxString cls = "?";
    if (group >= 0 && group < SYMDB_ROWS && symdb[group].schoenflies[0]) {
        const wxString s = symdb[group].schoenflies;
        cls = s.Left(1) + "_" + (s.Find('_') == wxNOT_FOUND ? wxString() : s.AfterFirst('_'));
    }
    return wxString::Format("RG %d (Sym: ", group) + cls + ")";
}

kxPhononSetup::kxPhononSetup(kxCore* frame, KorvixMolecule* doc) : frame(frame), molecule(doc)
{
    if (frame) closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) { ForgetDocument(d); });
    const wxString incarPath = kxPhononCompanion(Source(), "INCAR");
    if (Source().empty() || !wxFileName::FileExists(incarPath) || wxFileName::GetSize(incarPath) == 0) {
        kxGetUi().Message("Sorry, no suitable INCAR file found in the current directory!\n"
                          "But I need it for the next calculations!");
        return;
    }
    incar = std::make_unique<vasp_incar>(frame, doc, incarPath);
    incar->Init_File();
    incar->Read_File("");

    mol* record = doc ? doc->CurMol() : nullptr;
    int group = 0;
    if (frame && frame->helper && record) {
        // Unattended: of the finder's candidate cells the one whose elements give the highest
        // group counts, without asking.
        FCrysSymBase finder(frame, doc, record, record->name ? *record->name : wxString(), true);
        const size_t candidates = finder.candL.GetCount();
        // The element tests look at the closed cell: atoms on the near faces get their images
        // on the far ones, as a cell drawn from 0 to 1 shows them.
        cryst built;
        fcsym* first = finder.Get_FCSym(0);
        if (first && record->cell && kxBuiltCell(*record->cell, frame->helper.get(), built)) {
            const int step = finder.step;
            std::vector<kvo_atom*> atoms(first->atoms.begin(), first->atoms.end());
            std::vector<veca> frac(atoms.size());
            // On a face is within the writers' snap of it, and an image is drawn already where an
            // atom stands within the merge distance of its place: lengths, so that an atom 3 A
            // inside a 3,500 A cell is no atom on its face.
            double rows[3][3], lengths[3], onFace[3];
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 3; ++j) rows[k][j] = double(built.cellMat[k][j]);
            kxAxisLengths(rows, lengths);
            kxFaceSnapWidths(lengths, onFace);
            kxNearIndex present(kxSiteMergeDistance);
            auto drawn = [&](double x, double y, double z) {
                return present.FirstNear(x, y, z, -1, -1, [&](long k) {
                           const std::array<double, 3> q = present.At(size_t(k));
                           const double dx = q[0] - x, dy = q[1] - y, dz = q[2] - z;
                           return std::sqrt(dx * dx + dy * dy + dz * dz) < kxSiteMergeDistance;
                       }) >= 0;
            };
            for (size_t i = 0; i < atoms.size(); ++i) {
                if (!atoms[i] || !atoms[i]->HasPos(step)) continue;
                const veca* p = atoms[i]->GetPosRef(step);
                Mult_PosRot(p, built.invCellMat, &frac[i]);
                present.Add(p->x, p->y, p->z, atoms[i]->GetType());
            }
            for (size_t i = 0; i < atoms.size(); ++i) {
                kvo_atom* a = atoms[i];
                if (!a || !a->HasPos(step)) continue;
                const veca* p = a->GetPosRef(step);
                const double fc[3] = {frac[i].x, frac[i].y, frac[i].z};
                for (int mask = 1; mask < 8; ++mask) {
                    bool onFaces = true;
                    double shift[3] = {0, 0, 0};
                    for (int k = 0; k < 3; ++k) {
                        if (!(mask & (1 << k))) continue;
                        if (std::fabs(fc[k]) >= onFace[k]) onFaces = false;
                        for (int j = 0; j < 3; ++j) shift[j] += double(built.cellMat[k][j]);
                    }
                    if (!onFaces) continue;
                    const double at[3] = {p->x + shift[0], p->y + shift[1], p->z + shift[2]};
                    if (drawn(at[0], at[1], at[2])) continue;
                    present.Add(at[0], at[1], at[2], a->GetType());
                    auto* image = new kvo_atom();
                    frame->helper->Copy_Atom_AllPos(a, image, true);
                    image->SetPos(at[0], at[1], at[2], step);
                    first->atoms.Append(image);
                }
            }
        }
        for (size_t i = 0; i < candidates && i < finder.cellL.size(); ++i) {
            if (!finder.cellL[i]) continue;
            finder.groupNr = 0;
            finder.Find_SymElement(finder.cellL[i].get(), finder.Get_FCSym(int(i)));
            group = std::max(group, finder.groupNr);
        }
    }
    symLabel = kxPhononGroupLabel(group);
    locked = 0;
}

kxPhononSetup::~kxPhononSetup()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

void kxPhononSetup::ForgetDocument(KorvixMolecule* closing)
{
    if (closing != molecule) return;
    molecule = nullptr;
    locked = 1;
}

wxString kxPhononSetup::Source() const
{
    const mol* record = molecule ? molecule->CurMol() : nullptr;
    return record && record->fileName ? record->fileName->GetFullPath() : wxString();
}

void kxPhononSetup::Init_Phon()
{
    if (locked || !molecule || !frame) return;
    written_.clear();
    counts_.clear();
    hasCell_ = false;
    mol* record = molecule->CurMol();
    frame->Get_AzTypes(molecule);
    kxSort_Atoms(frame, molecule, false, true, true, true, false);

    cryst cell;
    if (record && record->cell && kxBuiltCell(*record->cell, frame->helper.get(), cell)) {
        hasCell_ = true;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) rows_[i][j] = double(cell.cellMat[i][j]);
    }
    if (hasCell_ && record) {
        const int step = std::max(0, record->curStep - 1);
        // The atoms in export order with their cell coordinates; an atom on a far face of the
        // cell (within the writers' snap of it, a length) is the image of one at the near face
        // when one stands within the merge distance of its place modulo the cell.
        double lengths[3], onFace[3];
        kxAxisLengths(rows_, lengths);
        kxFaceSnapWidths(lengths, onFace);
        struct Entry {
            kvo_atom* atom;
            veca f;
            bool far;
            bool keep;
        };
        std::vector<Entry> entries;
        const std::unordered_set<const kvo_atom*> own(record->atoms->begin(), record->atoms->end());
        for (int index : frame->sortIndex) {
            if (index < 0 || size_t(index) >= frame->sortList.size()) continue;
            kvo_atom* atom = frame->sortList[size_t(index)].atom;
            if (!atom || atom->GetType() < 1 || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
            if (!own.count(atom)) continue;  // an atom of another record of the document
            veca f;
            Mult_PosRot(kxPositionAt(atom, step), cell.invCellMat, &f);
            const bool far =
                std::fabs(f.x - 1) < onFace[0] || std::fabs(f.y - 1) < onFace[1] || std::fabs(f.z - 1) < onFace[2];
            entries.push_back({atom, f, far, true});
        }
        // Each atom once, by the writers' rule (kxCellSitesOnce), the atoms on far faces looked at
        // after the others, so that the one of a pair at the near face is written.
        std::vector<size_t> order;
        for (size_t k = 0; k < entries.size(); ++k)
            if (!entries[k].far) order.push_back(k);
        for (size_t k = 0; k < entries.size(); ++k)
            if (entries[k].far) order.push_back(k);
        std::vector<veca> places;
        std::vector<int> types;
        for (size_t k : order) {
            places.push_back(entries[k].f);
            types.push_back(entries[k].atom->GetType());
        }
        const bool periodic[3] = {true, true, true};
        const std::vector<char> once = kxCellSitesOnce(places, types, periodic, rows_);
        // An atom on a far face where an atom of another element stands is left out and told.
        kxCellSites taken(rows_);
        bool clash = false;
        for (size_t i = 0; i < order.size(); ++i) {
            Entry& e = entries[order[i]];
            if (!once[i]) {
                e.keep = false;
                continue;
            }
            const double f[3] = {e.f.x, e.f.y, e.f.z};
            if (e.far && taken.Find(f) >= 0) {
                e.keep = false;
                clash = true;
                continue;
            }
            taken.Add(f, e.atom->GetType());
        }
        if (clash)
            kxGetUi().Message(
                "Found two different Atoms\non the same crystallographic spot!\nThats bad! Please check.");
        // Species in census order; within one, the last entry of the export order first.
        for (int element : molecule->azTypes) {
            int n = 0;
            for (size_t k = entries.size(); k-- > 0;) {
                const Entry& e = entries[k];
                if (!e.keep || e.atom->GetType() != element) continue;
                written_.push_back({element, {e.f.x, e.f.y, e.f.z}});
                ++n;
            }
            if (n > 0) counts_.push_back(n);
        }
    }

    wxString text = "PHONON CALC VER. 2.1.0\n";
    text << "SYM FOUND: " << symLabel << "\n";
    text << (record && record->fileType == FMT_VASP ? "PROGRAM: VASP\n" : "PROGRAM: UNKNOWN!\n");
    text << "ATOMSDISPLACE: 0.01\n";
    text << "ATOMSCOUNT: " << written_.size() << "\n";
    text << "ATOM:";
    for (int n : counts_) text << " " << n;
    text << "\n";
    double length[3];
    kxAxisLengths(rows_, length);
    text << wxString::FromUTF8(kxFormatC("LATTICE: %.10f %.10f %.10f\n", length[0], length[1], length[2]));
    text << kQPath;
    jobText = text;

    potcar_ = ReadWhole(kxPhononCompanion(Source(), "POTCAR"));
    kpoints_ = ReadWhole(kxPhononCompanion(Source(), "KPOINTS"));
}

std::string kxPhononSetup::PoscarText(int displacedAtom, int direction) const
{
    std::string text = "Achtung: Title of Simulation\n   1.0000\n";
    for (const auto& row : rows_) text += kxFormatC("   %.10f %.10f %.10f\n", row[0], row[1], row[2]);
    for (int n : counts_) text += kxFormatC(" %d", n);
    text += "\nDirect\n";
    text.reserve(text.size() + written_.size() * 48);
    for (size_t w = 0; w < written_.size(); ++w) {
        double f[3] = {written_[w].f[0], written_[w].f[1], written_[w].f[2]};
        if (int(w) == displacedAtom && direction >= 1 && direction <= 3) f[direction - 1] += kDisplacement;
        text += kxFormatC("%.10f  %.10f  %.10f\n", f[0], f[1], f[2]);
    }
    return text;
}

bool kxPhononSetup::Save_O_POSCAR(const wxString& folder, int displacedAtom, int direction) const
{
    return WriteWhole((folder + "/POSCAR").utf8_string(), PoscarText(displacedAtom, direction));
}

bool kxPhononSetup::Save()
{
    if (locked || !molecule) return false;
    Init_Phon();
    if (!hasCell_) {
        kxGetUi().Message("The phonon set-up needs a structure with a cell: nothing is written.");
        return false;
    }
    // The dispersion moves the atoms along x, y and z and refuses any other cell.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != c && std::fabs(rows_[r][c]) > 1e-6 * std::fabs(rows_[r][r])) {
                kxGetUi().Message("The phonon dispersion needs a cell whose axes lie along x, y and z:\n"
                                  "the runs move the atoms along the cell axes. Nothing is written.");
                return false;
            }
    const std::string top = (wxFileName(Source()).GetPath(wxPATH_GET_VOLUME) + "/pcalc").utf8_string();
    auto fail = [](const std::string& path) {
        kxGetUi().Message("Could not write \"" + wxString::FromUTF8(path) + "\".");
        return false;
    };
    if (!MakeFolder(top)) return fail(top);
    const std::string incarText = incar->Text();
    auto run = [&](const std::string& name, int atom, int direction) {
        const std::string folder = top + "/" + name;
        if (!MakeFolder(folder)) return fail(folder);
        if (!WriteWhole(folder + "/POSCAR", PoscarText(atom, direction))) return false;
        if (!WriteWhole(folder + "/INCAR", incarText)) return false;
        if (!potcar_.empty() && !WriteWhole(folder + "/POTCAR", potcar_)) return false;
        if (!kpoints_.empty() && !WriteWhole(folder + "/KPOINTS", kpoints_)) return false;
        return true;
    };
    if (!run("O_0", -1, 0)) return false;
    for (size_t n = 1; n <= written_.size(); ++n) {
        const char* axes[3] = {"X_", "Y_", "Z_"};
        for (int d = 1; d <= 3; ++d)
            if (!run(axes[d - 1] + std::to_string(n), int(n - 1), d)) return false;
    }
    if (!WriteWhole(top + "/phonon", jobText.utf8_string())) return false;
    return true;
}
