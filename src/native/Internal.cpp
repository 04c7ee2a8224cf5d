/*
 * Loads the native text format into a mol record, with atom-based faces going to the document
 * instead. The first line yields a format class from 1 to 4, which decides how later lines are
 * split. Run then walks the file strictly forward, and the data kind in the header picks the
 * crystal, QC or trajectory tail. All methods share one current line, held in the owner's buffer:
 * they test it with Has, split it with Fields and move on with Next. Each method therefore depends
 * on which line its caller left current, and atoms must be loaded before bonds, faces or Z-matrix
 * rows, which look them up by number.
 */
#include "native/Internal.h"

#include "model/FileType.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/FreqUnits.h"
#include "model/mol.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/block_file.h"
#include "base/kxTextBuffer.h"
#include "native/NativeCommon.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using kxnative::Fields;

namespace {

struct Version {
    int major = 1, minor = 2, patch = 5;
};

// Expects the word "Version" in the second field and the number in the third. A line such as "X
// Version 1.6.1" gives 1, 6, 1. A bare "2" gives 2, 0, 5, while "1.6" gives patch 0.
Version ParseVersion(const wxString& first)
{
    Version v;
    Fields f(first.ToStdString());
    if (f.size() < 2 || f[1].find("Version") == std::string::npos) return v;  // no version: 1.2.5
    // With the word present but no number after it, 0.2.5 is returned, which ClassOf still puts in
    // class 1.
    v.major = 0;
    v.minor = 2;
    v.patch = 5;
    if (f.size() < 3) return v;
    wxString text = wxString::FromUTF8(f[2]);
    wxString major = text.BeforeFirst('.');
    v.major = int(matoi(major));
    if (!text.Contains(".")) {
        v.minor = 0;
        v.patch = 5;
        return v;
    }
    wxString rest = text.AfterFirst('.');
    v.minor = int(matoi(rest.BeforeFirst('.')));
    v.patch = rest.Contains(".") ? int(matoi(rest.AfterFirst('.'))) : 0;
    return v;
}

// Maps a version to the layout class that the reader branches on. Below major 2 only minor and
// patch count: 1.2.5 gives 1, 1.2.6 gives 2, 1.6 gives 2, 1.6.1 gives 3 and 1.7 gives 4. The tests
// run from new to old, so each one may assume that the higher versions are already gone.
int ClassOf(const Version& v)
{
    if (v.major >= 2) return 4;
    if (v.minor >= 7) return 4;
    if (v.minor == 6) return v.patch >= 1 ? 3 : 2;
    if (v.minor >= 3) return 2;
    return v.patch > 5 ? 2 : 1;
}

// Does one pass over the document's input file. It borrows the owner, document, record,
// preferences and stream as plain pointers, so they must outlive it.
class Reader {
public:
    // A missing document leaves in_ null, and Run then returns at once. That is why the block
    // readers can use doc_ without testing it.
    Reader(interna* owner, KorvixMolecule* doc, mol* m) : owner_(owner), doc_(doc), m_(m), help_(doc ? doc->frame : nullptr)
    {
        kxCore* core = doc_ ? doc_->frame : nullptr;
        if (core && core->atomPrefs) prefs_ = core->atomPrefs->prefsData.get();
        in_ = doc_ ? doc_->inFile.get() : nullptr;
    }
    void Run();

private:
    // Moves to the next line and returns false at the end or on failure. The buffer is emptied in
    // that case, so Has finds no key in a stale line and the block tests that follow simply fail.
    bool Next()
    {
        owner_->line[0] = '\0';
        if (!in_) return false;
        bool ok = in_->getline();
        kxWholeLine(*in_, owner_->line);
        if (!ok) owner_->line[0] = '\0';
        return ok;
    }
    // True when the line holds `key`.
    bool Has(const char* key) const { return std::strstr(owner_->line.data(), key) != nullptr; }
    std::string Line() const { return owner_->line.data(); }
    // wxString::FromUTF8 returns an empty string for bytes that are not valid UTF-8. Such text is
    // converted again with the current locale, so labels in older encodings are not lost.
    wxString Text(const std::string& s) const
    {
        wxString w = wxString::FromUTF8(s.c_str());
        return w.empty() && !s.empty() ? wxString(s.c_str()) : w;
    }
    // Returns -1 when no preferences are loaded, otherwise what the document's own preference set
    // finds for the symbol.
    int Element(const std::string& symbol) const
    {
        if (!prefs_) return -1;
        return prefs_->ident_atom(Text(symbol), unsigned(doc_ ? doc_->prefsIndex : 0));
    }
    // Zero-based index of the newest step, as the position and charge setters expect it; curStep
    // in the record counts from 1.
    int StepIndex() const { return m_->steps ? int(m_->steps->GetCount()) - 1 : 0; }
    // Appends a step and makes it current, which matters because Bonds writes to curGStep. Run
    // makes the first step, and TrajectoryTail adds one for each later frame.
    _gstep* NewStep()
    {
        auto* s = new _gstep;
        help_.Init_GStep(s, nullptr);
        m_->steps->Append(s);
        m_->curGStep = s;
        return s;
    }

