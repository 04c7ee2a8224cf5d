/*
 * Turns one molecule record into the text of a structure file and saves it on command. The command
 * settles which atoms to include and where to write, has a Writer assemble the whole text in one
 * string, and marks the document as saved only once the file is written. The Writer puts a header
 * first, then the atoms (for a box, one block per step), bonds, faces, Z-matrix, texts and
 * orientation, and last a crystal or vibration tail. Header count, atom lines and vibration lines
 * share one visibility test at one fixed step, which keeps their numbers equal.
 */
#include "native/SaveMol.h"

#include "document/DocumentChanges.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "model/AddHelp.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// printf into a string; every comma becomes a point when the locale writes decimal commas. Only
// number fields go through here, never texts or labels.
std::string SaveMolNum(const char* format, ...)
{
    // Output is cut at 511 characters, so strings of unknown length are appended by the callers
    // outside this function.
    char buf[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    // vsnprintf returns the length the full output would have had, which can exceed the buffer, or
    // a negative value on an error. The first case is limited to what the buffer holds, the second
    // gives an empty string.
    std::string s(buf, n < 0 ? 0 : (size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1));
    if (need_output_coma_replace)
        for (char& c : s)
            if (c == ',') c = '.';
    return s;
}

std::string SaveMolUtf8(const wxString& s)
{
    // The buffer object must stay alive while its data is copied, hence the named variable instead
    // of a chained call.
    wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

class Writer {
public:
    Writer(KorvixMolecule* doc, mol* record, bool saveAll) : doc_(doc), m_(record), saveAll_(saveAll)
    {
        // curStep counts from 1 and step_ from 0: a curStep of 3 gives step_ 2, and 0 or less
        // gives the first step. The record is used unchecked here, so the caller must rule out
        // null.
        step_ = m_->curStep > 0 ? m_->curStep - 1 : 0;
        kxCore* core = doc_ ? doc_->frame : nullptr;
        // A borrowed pointer that stays null without a document, frame or preferences; Symbol then
        // falls back on the record's own symbols.
        if (core && core->atomPrefs) prefs_ = core->atomPrefs->prefsData.get();
    }

    std::string Build();

private:
    std::string Symbol(int type) const
    {
        if (type == 0) return "X";
        if (prefs_) return SaveMolUtf8(prefs_->Get_AtomSymbol(type, 0));
        // The range test has to come before the array access. A type without a symbol becomes "X",
        // so the first column of a line is filled even then.
        if (type > 0 && type < kNumElements && !m_->atomSymbol[type].empty()) return SaveMolUtf8(m_->atomSymbol[type]);
        return "X";
    }
    // Asks for step_ and not for the step being written, so every block of a trajectory holds the
    // same atoms and matches the count in the header.
    bool Written(kvo_atom* a) const { return saveAll_ || a->GetBDShow(DSHOW_ATOM, step_); }
    void AtomLine(kvo_atom* a, int posStep, bool full);
    void Texts();
    void Faces();
    void ZMatrix();
    void CrystalTail();
    void VibrationTail();
    template <class Face>
    void FaceTail(Face* f);

    KorvixMolecule* doc_;
    mol* m_;
    bool saveAll_;
    int step_ = 0;
    PrefsData* prefs_ = nullptr;
    std::string out_;
};

void Writer::AtomLine(kvo_atom* a, int posStep, bool full)
{
    // Position, charges and radius come from posStep, while the display value further down comes
    // from step_. The two differ when a box writes its steps one after the other.
    const veca* p = a->GetPosRef(posStep);
    out_ += Symbol(a->GetType());
    out_ += SaveMolNum(" %.3f %.3f %.3f ", p->x, p->y, p->z);
    out_ += SaveMolNum("%d %d %d ", a->GetShow(), a->GetDShow(step_), a->GetNum());
    double c1 = a->GetCharge1(posStep), c2 = a->GetCharge2(posStep);
    bool write2 = m_->hasCharge2 && c2 != 0.0;
    // The first number is always charge 1: a charge 2 is preceded by its charge 1, even a zero one.
    if ((m_->hasCharge1 && c1 != 0.0) || write2) out_ += SaveMolNum("%.2f ", c1);
    if (write2) out_ += SaveMolNum("%.2f ", c2);
    // Only the first arrow of an atom is written, whatever their number.
    if (a->GetArrowSize() > 0) {
        const kvo_bond* f = a->GetArrow(0);
        out_ += SaveMolNum("force %.3f %.3f %.3f %.3f %.3f %.3f ", f->GetDX(), f->GetDY(), f->GetDZ(), f->GetAlpha(),
                    f->GetBeta(), f->GetScale());
    }
    const veca* d = a->GetDisPos();
    out_ += SaveMolNum("disloc %.3f %.3f %.3f ", d->x, d->y, d->z);
    if (full) {
        if (const rgbcolor* c = a->GetColor()) out_ += SaveMolNum("col %.3f %.3f %.3f ", c->r, c->g, c->b);
        // A radius of -1 or less counts as not set and leaves the entry out.
        if (a->GetRadius(posStep) > -1.0) out_ += SaveMolNum("rad %.3f ", a->GetRadius(posStep));
        if (a->GetLabel()) out_ += "label \\" + SaveMolUtf8(*a->GetLabel()) + "\\";
    }
    out_ += "\n";
}

void Writer::Texts()
{
    if (m_->texts.IsEmpty()) return;
    out_ += "TEXT:\n";
    for (const _text* t : m_->texts) out_ += SaveMolNum("%f %f %d ", t->pos.x, t->pos.y, t->size) + SaveMolUtf8(t->text) + "\n";
    out_ += "-------\n";
}

template <class Face>
void Writer::FaceTail(Face* f)
{
    // The colour has no keyword but the opacity has one, so a line with only an opacity can still
    // be told from one with only a colour. An opacity of exactly 0 is left out.
    if (const rgbcolor* c = f->Get_Color()) out_ += SaveMolNum(" %.3f %.3f %.3f", c->r, c->g, c->b);
    if (f->Get_Opac() != 0.0) out_ += SaveMolNum(" :o=%.3f", f->Get_Opac());
    out_ += "\n";
}

void Writer::Faces()
{
    if (doc_ && doc_->triangles && !doc_->triangles->IsEmpty()) {
        out_ += "START TRIANGLE\n";
        for (kvo_triangles* t : *doc_->triangles) {
            // A missing corner atom is written as 0, which keeps the number of columns fixed.
            out_ += SaveMolNum("%d %d %d %d %d %.3f %.3f %.3f", t->Get_Atom(0) ? t->Get_Atom(0)->GetNum() : 0,
                        t->Get_Atom(1) ? t->Get_Atom(1)->GetNum() : 0, t->Get_Atom(2) ? t->Get_Atom(2)->GetNum() : 0,
                        t->Get_Type(), t->Get_Part(), t->Get_CNorm(0), t->Get_CNorm(1), t->Get_CNorm(2));
            FaceTail(t);
        }
        out_ += "END TRIANGLE\n";
    }
    if (doc_ && doc_->cubePlanes && !doc_->cubePlanes->IsEmpty()) {
        out_ += "START CUBEPLANE\n";
        for (kvo_cubeplanes* c : *doc_->cubePlanes) {
            int n[4];
            for (int i = 0; i < 4; ++i) n[i] = c->Get_Atom(i) ? c->Get_Atom(i)->GetNum() : 0;
            out_ += SaveMolNum("%d %d %d %d %d %d %.3f %.3f %.3f", n[0], n[1], n[2], n[3], c->Get_Type(), c->Get_Part(),
                        c->Get_CNorm(0), c->Get_CNorm(1), c->Get_CNorm(2));
            FaceTail(c);
        }
        out_ += "END CUBEPLANE\n";
    }
    // These triangles belong to the record, not the document, and are stored by the coordinates of
    // their corners instead of by atom numbers.
    if (m_->spezialTriangles && !m_->spezialTriangles->IsEmpty()) {
        out_ += "START PLANE\n";
        for (kvo_triangles* t : *m_->spezialTriangles) {
            out_ += SaveMolNum("%.3f %.3f %.3f  %.3f %.3f %.3f  %.3f %.3f %.3f  %.3f %.3f %.3f", t->Get_Verts(0, 0),
                        t->Get_Verts(0, 1), t->Get_Verts(0, 2), t->Get_Verts(1, 0), t->Get_Verts(1, 1),
                        t->Get_Verts(1, 2), t->Get_Verts(2, 0), t->Get_Verts(2, 1), t->Get_Verts(2, 2),
                        t->Get_CNorm(0), t->Get_CNorm(1), t->Get_CNorm(2));
            FaceTail(t);
        }
        out_ += "END PLANE\n";
    }
}

void Writer::ZMatrix()
{
    if (m_->zmatList.IsEmpty()) return;
    // This changes the record itself and lasts after the save. Without it a negative index would
    // turn into a huge size_t in the next line.
    if (m_->nZMat < 0) m_->nZMat = 0;
    zmatL* z = m_->zmatList.Item(size_t(m_->nZMat));
    if (!z || z->IsEmpty()) return;
    auto ref = [this](kvo_atom* a) {
        // A missing reference atom becomes "X0", so the values after it keep their columns.
        return a ? Symbol(a->GetType()) + SaveMolNum("%d", a->GetNum()) : std::string("X0");
    };
    out_ += "BEGIN ZMAT\n";
    for (const _zmat* l : *z) {
        out_ += Symbol(l->type) + SaveMolNum("%d", l->num);
        // Each line refers only to as many atoms as can stand before it: atom 1 has no reference,
        // atom 2 a distance, atom 3 also an angle, and from atom 4 on a dihedral as well. An atom
        // 3 may read "H3 O1 0.960 1 H2 104.500 0".
        if (l->num >= 2)
            out_ += " " + ref(l->refAtom1) + SaveMolNum(" %.3f %d", l->dist, l->vary[0] ? 1 : 0);
        if (l->num >= 3)
            out_ += " " + ref(l->refAtom2) + SaveMolNum(" %.3f %d", l->angle, l->vary[2] ? 1 : 0);
        if (l->num >= 4)
            out_ += " " + ref(l->refAtom3) + SaveMolNum(" %.3f %d", l->dihed, l->vary[1] ? 1 : 0);
        out_ += "\n";
    }
    out_ += "END ZMAT\n";
}

void Writer::CrystalTail()
{
    out_ += "Crystal Data   :\n";
    if (const cryst* c = m_->cell.get()) {
        // %Lf reads a long double, and a variadic call does not convert its arguments: a getter
        // changed to return double would need a cast here.
        out_ += SaveMolNum("Spcgrp Nr. %d   %.3Lf %.3Lf %.3Lf %.2Lf %.2Lf %.2Lf %.3Lf %.3Lf %.3Lf %.3Lf %.3Lf %.3Lf %d %d\n",
                    c->GetSpaceGroup(), c->GetXLatt(), c->GetYLatt(), c->GetZLatt(), c->GetAlpha(), c->GetBeta(),
                    c->GetGamma(), c->GetUMX(), c->GetUMY(), c->GetUMZ(), c->GetOMX(), c->GetOMY(), c->GetOMZ(),
                    c->GetOrigin(), c->GetNaxis());
    } else {
        // Without a cell the line still carries the same 15 values as above. It is a plain
        // literal, so the locale cannot touch its decimal points.
        out_ += "Spcgrp Nr. 1 1.0 1.0 1.0 90.0 90.0 90.0 0.0 0.0 0.0 1.0 1.0 1.0 0 0\n";
    }
    if (!m_->curGStep || !m_->curGStep->atomLagen) return;
    // Neither saveAll nor the display bits are asked here: the whole list is written, with the
    // positions of step 0.
    for (kvo_atom* a : *m_->curGStep->atomLagen) {
        const veca* p = a->GetPosRef(0);
        // The fifth value is the site occupation, which the reader takes it for.
        out_ += SaveMolNum("%d %.4f %.4f %.4f %.4f", a->GetType(), p->x, p->y, p->z, a->GetOccupation());
        if (a->GetLabel()) out_ += "\\" + SaveMolUtf8(*a->GetLabel()) + "\\";
        out_ += "\n";
    }
}

void Writer::VibrationTail()
{
    out_ += SaveMolNum("Vibrations:%d\n", m_->nVib);
    // Only the first frequency set is written.
    _freq_set* set = m_->freqSets.GetFirst();
    if (set) {
        for (const _freqinfo* mode : set->modes) {
            out_ += SaveMolNum("%d ", mode->num) + SaveMolUtf8(mode->label) + SaveMolNum(" %.3f\n", mode->freq);
            // One line per written atom, so that the reader's count from the header matches.
            size_t i = 0;
            for (kvo_atom* a : *m_->atoms) {
                // The displacements run parallel to the full atom list, so the index must advance
                // for skipped atoms too. With the first of three atoms hidden, the second still
                // takes entry 1; counting only written atoms would shift every later displacement.
                const veca* d = mode->disp.Item(i++);
                if (!Written(a)) continue;
                out_ += d ? SaveMolNum("%.3f %.3f %.3f\n", d->x, d->y, d->z) : std::string("0.000 0.000 0.000\n");
            }
        }
    }
    out_ += "------\n";
}

std::string Writer::Build()
{
    // Stands in for a missing atom list, so the loops below need no null test.
    atomL empty;
    atomL& atoms = m_->atoms ? *m_->atoms : empty;
    const int kind = m_->dataKind;
    int count = 0;
    // Kind 0 writes no atom lines, so its count has to stay 0.
    if (kind != 0)
        for (kvo_atom* a : atoms)
            if (Written(a)) ++count;

    out_ = SaveMolNum("KORVIXINTERNAL Version %d.%d.%d\n", 2, 1, 0);
    out_ += SaveMolNum("Number of Atoms: %d\n", count);
    out_ += SaveMolNum("Type of Data   : %d\n", kind);
    if (m_->hasCharge1) out_ += "Charge1 Name : " + SaveMolUtf8(m_->charge1Name) + "\n";
    if (m_->hasCharge2) out_ += "Charge2 Name : " + SaveMolUtf8(m_->charge2Name) + "\n";
    out_ += "-------\n";

    if (kind == DATA_BOX) {
        Texts();
        out_ += SaveMolNum("QUAT: %f %f %f %f\n", m_->rotQuat[0], m_->rotQuat[1], m_->rotQuat[2], m_->rotQuat[3]);
        out_ += "-------\n";
        // Gives the BOX line its default values when the record has no cell. It is declared at
        // this level because c may point to it until the end of the block.
        cryst none;
        const cryst* c = m_->cell ? m_->cell.get() : &none;
        out_ += SaveMolNum("BOX: %.4Lf %.4Lf %.4Lf %.4Lf %.4Lf %.4Lf %.3Lf %.3Lf %.3Lf %.3Lf %.3Lf %.3Lf\n", c->GetXLatt(),
                    c->GetYLatt(), c->GetZLatt(), c->GetAlpha(), c->GetBeta(), c->GetGamma(), c->GetUMX(),
                    c->GetUMY(), c->GetUMZ(), c->GetOMX(), c->GetOMY(), c->GetOMZ());
        out_ += "-------\n";
        if (c->GetBoxshape() == 1 || c->GetBoxshape() == -1) {
            out_ += SaveMolNum("SHAPE: %Lf %Lf %Lf %Lf %Lf %Lf %Lf %Lf %Lf\n", c->boxVec[0][0], c->boxVec[0][1],
                        c->boxVec[0][2], c->boxVec[1][0], c->boxVec[1][1], c->boxVec[1][2], c->boxVec[2][0],
                        c->boxVec[2][1], c->boxVec[2][2]);
            out_ += "-------\n";
        }
        // Writes curStep as stored, counted from 1, and not the zero-based step_.
        out_ += SaveMolNum("START %d\n", m_->curStep);
        out_ += "-------\n";
        int nSteps = m_->steps ? int(m_->steps->GetCount()) : 0;
        for (int s = 0; s < nSteps; ++s) {
            // Colour, radius and label are left out of the step blocks.
            for (kvo_atom* a : atoms)
                if (Written(a)) AtomLine(a, s, false);
            out_ += "-------\n";
        }
        out_ += "END\n";
    } else if (kind != 0) {
        for (kvo_atom* a : atoms)
            if (Written(a)) AtomLine(a, step_, true);
    }

    out_ += "START BOND\n";
    if (m_->curGStep && m_->curGStep->bonds) {
        for (const kvo_bond* b : *m_->curGStep->bonds) {
            // Hidden bonds and those of type 0 are dropped; the atom pointers must be tested
            // before their numbers are read below.
            if (!b->GetShow() || !b->GetAtomi() || !b->GetAtomj() || b->GetType() == 0) continue;
            out_ += SaveMolNum("%d %d Type %d ", b->GetAtomi()->GetNum(), b->GetAtomj()->GetNum(), b->GetType());
            // A factor of exactly 1, or of 0.001 and less, writes nothing; 0.5 gives "RAD 0.50".
            if (b->GetRadScale() > 0.001 && b->GetRadScale() != 1.0) out_ += SaveMolNum("RAD %.2f ", b->GetRadScale());
            if (const rgbcolor* c = b->GetColor()) out_ += SaveMolNum("COL %.2f %.2f %.2f ", c->r, c->g, c->b);
            out_ += "\n";
        }
    }
    out_ += "END BOND\n";
    Faces();
    ZMatrix();
    Texts();
    out_ += SaveMolNum("QUAT: %.4f %.4f %.4f %.4f\n", m_->rotQuat[0], m_->rotQuat[1], m_->rotQuat[2], m_->rotQuat[3]);
    if (kind == DATA_CRYSTAL) CrystalTail();
    if (kind == DATA_MOLECULE && m_->hasVibrations) VibrationTail();
    return out_;
}

}  // namespace

wxString kxNativeText(KorvixMolecule* doc, mol* record, bool saveAll)
{
    if (!record) return wxString();
    Writer w(doc, record, saveAll);
    return wxString::FromUTF8(w.Build());
}

unsigned kxNativeHiddenCount(mol* record)
{
    if (!record || !record->atoms) return 0;
    // Must stay the same conversion as in the Writer constructor. Otherwise the user could be
    // asked about hidden atoms of one step while the file leaves out those of another.
    int step = record->curStep > 0 ? record->curStep - 1 : 0;
    unsigned n = 0;
    for (kvo_atom* a : *record->atoms)
        if (!a->GetBDShow(DSHOW_ATOM, step)) ++n;
    return n;
}

bool Speicher_Molecule_Intern(kxCore* frame, KorvixMolecule* doc)
{
    (void)frame;
    if (!doc) return false;
    mol* record = doc->CurMol();
    if (!record) return false;
    // Stays true when nothing is hidden, as the question is then skipped.
    bool saveAll = true;
    if (kxNativeHiddenCount(record) > 0)
        saveAll = kxGetUi().AskYesNo("Save All Atoms (Yes) or only the Visible Ones (NO)?", "Save All?", true);
    wxString path = kxGetUi().ChooseSaveFile("Save Molecule", wxString(), wxString(), "*", true);
    // An empty path ends the command before any text is built, and the document keeps its unsaved
    // state.
    if (path.empty()) return false;
    wxString text = kxNativeText(doc, record, saveAll);
    wxString failure;
    // The text is complete before the file is opened, so building it cannot leave a half-written
    // file. On failure the reason is shown and the document is not marked as saved.
    if (!kxWriteTextFile(path, text, &failure)) {
        kxGetUi().WriteFailed(failure);
        return false;
    }
    kxMarkDocumentSaved(*doc);
    return true;
}