    void AtomLine();
    void TrajAtomLine(int k, int index);
    void Bonds(int step);
    void Triangles(int step);
    void CubePlanes(int step);
    void Planes();
    void TextBlock();
    void ZMatrix();
    void CrystalTail();
    void QcTail();
    void TrajectoryTail();
    bool Blocks(int step);
    template <class Face>
    bool FaceColour(Face* f, const Fields& fl, size_t i);

    interna* owner_;
    KorvixMolecule* doc_;
    mol* m_;
    molhelp help_;
    PrefsData* prefs_ = nullptr;
    block_file* in_ = nullptr;
    // Layout class from the version line. Bonds depend on it for a type number, atom lines for
    // their flags, and faces for their part and normal columns.
    int cls_ = 4;
    // Atom count from the header. It limits the atom loop and also tells QcTail how many
    // displacement lines belong to each mode.
    int count_ = 0;
    int kind_ = 0;
};

// Parses one atom of a file without frames: symbol, position, show flag, display bits and number,
// up to two charges, then keyword groups in free order. All values go to step 0.
void Reader::AtomLine()
{
    Fields f(Line());
    auto* a = new kvo_atom;
    a->SetVibNum(int(m_->atoms->GetCount()));
    size_t i = 0;
    int type = f.size() > 0 ? Element(f[0]) : -1;
    a->SetType(type);
    if (type == 0) m_->showXAtom = true;
    a->SetPos(f.Real(1), f.Real(2), f.Real(3), 0);
    a->SetShow(int(f.Int(4)));
    a->SetCharge1(0.0, 0);
    a->SetCharge2(0.0, 0);
    a->SetMagMom1(0.0, 0);
    a->SetMagMom2(0.0, 0);
    i = 5;
    int bits = 0;
    // Class 1 writes the bits as separate 0/1 fields with the atom number in second place. The
    // fields "1 7 0 1 0" give number 7 and bits 1 + 4 = 5. The loop ends at the first field that
    // is not a number, so a short row does not swallow a keyword.
    if (cls_ == 1) {
        a->SetDShow(0, 0, false);
        static const int masks[4] = {0xfffe, 0xfffd, 0xfffb, 0xfff7};
        static const int setBits[4] = {1, 2, 4, 8};
        int flagNo = 0;
        for (int k = 0; k < 5 && i < f.size() && f.IsNumber(i); ++k, ++i) {
            if (k == 1) {
                a->SetNum(int(f.Int(i)));
                continue;
            }
            if (f.Int(i) == 1)
                a->SetOrDShow(setBits[flagNo], 0);
            else
                a->SetAndDShow(masks[flagNo], 0);
            ++flagNo;
        }
        bits = a->GetDShow(0);
    } else {
        // From class 2 on, one integer holds all the bits and the number follows it.
        bits = int(f.Int(i++));
        a->SetNum(int(f.Int(i++)));
    }
    a->SetDShow(bits, 0, false);
    // Charges have no keyword of their own, so a field counts as one only if it holds none of the
    // known keywords. Either charge may be absent and then keeps the zero set above.
    auto plain = [&f](size_t j) {
        if (j >= f.size()) return false;
        for (const char* k : {"force", "col", "rad", "label", "disloc"})
            if (f[j].find(k) != std::string::npos) return false;
        return true;
    };
    if (plain(i)) {
        a->SetCharge1(f.Real(i++), 0);
        if (plain(i)) a->SetCharge2(f.Real(i++), 0);
    }
    kvo_bond arrow;
    // Each branch must step over its keyword and all its values, 7 fields for a force or 4 for a
    // colour. Otherwise the values would be tested as keywords in the next round.
    while (i < f.size()) {
        const std::string& key = f[i];
        if (key.find("force") != std::string::npos) {
            arrow.SetDX(f.Real(i + 1));
            arrow.SetDY(f.Real(i + 2));
            arrow.SetDZ(f.Real(i + 3));
            arrow.SetAlpha(f.Real(i + 4));
            arrow.SetBeta(f.Real(i + 5));
            arrow.SetScale(f.Real(i + 6));
            a->SetArrow(arrow, 0);
            i += 7;
        } else if (key.find("disloc") != std::string::npos) {
            a->SetDisPos(f.Real(i + 1), f.Real(i + 2), f.Real(i + 3));
            i += 4;
        } else if (key.find("rad") != std::string::npos) {
            // A value of a single character leaves the radius unset, but its field is still passed
            // over.
            if (i + 1 < f.size() && f[i + 1].size() > 1) a->SetRadius(f.Real(i + 1), 0);
            i += 2;
        } else if (key.find("col") != std::string::npos) {
            if (i + 1 < f.size() && f[i + 1].size() > 1) a->SetColor(f.Real(i + 1), f.Real(i + 2), f.Real(i + 3));
            i += 4;
        } else if (key.find("label") != std::string::npos) {
            // The label runs between two backslashes and may hold blanks.
            std::string l = Line();
            size_t start = l.find('\\', f.Pos(i));
            std::string label;
            size_t end = std::string::npos;
            if (start != std::string::npos) {
                end = l.find('\\', start + 1);
                label = l.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
            }
            a->SetLabel(label.size() > 1 ? Text(label) : wxString());
            // Go on after the closing backslash.
            size_t next = i + 1;
            if (end != std::string::npos)
                while (next < f.size() && f.Pos(next) <= end) ++next;
            else
                next = f.size();
            i = next;
        } else {
            ++i;
        }
    }
    // The display bits are those of the file; setting charges must not add to them.
    a->SetDShow(bits, 0, false);
    m_->atoms->Append(a);
}

// Parses one row of frame k, where k counts from 1 and index from 0. The first frame creates the
// atoms; later frames only add their values for step k - 1 to the atom with the same index. Rows
// must therefore keep the same order in every frame.
void Reader::TrajAtomLine(int k, int index)
{
    Fields f(Line());
    const int step = k - 1;
    kvo_atom* a = nullptr;
    bool first = k == 1;
    if (first) {
        a = new kvo_atom;
        a->SetVibNum(index);
        // A stand-by number, replaced below when the row brings its own.
        a->SetNum(index);
        int type = f.size() > 0 ? Element(f[0]) : -1;
        a->SetType(type);
        if (type == 0) m_->showXAtom = true;
    } else {
        a = m_->atoms->Item(size_t(index));
        if (!a) return;
    }
    a->SetPos(f.Real(1), f.Real(2), f.Real(3), step);
    a->SetShow(int(f.Int(4)));
    size_t i = 5;
    int bits = 0;
    if (first) {
        a->SetOccupation(1.0);
        a->SetCharge1(0.0, step);
        a->SetCharge2(0.0, step);
        a->SetMagMom1(0.0, step);
        a->SetMagMom2(0.0, step);
    }
    if (cls_ == 1) {
        if (first) {
            static const int masks[4] = {0xfffe, 0xfffd, 0xfffb, 0xfff7};
            static const int setBits[4] = {1, 2, 4, 8};
            int flagNo = 0;
            // Unlike AtomLine, nothing zeroes the bits beforehand, so all four flag places are
            // visited and an absent one is cleared explicitly.
            bool missing = false;
            for (int n = 0; n < 5; ++n) {
                bool present = !missing && i < f.size() && f.IsNumber(i);
                if (n == 1) {
                    if (present) a->SetNum(int(f.Int(i++)));
                    continue;
                }
                if (present && f.Int(i) == 1)
                    a->SetOrDShow(setBits[flagNo], step);
                else
                    a->SetAndDShow(masks[flagNo], step);
                if (present)
                    ++i;
                else if (n >= 2)
                    missing = true;  // a missing flag clears its bit and those after it
                ++flagNo;
            }
            bits = a->GetDShow(step);
        } else {
            // Later frames of class 1 reuse the bits that the first frame stored in step 0.
            i += 1;
            bits = m_->atoms->Item(size_t(index))->GetDShow(0);
        }
    } else {
        // Every step carries the bits the writer took from its current step.
        bits = int(f.Int(i++));
        // The number belongs to the atom, not to the step, so later frames pass over the field
        // without storing it.
        if (first) a->SetNum(int(f.Int(i)));
        ++i;
    }
    auto plain = [&f](size_t j) {
        return j < f.size() && f[j].find("force") == std::string::npos && f[j].find("disloc") == std::string::npos;
    };
    if (plain(i)) {
        a->SetCharge1(f.Real(i++), step);
        if (plain(i)) a->SetCharge2(f.Real(i++), step);
    }
    for (; i < f.size(); ++i) {
        if (f[i].find("force") != std::string::npos) {
            // Every step repeats the first arrow; the atom keeps one.
            if (first) {
                kvo_bond arrow;
                arrow.SetDX(f.Real(i + 1));
                arrow.SetDY(f.Real(i + 2));
                arrow.SetDZ(f.Real(i + 3));
                arrow.SetAlpha(f.Real(i + 4));
                arrow.SetBeta(f.Real(i + 5));
                arrow.SetScale(f.Real(i + 6));
                a->SetArrow(arrow, 0);
            }
            break;
        }
        if (f[i].find("disloc") != std::string::npos) {
            a->SetDisPos(f.Real(i + 1), f.Real(i + 2), f.Real(i + 3));
            break;
        }
    }
    a->SetDShow(bits, step, false);
    // Appended only in the first frame, which keeps the list position equal to the row index that
    // later frames look up.
    if (first) m_->atoms->Append(a);
}

// Bonds and faces pass -1 as the type because their lines give numbers alone. Z-matrix references
// carry an element too and pass it along.
kvo_atom* FindByNumber(mol* m, int type, int number) { return kxnative::FindAtom(m, type, number); }

// Replaces the dynamic bonds of the current step with those in the block. The step argument only
// selects the positions for the bond direction; the bonds themselves go to curGStep. On return the
// END line is still current, so the caller has to move on.
void Reader::Bonds(int step)
{
    _gstep* g = m_->curGStep;
    if (!g) return;
    // Dynamic bonds of the step go; markers stay.
    bondL keep;
    for (kvo_bond* b : *g->bonds) {
        if (b->GetDynamic() && b->GetType() != -1 && b->GetType() != -2 && b->GetType() != -4) {
            // The atoms forget it first: the bond tools look a pair's bond up through them.
            if (kvo_atom* a = b->GetAtomi()) a->Remove_Bond(b);
            if (kvo_atom* a = b->GetAtomj()) a->Remove_Bond(b);
            delete b;
        } else
            keep.Append(b);
    }
    bool owns = g->bonds->GetDeleteContents();
    // Deletion is switched off for the Clear, because the kept bonds go straight back into the
    // list and the others have already been freed. The former ownership setting is restored
    // afterwards.
    g->bonds->DeleteContents(false);
    g->bonds->Clear();
    for (kvo_bond* b : keep) g->bonds->Append(b);
    g->bonds->DeleteContents(owns);
    keep.Clear();
    while (Next()) {
        if (Has("END BOND")) break;
        Fields f(Line());
        int type = int(f.Int(3));
        if (type == 0) continue;
        // Classes 1 and 2 store as 11 what this record keeps as 110; from class 3 on, 11 is taken
        // as it stands.
        if (type == 11 && cls_ <= 2) type = 110;
        auto b = std::make_unique<kvo_bond>();
        b->SetDynamic(true);
        b->SetType(type);
        b->SetRadScale(1.0);
        for (size_t i = 4; i < f.size(); ++i) {
            if (f[i] == "RAD") {
                b->SetRadScale(f.Real(i + 1));
                ++i;
            } else if (f[i] == "COL") {
                // Read back in the order written: red, green, blue.
                b->SetColor(f.Real(i + 1), f.Real(i + 2), f.Real(i + 3));
                i += 3;
            }
        }
        kvo_atom* ai = FindByNumber(m_, -1, int(f.Int(0)));
        kvo_atom* aj = FindByNumber(m_, -1, int(f.Int(1)));
        // Both ends must exist. Otherwise the bond is dropped here, before any atom has a pointer
        // to it, and the unique_ptr frees it.
        if (!ai || !aj) continue;
        b->SetAtomi(ai);
        b->SetAtomj(aj);
        b->SetAtomiNr(ai->GetNum());
        b->SetAtomjNr(aj->GetNum());
        // The direction is worked out from the two atoms, so they have to be set first. Ownership
        // passes to the step only at the end.
        kxnative::BondDirection(b.get(), step);
        ai->Set_Bond(b.get());
        aj->Set_Bond(b.get());
        g->bonds->Append(b.release());
    }
}

// Reads the optional colour that starts at field i, then an optional opacity field that starts
// with a colon. From "0.2 0.4 0.9 :x=0.5" it takes three colour values and opacity 0.5. With
// nothing left on the line, the surface colour from the preferences is used.
template <class Face>
bool Reader::FaceColour(Face* f, const Fields& fl, size_t i)
{
    if (i >= fl.size()) {
        if (prefs_) f->Set_Color(prefs_->Get_SurfaceColor(unsigned(doc_ ? doc_->prefsIndex : 0)));
        return true;
    }
    if (fl[i][0] != ':') {
        f->Set_Color(fl.Real(i), fl.Real(i + 1), fl.Real(i + 2));
        i += 3;
    }
    // This also catches an opacity that stands alone, in which case no colour is set. A field
    // without "=" gives opacity 0.
    if (i < fl.size() && fl[i][0] == ':') {
        size_t eq = fl[i].find('=');
        f->Set_Opac(eq == std::string::npos ? 0.0 : matof(Text(fl[i].substr(eq + 1))));
    }
    return true;
}

// Builds triangles over three atoms, named by number in fields 0 to 2, with the type in field 3.
// Positions come from the given step. A triangle with an atom that cannot be found is dropped.
void Reader::Triangles(int step)
{
    while (Next()) {
        if (Has("END TRIANGLE")) break;
        Fields f(Line());
        auto t = std::make_unique<kvo_triangles>();
        t->Set_Part(0);
        t->Set_Type(int(f.Int(3)));
        size_t i = 4;
        int part = 0;
        float norm[3] = {0, 0, 0};
        // Class 4 puts the part and three normal values before the colour, which moves the colour
        // from field 4 to field 8.
        if (cls_ == 4) {
            part = int(f.Int(4));
            for (int c = 0; c < 3; ++c) norm[c] = float(f.Real(5 + c));
            i = 8;
        }
        FaceColour(t.get(), f, i);
        kvo_atom* at[3];
        bool all = true;
        for (int c = 0; c < 3; ++c) {
            at[c] = FindByNumber(m_, -1, int(f.Int(c)));
            all = all && at[c];
        }
        if (!all) continue;
        t->Set_Atoms(at[0], at[1], at[2]);
        veca p[3];
        veca centre(0, 0, 0);
        for (int c = 0; c < 3; ++c) {
            const veca* q = at[c]->GetPosRef(step);
            p[c] = veca(q->x, q->y, q->z);
            // Adds a third of each corner, so after the loop centre is the mean of the three
            // points.
            centre = veca(centre.x + q->x / 3.0, centre.y + q->y / 3.0, centre.z + q->z / 3.0);
        }
        help_.Make_Plane(p[0], p[1], p[2], centre, t.get());
        // Set after Make_Plane so that the values from the file are the last ones written.
        if (cls_ == 4) {
            for (int c = 0; c < 3; ++c) t->Set_CNorm(c, norm[c]);
            t->Set_Part(part);
        }
        doc_->triangles->Append(t.release());
    }
}

// The four-atom counterpart of Triangles: atoms in fields 0 to 3, type in 4, and the colour at 5,
// or at 9 in class 4.
void Reader::CubePlanes(int step)
{
    while (Next()) {
        if (Has("END CUBEPLANE")) break;
        Fields f(Line());
        auto t = std::make_unique<kvo_cubeplanes>();
        t->Set_Part(0);
        t->Set_Type(int(f.Int(4)));
        size_t i = 5;
        int part = 0;
        float norm[3] = {0, 0, 0};
        if (cls_ == 4) {
            part = int(f.Int(5));
            for (int c = 0; c < 3; ++c) norm[c] = float(f.Real(6 + c));
            i = 9;
        }
        FaceColour(t.get(), f, i);
        kvo_atom* at[4];
        bool all = true;
        for (int c = 0; c < 4; ++c) {
            at[c] = FindByNumber(m_, -1, int(f.Int(c)));
            all = all && at[c];
        }
        if (!all) continue;
        t->Set_Atoms(at[0], at[1], at[2], at[3]);
        veca p[4];
        veca centre(0, 0, 0);
        for (int c = 0; c < 4; ++c) {
            const veca* q = at[c]->GetPosRef(step);
            p[c] = veca(q->x, q->y, q->z);
            centre = veca(centre.x + q->x / 4.0, centre.y + q->y / 4.0, centre.z + q->z / 4.0);
        }
        help_.Make_Plane(p[0], p[1], p[2], p[3], centre, t.get());
        // Gives every face a normal of its own. Older classes keep it, while class 4 writes the
        // stored values over it just below.
        t->Calc_Normal();
        if (cls_ == 4) {
            for (int c = 0; c < 3; ++c) t->Set_CNorm(c, norm[c]);
            t->Set_Part(part);
        }
        doc_->cubePlanes->Append(t.release());
    }
}

// These faces hang on no atoms. Each line holds nine corner coordinates, three normal values and
// then the colour from field 12. They go to the record's own list, which is created with the first
// one.
void Reader::Planes()
{
    while (Next()) {
        if (Has("END PLANE")) break;
        Fields f(Line());
        auto t = std::make_unique<kvo_triangles>();
        t->Set_Part(0);
        t->Set_Type(0);
        FaceColour(t.get(), f, 12);
        veca p[3];
        veca centre(0, 0, 0);
        for (int c = 0; c < 3; ++c) {
            p[c] = veca(f.Real(3 * c), f.Real(3 * c + 1), f.Real(3 * c + 2));
            centre = veca(centre.x + p[c].x / 3.0, centre.y + p[c].y / 3.0, centre.z + p[c].z / 3.0);
        }
        help_.Make_Plane(p[0], p[1], p[2], centre, t.get());
        for (int c = 0; c < 3; ++c) t->Set_CNorm(c, f.Real(9 + c));
        t->Calc_Normal();
        t->Calc_NormalVector();
        if (!m_->spezialTriangles) m_->spezialTriangles = std::make_unique<trianglesL>();
        m_->spezialTriangles->Append(t.release());
    }
}

// Each line gives x, y and size, then free text up to the line end. The block closes at a row of
// dashes.
void Reader::TextBlock()
{
    while (Next()) {
        if (Has("-------")) break;
        Fields f(Line());
        auto* t = new _text;
        t->pos = veca(f.Real(0), f.Real(1), 0.0);
        t->size = int(f.Int(2));
        std::string l = Line();
        // The text is everything after the blank that follows the third field.
        size_t start = f.size() >= 3 ? f.Pos(2) + f[2].size() + 1 : l.size();
        t->text = Text(start < l.size() ? l.substr(start) : std::string());
        m_->texts.Append(t);
    }
}

// Reads one Z-matrix, and the atoms it refers to must already be loaded. Unlike the bond and face
// readers, it steps past its END line itself, so callers must not call Next again or they would
// lose a line.
void Reader::ZMatrix()
{
    auto* z = new zmatL;
    m_->hasZMatrix = true;
    int n = 0;
    // Splits a reference such as "C12" into the letters "C" and the number 12, then looks up the
    // atom with both.
    auto refAtom = [this](const std::string& field) -> kvo_atom* {
        size_t k = 0;
        while (k < field.size() && std::isalpha(static_cast<unsigned char>(field[k]))) ++k;
        int type = Element(field.substr(0, k));
        int number = int(matoi(Text(field.substr(k))));
        return FindByNumber(m_, type, number);
    };
    while (Next()) {
        if (Has("END ZMAT")) break;
        Fields f(Line());
        auto* l = new _zmat;
        l->marked = 0;
        l->num = ++n;
        std::string own = f.size() ? f[0] : std::string();
        size_t k = 0;
        while (k < own.size() && std::isalpha(static_cast<unsigned char>(own[k]))) ++k;
        l->type = Element(own.substr(0, k));
        // A row has only as many references as there are rows before it: none in the first, a
        // distance in the second, an angle added in the third and a dihedral from the fourth on.
        if (n >= 2) {
            l->refAtom1 = refAtom(f.size() > 1 ? f[1] : std::string());
            l->dist = f.Real(2);
            l->vary[0] = f.Int(3) != 0;
        }
        if (n >= 3) {
            l->refAtom2 = refAtom(f.size() > 4 ? f[4] : std::string());
            l->angle = f.Real(5);
            l->vary[2] = f.Int(6) != 0;
        }
        if (n >= 4) {
            l->refAtom3 = refAtom(f.size() > 7 ? f[7] : std::string());
            l->dihed = f.Real(8);
            l->vary[1] = f.Int(9) != 0;
        }
        z->Append(l);
    }
    m_->zmatList.Append(z);
    // Zero-based index of the matrix just added.
    m_->nZMat = int(m_->zmatList.GetCount()) - 1;
    Next();
}

// Reads the optional blocks in this fixed order. Each reader stops on its END line, and the Next
// after it brings up the line that the following test needs. A block that comes out of order is
// not picked up here.
bool Reader::Blocks(int step)
{
    bool any = false;
    if (Has("START BOND")) {
        Bonds(step);
        Next();
        any = true;
    }
    if (Has("START TRIANGLE")) {
        Triangles(step);
        Next();
        any = true;
    }
    if (Has("START CUBEPLANE")) {
        CubePlanes(step);
        Next();
        any = true;
    }
    if (Has("START PLANE")) {
        Planes();
        Next();
        any = true;
    }
    return any;
}

// Reads the cell and then the atom positions up to the end of the file. These atoms go to the
// step's atomLagen list, apart from the atoms that AtomLine stored.
void Reader::CrystalTail()
{
    m_->info += "Type: Crystal Data\n";
    if (!Has("Crystal Data")) return;
    _gstep* g = m_->curGStep;
    if (g && g->atomLagen) {
        // The old entries are unlinked without being deleted. Deletion is then switched on, so the
        // list owns the atoms appended below.
        g->atomLagen->DeleteContents(false);
        g->atomLagen->Clear();
        g->atomLagen->DeleteContents(true);
    }
    if (!m_->cell) m_->cell = std::make_shared<cryst>();
    cryst* c = m_->cell.get();
    c->SetOrigin(1);
    c->SetDisIso(0, 0, 0);
    Next();
    std::string l = Line();
    // Everything up to the first dot is a caption, so a line like "No. 62 5.4 ..." starts its
    // fields at 62. Space group, three lengths and three angles follow.
    size_t dot = l.find('.');
    Fields f(dot == std::string::npos ? std::string() : l.substr(dot + 1));
    c->SetSpaceGroup(int(f.Int(0)));
    c->SetXLatt(f.Real(1));
    c->SetYLatt(f.Real(2));
    c->SetZLatt(f.Real(3));
    c->SetAlpha(f.Real(4));
    c->SetBeta(f.Real(5));
    c->SetGamma(f.Real(6));
    c->SetBoxshape(2);
    // Shorter lines have no such six values. The origin and axis fields are optional beyond that,
    // and the origin stays 1 without its field.
    if (f.size() >= 13) {
        c->SetUMX(f.Real(7));
        c->SetUMY(f.Real(8));
        c->SetUMZ(f.Real(9));
        c->SetOMX(f.Real(10));
        c->SetOMY(f.Real(11));
        c->SetOMZ(f.Real(12));
        if (f.size() >= 14) c->SetOrigin(int(f.Int(13)));
        if (f.size() >= 15) c->SetNaxis(int(f.Int(14)));
    }
    while (Next()) {
        std::string a = Line();
        if (a.size() <= 5) continue;
        // The fifth value ends at a blank or a backslash; the label stands between backslashes.
        size_t bs = a.find('\\');
        Fields af(a.substr(0, bs));
        auto* atom = new kvo_atom;
        // The element is stored as a number here, not as a symbol as in the atom lines, so no
        // lookup is needed.
        int type = int(af.Int(0));
        atom->SetType(type);
        if (type == 0) m_->showXAtom = true;
        atom->SetPos(af.Real(1), af.Real(2), af.Real(3), 0);
        // A site without a fifth value counts as fully occupied.
        atom->SetOccupation(af.size() > 4 ? af.Real(4) : 1.0);
        if (bs != std::string::npos) {
            size_t end = a.find('\\', bs + 1);
            atom->SetLabel(Text(a.substr(bs + 1, end == std::string::npos ? std::string::npos : end - bs - 1)));
        }
        atom->SetCharge1(0.0, 0);
        atom->SetCharge2(0.0, 0);
        atom->SetMagMom1(0.0, 0);
        atom->SetMagMom2(0.0, 0);
        // The list takes ownership; without a current step the atom has no owner and is freed at
        // once.
        if (g) g->atomLagen->Append(atom);
        else delete atom;
    }
    // Comes last, when the lattice values are complete.
    help_.Generate_RotMat(c);
}

// Reads an optional Z-matrix and then the vibrations. ZMatrix leaves the line after its block
// current, which is where "Vibrations:" is tested.
void Reader::QcTail()
{
    m_->info += "Type: QC Data\n";
    if (Has("BEGIN ZMAT")) ZMatrix();
    if (!Has("Vibrations:")) return;
    std::string l = Line();
    m_->nVib = int(matoi(Text(l.substr(l.find(':') + 1))));
    m_->hasVibrations = true;
    auto* set = new _freq_set;
    set->title = "Internal-Vibration";
    for (int k = 0; k < 3; ++k) set->q[k] = kxWavenumberSetFactors[k];
    m_->freqSets.Append(set);
    // Each mode has one line with number, label and frequency, then one displacement line per
    // atom. With 3 atoms a mode takes 4 lines. The end-of-file test stops the loop when the header
    // promises more modes than the file holds.
    do {
        auto* mode = new _freqinfo;
        mode->flag = 0;
        Next();
        Fields f(Line());
        mode->num = int(f.Int(0));
        mode->label = f.size() > 1 ? Text(f[1]) : wxString();
        mode->freq = f.Real(2);
        for (int i = 0; i < count_; ++i) {
            Next();
            Fields d(Line());
            mode->disp.Append(new veca(d.Real(0), d.Real(1), d.Real(2)));
        }
        set->modes.Append(mode);
    } while (int(set->modes.GetCount()) < m_->nVib && !in_->eof());
    m_->vibAtoms = m_->atoms;
    m_->vibMode = 1;
    Next();
}

// Reads an optional cell, then the frames, then any blocks after them. The cell comes either as
// lengths and angles (BOX:) or as three vectors (SHAPE:). If both appear, the shape set by SHAPE:
// stands.
void Reader::TrajectoryTail()
{
    Next();
    m_->info += "Type: MD-Sim Data\n";
    if (Has("BOX:")) {
        if (!m_->cell) m_->cell = std::make_shared<cryst>();
        cryst* c = m_->cell.get();
        c->SetOrigin(1);
        c->SetDisIso(0, 0, 0);
        c->SetBoxshape(2);
        Fields f(Line());
        c->SetXLatt(f.Real(1));
        c->SetYLatt(f.Real(2));
        c->SetZLatt(f.Real(3));
        c->SetAlpha(f.Real(4));
        c->SetBeta(f.Real(5));
        c->SetGamma(f.Real(6));
        c->SetLatticeTyp(6);
        if (f.size() >= 13) {
            c->SetUMX(f.Real(7));
            c->SetUMY(f.Real(8));
            c->SetUMZ(f.Real(9));
            c->SetOMX(f.Real(10));
            c->SetOMY(f.Real(11));
            c->SetOMZ(f.Real(12));
        }
    }
    Next();
    Next();
    if (Has("SHAPE:")) {
        if (!m_->cell) m_->cell = std::make_shared<cryst>();
        cryst* c = m_->cell.get();
        c->SetOrigin(1);
        c->SetDisIso(0, 0, 0);
        c->SetBoxshape(1);
        Fields f(Line());
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) c->boxVec[r][k] = f.Real(1 + 3 * r + k);
        help_.Generate_RotMat(c);
        Next();
        Next();
    }
    int steps = 0;
    if (Has("START")) {
        Next();
        Next();
    }
    int lastCount = 0;
    // Each round reads one frame up to its row of dashes. The second condition ends the loop at
    // the end of a file that has no END line.
    while (!Has("END") && !(in_->eof() && owner_->line[0] == '\0')) {
        ++steps;
        // Run has already made a step for the first frame; another one here would leave an empty
        // step in front.
        if (steps > 1) NewStep();
        int index = 0;
        while (!Has("-------")) {
            TrajAtomLine(steps, index++);
            if (!Next()) break;
        }
        m_->curGStep->nAtoms = index;
        lastCount = index;
        if (!Next()) break;
    }
    m_->info += wxString::Format("%d Atoms found\n", lastCount);
    if (steps > 0) {
        m_->curStep = steps;
        m_->hasTrajectory = true;
        m_->info += wxString::Format("%d Steps found\n", steps);
    }
    // Bonds and faces after the frames use the positions of the last frame, whose step is also the
    // current one.
    const int last = StepIndex();
    for (;;) {
        if (Has("START BOND"))
            Bonds(last);
        else if (Has("START TRIANGLE"))
            Triangles(last);
        else if (Has("START CUBEPLANE"))
            CubePlanes(last);
        else if (Has("START PLANE"))
            Planes();
        else if (Has("BEGIN ZMAT")) {
            ZMatrix();
            // ZMatrix has already moved to the line after its block. The Next below would skip
            // that line, which may open another block.
            continue;
        }
        if (!Next()) break;
    }
}

// Drives the whole load: header, optional charge names, atoms and their blocks, texts and
// orientation, then the tail for the data kind. The steps follow the order of the file and cannot
// be swapped, since nothing reads backwards after the rewind.
void Reader::Run()
{
    if (!in_ || !m_) return;
    in_->seekg();
    // Sets the owner's buffer as the target of getline, so it has to come before the first Next.
    in_->SetLine(unsigned(owner_->line.size()), owner_->line.data());
    Next();
    cls_ = interna::VersionClass(Text(Line()));
    Next();
    {
        std::string l = Line();
        size_t c = l.find(':');
        count_ = c == std::string::npos ? 0 : int(matoi(Text(l.substr(c + 1))));
    }
    Next();
    {
        std::string l = Line();
        size_t c = l.find(':');
        kind_ = c == std::string::npos ? 0 : int(matoi(Text(l.substr(c + 1))));
    }
    Next();
    auto nameAfterColon = [this]() {
        std::string l = Line();
        size_t c = l.find(':');
        std::string n = c == std::string::npos ? std::string() : l.substr(c + 1);
        if (!n.empty() && n[0] == ' ') n.erase(0, 1);
        return Text(n);
    };
    if (Has("Charge1 Name")) {
        m_->charge1Name = nameAfterColon();
        m_->hasCharge1 = true;
        Next();
    }
    if (Has("Charge2 Name")) {
        m_->charge2Name = nameAfterColon();
        m_->hasCharge2 = true;
        Next();
    }
    if (!m_->atoms) m_->atoms = std::make_shared<atomL>();
    if (!m_->steps) m_->steps = std::make_unique<gstepL>();
    // Atoms, bonds and the tails all need a current step, so one exists before any data is read.
    NewStep();
    m_->curStep = 1;

    if (kind_ != DATA_BOX) {
        int read = 0;
        // The count is tested before Next, so the line after the last atom is not consumed by the
        // loop. If the file ends early, the atoms read so far are kept.
        while (read < count_ && Next()) {
            AtomLine();
            ++read;
        }
        if (read > 0) {
            m_->dataKind |= kind_;
            m_->fileType = FMT_NATIVE;
        }
        m_->info += wxString::Format("%d Atoms found\n", read);
        // Stays in place unless a QUAT: line fills all four values further down.
        m_->rotQuat[0] = -10000.0f;
        Next();
        Blocks(0);
    } else {
        m_->rotQuat[0] = -10000.0f;
        Next();
    }
    // What follows the blocks, in the order the writer puts it: a Z-matrix, the texts, the
    // orientation, and (older files) a Z-matrix after the orientation.
    if (Has("BEGIN ZMAT") && kind_ != DATA_BOX) ZMatrix();
    if (Has("TEXT:")) {
        TextBlock();
        Next();
    }
    if (Has("QUAT:")) {
        Fields f(Line());
        for (int c = 0; c < 4; ++c) {
            m_->rotQuat[c] = float(f.Real(1 + c));
            m_->defQuat[c] = m_->rotQuat[c];
        }
        m_->hasDefQuat = 1;
        Next();
    } else if (Has("BEGIN ZMAT")) {
        // Reached only when no QUAT: line is present.
        ZMatrix();
    } else if (kind_ == DATA_BOX) {
        // A trajectory without an orientation still gives up this line, so TrajectoryTail starts
        // at the same place in both cases.
        Next();
    }
    if (kind_ == DATA_CRYSTAL)
        CrystalTail();
    else if (kind_ == DATA_MOLECULE)
        QcTail();
    else if (kind_ == DATA_BOX)
        TrajectoryTail();

    if (!m_->charge1Name.empty()) m_->info += m_->charge1Name + "\n";
    if (!m_->charge2Name.empty()) m_->info += m_->charge2Name + "\n";
    // Trajectories skip the atom branch above, so their kind and file type are set here. A record
    // that ends up without atoms gets neither from this test.
    if (!m_->atoms->IsEmpty()) {
        m_->dataKind |= kind_;
        m_->fileType = FMT_NATIVE;
    }
}

}  // namespace

// Turns the first line of a file into its layout class; a line without a version gives class 1.
int interna::VersionClass(const wxString& firstLine) { return ClassOf(ParseVersion(firstLine)); }

// Loads the file at once, except with mode -1, which builds the object and leaves the record
// unread.
interna::interna(mol* rec, KorvixMolecule* document, int mode) : import_func(rec), doc(document), record(rec)
{
    line[0] = '\0';
    if (mode == -1) return;
    Read();
}

void interna::Read()
{
    Reader r(this, doc, record);
    r.Run();
}
