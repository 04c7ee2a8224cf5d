/*
 * Fills a molecule record from XML text, either by walking a parsed tree or by scanning the lines
 * for keywords. The KVXCml constructor runs the whole read: it loads the text as a tree once to
 * learn the version, picks a path by version class and lets Complete set the totals. On the line
 * path Scanner::Run spots an opening tag and gives control to a block reader, which consumes lines
 * through the shared buffer up to its closing tag. Both paths create the atoms in the first
 * geometry step and later write into those same atoms by index, so the atom order has to agree
 * between steps. The step index that Molecule and Read_XML write to is stepCount - 1.
 */
#include "native/KVX_Cml.h"

#include "base/kxConstants.h"
#include "model/FileType.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/block_file.h"
#include "native/NativeCommon.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "symmetry/Symetry.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using kxnative::Fields;

namespace {

// The text between the first ">" and the next "<" (to the end when there is none).
std::string Inner(const std::string& line)
{
    size_t gt = line.find('>');
    if (gt == std::string::npos) return std::string();
    // The search starts behind gt, so lt - gt - 1 cannot fall below zero: gt at 4 and lt at 8 give
    // the 3 characters between them.
    size_t lt = line.find('<', gt + 1);
    return line.substr(gt + 1, lt == std::string::npos ? std::string::npos : lt - gt - 1);
}

// A named list: the names of the first attribute paired with the values after the first ">".
struct Named {
    std::vector<std::pair<std::string, std::vector<double>>> items;
    // Matches by prefix, because the last name of a list still carries the closing quote that
    // ParseNamed leaves on it. The first item in file order that begins with the name wins, so a
    // new name must not begin with one that is already looked up. The pointer lives only as long
    // as this Named; null means the name is absent.
    const std::vector<double>* Get(const char* name) const
    {
        for (const auto& it : items)
            if (it.first.compare(0, std::strlen(name), name) == 0) return &it.second;
        return nullptr;
    }
};

// Walks names and values side by side, a name taking one value or, for those starting with "col"
// or "fxfyfz", three. The names "a1 a2 type col" with the values "1 2 1 0 0.5 1" give a1 = 1, a2 =
// 2, type = 1 and col = 0, 0.5, 1. Names left over when the values run out get no item.
Named ParseNamed(const std::string& line)
{
    Named n;
    size_t q = line.find('"');
    size_t gt = line.find('>');
    // The quote has to stand inside the tag; a quote that first appears behind the ">" belongs to
    // the content, and the list stays empty.
    if (q == std::string::npos || gt == std::string::npos || q > gt) return n;
    Fields names(line.substr(q + 1, gt - q - 1));
    Fields values(Inner(line));
    size_t v = 0;
    for (size_t i = 0; i < names.size() && v < values.size(); ++i) {
        const std::string& name = names[i];
        size_t width = (name.compare(0, 3, "col") == 0 || name.compare(0, 6, "fxfyfz") == 0) ? 3 : 1;
        std::vector<double> vals;
        // A triple at the end of a short line may come out with one or two values, which is why
        // callers check for size 3 before they use a colour or a position.
        for (size_t k = 0; k < width && v < values.size(); ++k) vals.push_back(values.Real(v++));
        n.items.emplace_back(name, vals);
    }
    return n;
}

bool KVXCmlHas(const std::string& line, const char* key) { return line.find(key) != std::string::npos; }

// A number of the file as an int: values beyond the range of int (a damaged file) are held at
// its ends, and a value that is no number at all counts as 0.
int IntOf(double v)
{
    // NaN is the one value that differs from itself. It has to be caught before the clamp, since
    // converting NaN to int is undefined.
    if (!(v == v)) return 0;
    // The clamp works on doubles, before the conversion, because converting a double outside the
    // range of int is undefined: 3e9 becomes 2147483647. Fractions are cut towards zero, so 2.9
    // becomes 2.
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

wxString KVXCmlWx(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Reader for version classes 1 to 4. It keeps no text of its own: each block method pulls lines
// with Next from the same reader and buffer, so a block method returns with its closing tag
// already consumed and Run goes on behind it. Only class 4 is told apart, in Faces.
class Scanner {
public:
    Scanner(KVXCml* owner, int cls) : o_(owner), m_(owner->record), cls_(cls), help_(owner->molecule->frame)
    {
        in_ = owner->molecule->inFile.get();
    }
    void Run();

    bool crystal = false;
    // Set once a lattice line has supplied all six cell values; Complete then leaves the angles
    // alone.
    bool latticeAngles = false;
    // Alpha, beta and gamma in degrees, handed to Complete for a crystal without such a lattice
    // line.
    double defaultAngles[3] = {90, 90, 90};

private:
    // Advances the shared buffer by one line. The buffer is emptied first, so that after a failed
    // read Line gives an empty string and not the previous line again.
    bool Next()
    {
        o_->lineBuf[0] = '\0';
        if (!in_ || !in_->getline()) return false;
        kxWholeLine(*in_, o_->lineBuf);
        return true;
    }
    // Returns a copy, taken through data() at each call because the buffer may have been
    // reallocated for a long line.
    std::string Line() const { return o_->lineBuf.data(); }
    int Element(const std::string& s) const
    {
        // Without an element table the type is -1.
        return o_->prefs ? o_->prefs->ident_atom(KVXCmlWx(s), unsigned(o_->molecule->prefsIndex)) : -1;
    }
    // Appends a fresh step and makes it both the record's current step, which receives bonds and
    // independent atoms, and latest_, which receives the energy.
    _gstep* NewStep()
    {
        auto* s = new _gstep;
        help_.Init_GStep(s, nullptr);
        m_->steps->Append(s);
        m_->curGStep = s;
        latest_ = s;
        return s;
    }
    // Splits a label into leading letters and a number and looks the atom up by both. The number
    // starts at the first digit other than 0, so "C12" gives element C and 12, and "C012" gives
    // the same. With oneDigit only that first digit counts, and "C12" gives 1. A label without
    // such a digit searches for number 0.
    kvo_atom* AtomOf(const std::string& label, bool oneDigit) const
    {
        size_t k = 0;
        while (k < label.size() && std::isalpha(static_cast<unsigned char>(label[k]))) ++k;
        int type = Element(label.substr(0, k));
        size_t d = label.find_first_of("123456789", k);
        int number = 0;
        if (d != std::string::npos) number = oneDigit ? label[d] - '0' : int(matoi(KVXCmlWx(label.substr(d))));
        return kxnative::FindAtom(m_, type, number);
    }
    void Display();
    void ZMatrix();
    template <class Face, int N>
    void Faces(const char* closing, const char* builtin, Face* (*make)());
    void Bonds();
    void Molecule();
    void Crystal();
    void Energy(const std::string& line);

    KVXCml* o_;
    mol* m_;
    int cls_;
    molhelp help_;
    // Borrowed from the document; Run returns early when it is null.
    block_file* in_ = nullptr;
    // The step a frame energy line is written to, normally that of the molecule element read last.
    _gstep* latest_ = nullptr;
};

void Scanner::Display()
{
    while (Next()) {
        std::string l = Line();
        if (KVXCmlHas(l, "</display>")) break;
        if (KVXCmlHas(l, "QUAT")) {
            Fields f(Inner(l));
            // The rotation in use and the default one start out equal.
            for (int c = 0; c < 4; ++c) m_->rotQuat[c] = m_->defQuat[c] = float(f.Real(size_t(c)));
            m_->hasDefQuat = 1;
        } else if (KVXCmlHas(l, "BOX")) {
            auto cell = std::make_shared<cryst>();
            cell->SetOrigin(1);
            cell->SetBoxshape(2);
            cell->SetSpaceGroup(1);
            size_t gt = l.find('>');
            // The text is taken to the end of the line, closing tag included, unlike with Inner. A
            // tag standing apart therefore shows up as a field of its own, which the test on the
            // seventh field relies on.
            Fields f(gt == std::string::npos ? std::string() : l.substr(gt + 1));
            cell->SetLattice(f.Real(0), f.Real(1), f.Real(2), f.Real(3), f.Real(4), f.Real(5));
            cell->SetLatticeTyp(233);
            // Fields 6 to 11 are optional. When only six numbers are given, a seventh field
            // containing "option" is the closing tag and the setters below are skipped.
            if (f.size() > 6 && !KVXCmlHas(f[6], "option")) {
                cell->SetUMX(f.Real(6));
                cell->SetUMY(f.Real(7));
                cell->SetUMZ(f.Real(8));
                cell->SetOMX(f.Real(9));
                cell->SetOMY(f.Real(10));
                cell->SetOMZ(f.Real(11));
            }
            // Replaces whatever cell the record had. This does not set crystal, so Complete will
            // not touch the angles read here.
            m_->cell = cell;
        }
    }
}

// Reads one row for each zmatline line. Row 1 has just its label, row 2 adds a distance, row 3 an
// angle and row 4 onwards a dihedral, each with its reference atom. References are looked up in
// the record as it stands at that moment, so the atoms they name must have been read before.
void Scanner::ZMatrix()
{
    m_->hasZMatrix = true;
    auto* z = new zmatL;
    while (Next()) {
        std::string l = Line();
        if (KVXCmlHas(l, "</zmatrix>")) break;
        if (!KVXCmlHas(l, "<zmatline>")) continue;
        Fields f(Inner(l));
        auto* line = new _zmat;
        // Rows count from 1, and the row is appended only at the end of the loop, so the first row
        // sees a count of 0 and gets 1.
        line->num = int(z->GetCount()) + 1;
        std::string own = f.size() ? f[0] : std::string();
        size_t k = 0;
        while (k < own.size() && std::isalpha(static_cast<unsigned char>(own[k]))) ++k;
        line->type = Element(own.substr(0, k));
        if (line->num == 1) line->texts[0] = KVXCmlWx(own);
        if (line->num >= 2) {
            // The fields of a row are label, reference, distance, one skipped field, reference,
            // angle, another skipped field, reference, dihedral. That is why the references sit at
            // 1, 4 and 7 and their values one place further on.
            line->refAtom1 = AtomOf(f.size() > 1 ? f[1] : std::string(), false);
            line->dist = f.Real(2);
        }
        if (line->num >= 3) {
            line->refAtom2 = AtomOf(f.size() > 4 ? f[4] : std::string(), line->num == 3);
            line->angle = f.Real(5);
        }
        if (line->num >= 4) {
            line->refAtom3 = AtomOf(f.size() > 7 ? f[7] : std::string(), false);
            line->dihed = f.Real(8);
        }
        z->Append(line);
    }
    m_->zmatList.Append(z);
    // Index of the matrix just appended, not the number of matrices: with one in the list it is 0.
    m_->nZMat = int(m_->zmatList.GetCount()) - 1;
}

// Reads triangles (N = 3) and four-cornered planes (N = 4) with one body. Each line up to the
// closing tag is taken as a face: N atom numbers, a type, in class 4 also a part and three normal
// components, and then the colour if the tag announces one. The faces go to the document's lists,
// not to the record.
template <class Face, int N>
void Scanner::Faces(const char* closing, const char* builtin, Face* (*make)())
{
    // Corners are taken from the step read last, or from step 0 when no molecule element has come
    // yet.
    const int step = o_->stepCount > 0 ? o_->stepCount - 1 : 0;
    while (Next()) {
        std::string l = Line();
        if (KVXCmlHas(l, closing)) break;
        Fields f(Inner(l));
        // Held by a unique_ptr until it is appended, so a face that is dropped for a missing
        // corner is freed.
        std::unique_ptr<Face> face(make());
        face->Set_Part(0);
        face->Set_Type(int(f.Int(N)));
        // First field behind the type. For a triangle the colour starts at field 4; in class 4 the
        // part and the normal take fields 4 to 7 and move it to field 8.
        size_t i = N + 1;
        int part = 0;
        float norm[3] = {0, 0, 0};
        if (cls_ == 4) {
            part = int(f.Int(i));
            for (int c = 0; c < 3; ++c) norm[c] = float(f.Real(i + 1 + size_t(c)));
            i += 4;
        }
        size_t q = l.find('"');
        // The colour fields are read only if the first attribute of a builtin tag begins with
        // "color"; otherwise the surface colour of the preferences is used, if there are any.
        if (KVXCmlHas(l, builtin) && q != std::string::npos && l.compare(q + 1, 5, "color") == 0)
            face->Set_Color(f.Real(i), f.Real(i + 1), f.Real(i + 2));
        else if (o_->prefs)
            face->Set_Color(o_->prefs->Get_SurfaceColor(unsigned(o_->molecule->prefsIndex)));
        kvo_atom* at[N];
        bool all = true;
        veca p[N];
        veca centre(0, 0, 0);
        for (int c = 0; c < N; ++c) {
            at[c] = kxnative::FindAtom(m_, -1, int(f.Int(size_t(c))));
            if (!at[c]) {
                all = false;
                break;
            }
            const veca* r = at[c]->GetPosRef(step);
            p[c] = veca(r->x, r->y, r->z);
            // Builds up the mean of the corners, each adding 1/N of its position. It is complete
            // only when all N atoms were found.
            centre = veca(centre.x + r->x / N, centre.y + r->y / N, centre.z + r->z / N);
        }
        // One missing atom discards the whole face, because p and centre are then only partly
        // filled.
        if (!all) continue;
        if constexpr (N == 3) {
            face->Set_Atoms(at[0], at[1], at[2]);
            help_.Make_Plane(p[0], p[1], p[2], centre, face.get());
            if (cls_ == 4) {
                face->Set_Part(part);
                // Part and normals are set after Make_Plane, so that the values of the file are
                // the ones written last.
                for (int c = 0; c < 3; ++c) face->Set_CNorm(c, norm[c]);
            }
            o_->molecule->triangles->Append(face.release());
        } else {
            face->Set_Atoms(at[0], at[1], at[2], at[3]);
            centre.z += 10.0;
            help_.Make_Plane(p[0], p[1], p[2], p[3], centre, face.get());
            if (cls_ == 4) {
                face->Set_Part(part);
                for (int c = 0; c < 3; ++c) face->Set_CNorm(c, norm[c]);
            }
            o_->molecule->cubePlanes->Append(face.release());
        }
    }
}

// Turns each bond line into a kvo_bond between two atoms found by number and adds it to the
// current step. Colour and radius scale are optional; a line lacking either atom or the type is
// passed over.
void Scanner::Bonds()
{
    while (Next()) {
        std::string l = Line();
        if (KVXCmlHas(l, "</bondlist")) break;
        if (!KVXCmlHas(l, "<bond builtin")) continue;
        Named n = ParseNamed(l);
        auto b = std::make_unique<kvo_bond>();
        b->SetRadScale(1.0);
        const auto* a1 = n.Get("a1");
        const auto* a2 = n.Get("a2");
        const auto* type = n.Get("type");
        if (type && !type->empty()) b->SetType(IntOf((*type)[0]));
        if (const auto* col = n.Get("col"))
            if (col->size() == 3) b->SetColor((*col)[0], (*col)[1], (*col)[2]);  // red, green, blue
        if (const auto* rad = n.Get("rad"))
            if (!rad->empty()) b->SetRadScale((*rad)[0]);
        if (!a1 || !a2 || !type || a1->empty() || a2->empty() || type->empty()) continue;
        kvo_atom* ai = kxnative::FindAtom(m_, -1, IntOf((*a1)[0]));
        kvo_atom* aj = kxnative::FindAtom(m_, -1, IntOf((*a2)[0]));
        // This is the last exit before the bond is handed out. The atoms receive its raw pointer
        // below, so leaving later without the release would free a bond they had been given.
        if (!ai || !aj || !m_->curGStep) continue;
        b->SetAtomi(ai);
        b->SetAtomj(aj);
        b->SetAtomiNr(ai->GetNum());
        b->SetAtomjNr(aj->GetNum());
        kxnative::BondDirection(b.get(), 0);
        ai->Set_Bond(b.get());
        aj->Set_Bond(b.get());
        // The step's list takes the bond over from the unique_ptr.
        m_->curGStep->bonds->Append(b.release());
    }
}

// Reads one geometry step. In the first step each element symbol creates an atom; in later steps
// the symbols are only counted, and the count selects the existing atom that the following lines
// describe.
void Scanner::Molecule()
{
    ++o_->stepCount;
    NewStep();
    const int step = o_->stepCount - 1;
    // Running number of element symbols in this step, starting at 0; it serves both as list index
    // and as the number first given to a new atom.
    int counter = 0;
    int index = -1;
    bool inAtom = false;
    while (Next()) {
        std::string l = Line();
        if (KVXCmlHas(l, "</molecule")) break;
        if (KVXCmlHas(l, "<atom id=")) {
            inAtom = true;
            // Until the new atom's elementType line is seen no atom is selected, so stray lines
            // cannot overwrite the previous one.
            index = -1;
        }
        if (!inAtom) continue;
        // Only the flag changes here: data on the same line as the closing atom tag is still read
        // below.
        if (KVXCmlHas(l, "</atom>")) inAtom = false;
        if (KVXCmlHas(l, "elementType")) {
            // Taken before the symbols are counted, so with several symbols in one element the
            // lines that follow describe the first of them.
            index = counter;
            std::string rest;
            size_t gt = l.find('>');
            rest = gt == std::string::npos ? std::string() : l.substr(gt + 1);
            bool ended = false;
            // The symbol list may run over several lines. It ends at a tag, whether that stands
            // alone or is glued to a symbol, as in "C" directly followed by a closing tag, where
            // the symbol is cut off before the "<". An empty line or one starting with "<" ends it
            // too and is consumed.
            for (;;) {
                Fields f(rest);
                for (size_t i = 0; i < f.size() && !ended; ++i) {
                    std::string sym = f[i];
                    if (sym[0] == '<') {
                        ended = true;
                        break;
                    }
                    size_t lt = sym.find('<');
                    if (lt != std::string::npos) {
                        sym = sym.substr(0, lt);
                        ended = true;
                    }
                    // Later steps must not append, or the atoms would be there twice.
                    if (o_->stepCount == 1) {
                        auto* a = new kvo_atom(Element(sym));
                        a->SetNum(counter);
                        m_->atoms->Append(a);
                    }
                    ++counter;
                }
                if (ended || !Next()) break;
                rest = Line();
                if (rest.empty() || rest[0] == '<') break;
            }
            continue;
        }
        // The index may lie beyond the list when a later step names more atoms than the first one;
        // such lines are ignored.
        kvo_atom* a = index >= 0 ? m_->atoms->Item(size_t(index)) : nullptr;
        if (!a) continue;
        if (KVXCmlHas(l, "coordinate3") && KVXCmlHas(l, "xyz3")) {
            Fields f(Inner(l));
            // The coordinate line resets the charges and magnetic moments of this step, so a
            // charge line only takes effect if it comes after the coordinates of its atom.
            a->SetOccupation(1.0);
            a->SetCharge1(0.0, step);
            a->SetCharge2(0.0, step);
            a->SetMagMom1(0.0, step);
            a->SetMagMom2(0.0, step);
            a->SetPos(f.Real(0), f.Real(1), f.Real(2), step);
        } else if (KVXCmlHas(l, "disopt") && KVXCmlHas(l, "builtin")) {
            // This case has to come before the charge case: a line naming dcharge1 also contains
            // "charge" and would otherwise be read as a charge value.
            Named n = ParseNamed(l);
            if (const auto* v = n.Get("disp"))
                if (!v->empty()) a->SetShow(IntOf((*v)[0]));
            if (const auto* v = n.Get("num"))
                if (!v->empty()) a->SetNum(IntOf((*v)[0]));
            const char* flags[4] = {"draw", "dsym", "dcharge1", "dcharge2"};
            // Each mask is the 16-bit complement of 1 << k, so it clears just the bit that the
            // other branch sets. For dcharge1, k is 2: a value of 1 sets bit 4, and 0 keeps
            // everything but that bit through 0xfffb. A name missing from the line leaves its bit
            // unchanged.
            const int masks[4] = {0xfffe, 0xfffd, 0xfffb, 0xfff7};
            for (int k = 0; k < 4; ++k) {
                const auto* v = n.Get(flags[k]);
                if (!v || v->empty()) continue;
                if ((*v)[0] >= 1)
                    a->SetOrDShow(1 << k, step);
                else
                    a->SetAndDShow(masks[k], step);
            }
        } else if (KVXCmlHas(l, "builtin") && KVXCmlHas(l, "charge")) {
            a->SetCharge1(Fields(Inner(l)).Real(0), step);
            m_->hasCharge1 = true;
            m_->charge1Name = "Builtin Charge";
        } else if (KVXCmlHas(l, "builtin") && KVXCmlHas(l, "disloc")) {
            Fields f(Inner(l));
            a->SetDisPos(f.Real(0), f.Real(1), f.Real(2));
        }
    }
}

// Reads the cell and its independent atoms up to either closing tag. The new cell is put into the
// record at once and filled through the shared pointer as lines arrive; the angles may stay open
// until Complete.
void Scanner::Crystal()
{
    crystal = true;
    auto cell = std::make_shared<cryst>();
    cell->SetOrigin(1);
    cell->SetBoxshape(2);
    m_->cell = cell;
    while (Next()) {
        std::string l = Line();
        if (KVXCmlHas(l, "</crystal>") || KVXCmlHas(l, "</crystaldata>")) break;
        // Marks lines with a tag of their own, so that one whose second keyword is missing is
        // ignored and does not fall through to the plain cell length case. The keyword "buildin"
        // is matched in exactly this spelling.
        bool other = KVXCmlHas(l, "<lattice builtin") || KVXCmlHas(l, "<multiply builtin") || KVXCmlHas(l, "<atomlage buildin");
        if (KVXCmlHas(l, "spacegroup")) {
            std::string text = Inner(l);
            size_t paren = text.rfind('(');
            // Cuts a trailing remark at the last parenthesis: "P 21/c (14)" leaves "P 21/c ". If
            // nothing but blanks remains, the line is skipped and the cell keeps its defaults.
            if (paren != std::string::npos) text = text.substr(0, paren);
            if (Fields(text).size() == 0) continue;
            int origin = 1, axis = 0, choice = -1, uniqueAxis = -1;
            char code[8] = {0};
            // The call also fills origin and axis, which go into the cell; code, choice and
            // uniqueAxis are not used further.
            int group = GetSpcGrpNr(KVXCmlWx(text), &origin, &axis, code, &choice, &uniqueAxis);
            cell->SetSpaceGroup(group);
            cell->SetOrigin(origin);
            cell->SetNaxis(axis);
            // Free cell angles of the group: three for triclinic, one for monoclinic groups.
            int freeAngles = group >= 1 && group <= 2 ? 3 : (group >= 3 && group <= 15 ? 1 : 0);
            // These angles count only if no abcabg lattice line is read. A triclinic group leaves
            // them as they were.
            if (freeAngles == 0) {
                defaultAngles[0] = defaultAngles[1] = defaultAngles[2] = 90;
            } else if (freeAngles == 1) {
                defaultAngles[0] = defaultAngles[1] = 90;
                defaultAngles[2] = 120;
            }
        } else if (KVXCmlHas(l, "<lattice builtin") && KVXCmlHas(l, "abcabg")) {
            Fields f(Inner(l));
            cell->SetLattice(f.Real(0), f.Real(1), f.Real(2), f.Real(3), f.Real(4), f.Real(5));
            latticeAngles = true;
        } else if (KVXCmlHas(l, "<multiply builtin") && KVXCmlHas(l, "uxuyuzoxoyoz")) {
            Fields f(Inner(l));
            cell->SetUOM(f.Real(0), f.Real(1), f.Real(2), f.Real(3), f.Real(4), f.Real(5));
        } else if (KVXCmlHas(l, "<atomlage buildin")) {
            Named n = ParseNamed(l);
            auto* a = new kvo_atom;
            if (const auto* v = n.Get("type"))
                if (!v->empty()) a->SetType(IntOf((*v)[0]));
            if (const auto* v = n.Get("fxfyfz"))
                if (v->size() == 3) a->SetPos((*v)[0], (*v)[1], (*v)[2], o_->stepCount);
            if (const auto* v = n.Get("occ"))
                if (!v->empty()) a->SetOccupation((*v)[0]);
            a->SetCharge1(1.0, o_->stepCount);
            // Independent atoms are kept with the step, apart from the record's atom list, so they
            // do not enter the atom count.
            m_->curGStep->atomLagen->Append(a);
        } else if (!other) {
            Fields f(Inner(l));
            if (KVXCmlHas(l, "title=\"a\"")) cell->SetXLatt(f.Real(0));
            if (KVXCmlHas(l, "title=\"b\"")) cell->SetYLatt(f.Real(1));
            if (KVXCmlHas(l, "title=\"c\"")) cell->SetZLatt(f.Real(2));
        }
    }
}

// Sets the energy of the latest step and the name shown for it. The name belongs to the whole
// record, so the last energy line decides it.
void Scanner::Energy(const std::string& l)
{
    m_->hasEnergy1 = true;
    size_t u = l.find("units=\"");
    if (u != std::string::npos) {
        // The prefix units=" is 7 characters long, so the unit starts at u + 7. With u = 10 and
        // the closing quote at 19 the length is 19 - 10 - 7 = 2, as for "eV". Without a closing
        // quote the rest of the line is taken.
        size_t end = l.find('"', u + 7);
        m_->energy1Name = wxString::Format("Frame Energy in %s", KVXCmlWx(l.substr(u + 7, end == std::string::npos ? std::string::npos : end - u - 7)));
    } else {
        m_->energy1Name = "Frame Energy";
    }
    if (latest_) latest_->energy1 = Fields(Inner(l)).Real(0);
}

void Scanner::Run()
{
    m_->showCell = true;
    // Crystal appends to the current step without a check, so an empty step list gets a step
    // before any line is read.
    if (m_->steps->IsEmpty()) NewStep();
    latest_ = m_->steps->GetLast();
    if (!in_) return;
    // LoadTree has already read through the same reader, so it is rewound and given the buffer
    // again, whose size may have changed in between.
    in_->seekg();
    in_->SetLine(unsigned(o_->lineBuf.size()), o_->lineBuf.data());
    while (Next()) {
        // This copy keeps the opening line while block readers overwrite the buffer, so the tests
        // further down still look at the line that started this round.
        std::string l = Line();
        // A molecule element marked "actual geom" is skipped up to its closing tag and does not
        // count as a step.
        if (KVXCmlHas(l, "<molecule") && KVXCmlHas(l, "actual geom")) {
            while (Next())
                if (KVXCmlHas(Line(), "</molecule")) break;
            continue;
        }
        if (KVXCmlHas(l, "datatype")) m_->dataKind = int(matoi(KVXCmlWx(Inner(l))));
        if (KVXCmlHas(l, "display")) Display();
        if (KVXCmlHas(l, "<zmatrix")) ZMatrix();
        if (KVXCmlHas(l, "<trianglelist"))
            Faces<kvo_triangles, 3>("</trianglelist", "<triangle builtin", [] { return new kvo_triangles; });
        if (KVXCmlHas(l, "<cubeplanelist"))
            Faces<kvo_cubeplanes, 4>("</cubeplanelist", "<cubeplane builtin", [] { return new kvo_cubeplanes; });
        if (KVXCmlHas(l, "<bondlist"))
            Bonds();
        else if (KVXCmlHas(l, "<molecule") && !KVXCmlHas(l, "actual geom"))
            Molecule();
        else if (KVXCmlHas(l, "<crystal>") || KVXCmlHas(l, "<crystaldata>"))
            Crystal();
        else if (KVXCmlHas(l, " title=\"FRAME_ENERGY"))
            Energy(l);
    }
}

}  // namespace

// Reads the whole file during construction. A null record or document leaves the object set up but
// reads nothing; the two lists are made before any reader runs, because the readers use them
// without a check.
KVXCml::KVXCml(mol* rec, KorvixMolecule* doc, int mode) : import_func(rec), molecule(doc), record(rec), prefs(nullptr)
{
    (void)mode;
    lineBuf[0] = '\0';
    stepCount = 0;
    kxCore* core = doc ? doc->frame : nullptr;
    if (core && core->atomPrefs) prefs = core->atomPrefs->prefsData.get();
    if (!rec || !doc) return;
    if (!rec->atoms) rec->atoms = std::make_shared<atomL>();
    if (!rec->steps) rec->steps = std::make_unique<gstepL>();

    wxString path = rec->fileName ? rec->fileName->GetFullPath() : wxString();
    int major = 0, minor = 0, patch = 0;
    {
        // Silences the log messages wxWidgets would give for text that does not parse; the user
        // gets the one message below.
        wxLogNull quiet;
        wxXmlDocument xml;
        if (LoadTree(xml) && xml.GetRoot()) {
            for (wxXmlNode* n = xml.GetRoot()->GetChildren(); n; n = n->GetNext()) {
                if (n->GetType() != wxXML_ELEMENT_NODE || n->GetName() != "info") continue;
                wxString v = n->GetNodeContent();
                // Drops the first two words of the info text and splits the rest at the dots:
                // "1.7.3" behind them gives 1, 7 and 3, which is class 5.
                v = v.AfterFirst(' ').AfterFirst(' ');
                major = int(matoi(v.BeforeFirst('.')));
                minor = int(matoi(v.AfterFirst('.').BeforeFirst('.')));
                patch = int(matoi(v.AfterFirst('.').AfterFirst('.')));
                break;
            }
        } else {
            kxGetUi().Message("Could not open File " + path + ".Aborting.");
        }
    }
    int cls = VersionClass(major, minor, patch);
    bool crystal = false, latticeAngles = false;
    double angles[3] = {90, 90, 90};
    if (cls == 0) {
        kxGetUi().Message("Cannot identify the KVX-CML version. Sorry.");
    } else if (cls == 5) {
        Read_XML(rec, doc, 5);
    } else if (doc->inFile) {
        Scanner s(this, cls);
        s.Run();
        // The scanner ends with this block, so what Complete needs is copied out of it.
        crystal = s.crystal;
        latticeAngles = s.latticeAngles;
        for (int i = 0; i < 3; ++i) angles[i] = s.defaultAngles[i];
    }
    Complete(crystal, latticeAngles, angles);
}

// Parses the file into xml, from the document's reader if there is one and otherwise from disk. It
// is called once for the version and again by Read_XML, so it rewinds before and after reading.
bool KVXCml::LoadTree(wxXmlDocument& xml)
{
    block_file* in = molecule ? molecule->inFile.get() : nullptr;
    if (!in) {
        const wxString path = record && record->fileName ? record->fileName->GetFullPath() : wxString();
        return !path.empty() && wxFileName::FileExists(path) && xml.Load(path, "UTF-8");
    }
    in->seekg();
    in->SetLine(unsigned(lineBuf.size()), lineBuf.data());
    std::string text;
    while (in->getline()) {
        kxWholeLine(*in, lineBuf);
        text += in->CurrentLineText().utf8_string();
        text += '\n';
    }
    // The damage tests below come after the loop, when all the lines have been through the reader.
    in->seekg();
    // Binary bytes behind the text (a killed job's zeros, bytes written over the file) took the end
    // of the one document the tree is: nothing of it is read.
    if (in->DamageKind() == block_file::Damage::Binary || in->DamageKind() == block_file::Damage::Zeros) return false;
    // A control byte is no character of an XML text: a line it spoils is damage there, which the
    // opening answers by reading again the text before that line. Read so, the steps whose
    // elements are whole are the file's (the element the damage stands in is left out, and the
    // tree closed after them).
    if (in->StrayLine() != 0) text = kxWithoutControlBytes(text);
    if (in->DamageKind() == block_file::Damage::Stray) {
        const size_t last = text.rfind("</positions>");
        if (last == std::string::npos || text.find("<modeling") == std::string::npos) return false;
        // Keeps the text up to and including the last closing positions tag; the appended closing
        // tag balances the root again. With a break in the third step, the first two remain.
        text.erase(last + std::strlen("</positions>"));
        text += "\n</modeling>\n";
    }
    // The stream reads directly from the string's memory, so text must stay alive and unchanged
    // until the load is done.
    wxMemoryInputStream stream(text.data(), text.size());
    return xml.Load(stream, "UTF-8");
}

// The class changes with these versions: 1.2.5 gives 1, 1.2.6 gives 2, 1.6.0 still 2, 1.6.1 gives
// 3, 1.7.2 gives 4 and 1.7.3 gives 5. Classes 1 to 3 take the same path through Scanner.
int KVXCml::VersionClass(int major, int minor, int patch)
{
    if (major >= 2) return 0;
    if (minor <= 2) return patch <= 5 ? 1 : 2;
    if (minor <= 5) return 2;
    if (minor == 6) return patch <= 0 ? 2 : 3;
    return patch <= 2 ? 4 : 5;
}

// Walks the root's children in file order. Within a positions element that order matters: the
// field elements define the columns, varray rows are read by those columns and create the step,
// and marray and lattice add to what is there by then.
void KVXCml::Read_XML(mol* rec, KorvixMolecule* doc, int versionClass)
{
    (void)versionClass;
    wxString path = rec->fileName ? rec->fileName->GetFullPath() : wxString();
    wxLogNull quiet;
    wxXmlDocument xml;
    if (!LoadTree(xml) || !xml.GetRoot()) {
        kxGetUi().Message("Could not open File " + path + ". Aborting.");
        return;
    }
    molhelp help(doc->frame);
    kvo_bond arrow;
    // The order must match names below, since the index of a matching name is used directly as the
    // column kind. UNKNOWN stands behind the ten names.
    enum { SYMBOL, CARTESIAN, SHOW, BDSHOW, NUM, DSHOW, CHARGE1, CHARGE2, MAGMOM1, MAGMOM2, UNKNOWN };
    static const char* names[10] = {"symbol", "cartesian", "show",    "bdshow",  "num",
                                    "dshow",  "charge1",   "charge2", "magmom1", "magmom2"};
    for (wxXmlNode* n = xml.GetRoot()->GetChildren(); n; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE) continue;
        if (n->GetName() == "atominfo") {
            for (wxXmlNode* c = n->GetChildren(); c; c = c->GetNext())
                if (c->GetName() == "datatype") rec->dataKind = int(matoi(c->GetNodeContent()));
            continue;
        }
        if (n->GetName() != "positions") continue;
        ++stepCount;
        const int step = stepCount - 1;
        // Starts empty for each positions element, so every step has to name its columns itself.
        std::vector<int> columns;
        bool madeStep = false;
        for (wxXmlNode* c = n->GetChildren(); c; c = c->GetNext()) {
            if (c->GetType() != wxXML_ELEMENT_NODE) continue;
            if (c->GetName() == "field") {
                wxString name = c->GetNodeContent().Strip(wxString::both);
                int col = UNKNOWN;
                for (int k = 0; k < 10; ++k)
                    if (name == names[k]) col = k;
                if (col == CHARGE1 && c->HasAttribute("name")) rec->charge1Name = c->GetAttribute("name");
                if (col == CHARGE2 && c->HasAttribute("name")) rec->charge2Name = c->GetAttribute("name");
                // Unknown names are stored too, so that their token is stepped over and the
                // columns behind stay in place.
                columns.push_back(col);
            } else if (c->GetName() == "varray") {
                size_t row = 0;
                for (wxXmlNode* v = c->GetChildren(); v; v = v->GetNext()) {
                    if (v->GetType() != wxXML_ELEMENT_NODE || v->GetName() != "v") continue;
                    kvo_atom* a = nullptr;
                    std::unique_ptr<kvo_atom> fresh;
                    if (stepCount == 1) {
                        fresh = std::make_unique<kvo_atom>();
                        a = fresh.get();
                    } else {
                        // Later steps write into the atom with the same row index. A row beyond
                        // the list is skipped, while row still counts on so the following rows
                        // keep their place.
                        a = rec->atoms->Item(row);
                    }
                    ++row;
                    if (!a) continue;
                    Fields f(std::string(v->GetNodeContent().utf8_str()));
                    size_t t = 0;
                    // One token per column, except cartesian, which takes three. With the columns
                    // symbol, cartesian, num and the row "C 0 0 1.2 5", t goes 0, 1, 4, and num
                    // reads 5. A short row ends the loop and leaves the remaining values unset.
                    for (int col : columns) {
                        if (t >= f.size()) break;
                        switch (col) {
                        case SYMBOL:
                            a->SetType(prefs ? prefs->ident_atom(KVXCmlWx(f[t]), unsigned(doc->prefsIndex)) : -1);
                            break;
                        case CARTESIAN:
                            a->SetPos(f.Real(t), f.Real(t + 1), f.Real(t + 2), step);
                            t += 2;
                            break;
                        case SHOW: a->SetShow(int(f.Int(t))); break;
                        case BDSHOW:
                        case DSHOW: a->SetOrDShow(int(f.Int(t)), step); break;
                        case NUM: a->SetNum(int(f.Int(t))); break;
                        case CHARGE1: a->SetCharge1(f.Real(t), step); rec->hasCharge1 = true; break;
                        case CHARGE2: a->SetCharge2(f.Real(t), step); rec->hasCharge2 = true; break;
                        case MAGMOM1: a->SetMagMom1(f.Real(t), step); rec->hasMagMom1 = true; break;
                        case MAGMOM2: a->SetMagMom2(f.Real(t), step); rec->hasMagMom2 = true; break;
                        default: break;
                        }
                        ++t;
                    }
                    // A new atom joins the list only after its row has been read, which keeps list
                    // index and row number equal in the first step.
                    if (fresh) rec->atoms->Append(fresh.release());
                }
                auto* s = new _gstep;
                help.Init_GStep(s, nullptr);
                rec->steps->Append(s);
                rec->curGStep = s;
                madeStep = true;
            } else if (c->GetName() == "marray") {
                for (wxXmlNode* v = c->GetChildren(); v; v = v->GetNext()) {
                    if (v->GetType() != wxXML_ELEMENT_NODE || v->GetName() != "v") continue;
                    Fields f(std::string(v->GetNodeContent().utf8_str()));
                    kvo_atom* a = f.size() ? rec->atoms->Item(size_t(f.Int(0))) : nullptr;
                    if (!a || f.Int(0) < 0) continue;
                    double dx = f.Real(1), dy = f.Real(2), dz = f.Real(3);
                    // One arrow object serves for all rows; the values set here are written anew
                    // each time, so none carries over from the row before.
                    arrow.SetDX(dx);
                    arrow.SetDY(dy);
                    arrow.SetDZ(dz);
                    double length = std::sqrt(dx * dx + dy * dy + dz * dz);
                    arrow.SetScale(length);
                    // Direction as angles in degrees: alpha is measured from the z axis, beta in
                    // the xy plane from the x axis. acos yields only 0 to 180, so a negative dy
                    // flips the sign of beta. The vector (1, -1, 0) gives alpha 90 and beta -45.
                    // The guards avoid a division by zero for a null vector and for one along z.
                    arrow.SetAlpha(length > 0 ? std::acos(dz / length) * kxRadToDeg : 0.0);
                    double xy = std::sqrt(dx * dx + dy * dy);
                    double beta = xy > 0 ? std::acos(dx / xy) * kxRadToDeg : 0.0;
                    arrow.SetBeta(dy < 0 ? -beta : beta);
                    arrow.SetType(BOND_MAGMOM_ARROW);
                    // An atom without arrows in earlier steps gets this one appended, not put first.
                    int pos = step <= a->GetArrowSize() ? step : -1;
                    a->SetArrow(arrow, pos);
                }
            } else if (c->GetName() == "lattice") {
                // Without a step made by this positions element, curGStep would still be that of
                // an earlier one, and its cell would be overwritten.
                if (!madeStep || !rec->curGStep) continue;
                auto cell = std::make_shared<cryst>();
                cell->SetBoxshape(2);
                for (wxXmlNode* l = c->GetChildren(); l; l = l->GetNext()) {
                    Fields f(std::string(l->GetNodeContent().utf8_str()));
                    if (l->GetName() == "abc") {
                        cell->SetXLatt(f.Real(0));
                        cell->SetYLatt(f.Real(1));
                        cell->SetZLatt(f.Real(2));
                    } else if (l->GetName() == "angle") {
                        cell->SetAlpha(f.Real(0));
                        cell->SetBeta(f.Real(1));
                        cell->SetGamma(f.Real(2));
                    } else if (l->GetName() == "spacegroup") {
                        cell->SetSpaceGroup(int(f.Int(0)));
                    } else if (l->GetName() == "origin") {
                        cell->SetOrigin(int(f.Int(0)));
                    } else if (l->GetName() == "axis") {
                        cell->SetNaxis(int(f.Int(0)));
                    }
                }
                // Step and record share one cell object. Each step keeps its own, while the record
                // ends up with the last.
                rec->curGStep->cell = cell;
                rec->cell = cell;
            }
        }
    }
    rec->fileType = FMT_NATIVE_XML;
}

// Finishes the record after either path: open cell angles, file type, info text and step totals.
void KVXCml::Complete(bool crystal, bool latticeAngles, const double defaultAngles[3])
{
    mol* m = record;
    if (!m) return;
    bool hasAtoms = m->atoms && !m->atoms->IsEmpty();
    // Only the line reader reports a crystal. The angles must be in place before Generate_RotMat
    // is given the cell.
    if (crystal && m->cell) {
        if (!latticeAngles) {
            m->cell->SetAlpha(defaultAngles[0]);
            m->cell->SetBeta(defaultAngles[1]);
            m->cell->SetGamma(defaultAngles[2]);
        }
        molhelp help(molecule ? molecule->frame : nullptr);
        help.Generate_RotMat(m->cell.get());
    }
    if (hasAtoms) m->fileType = FMT_NATIVE_XML;
    m->info += wxString::Format("%d Atoms found\n", m->atoms ? int(m->atoms->GetCount()) : 0);
    // The count of steps read, which is also the number of the last step counted from 1; it is 0
    // if none was read.
    m->curStep = stepCount;
    if (stepCount > 1) {
        m->info += wxString::Format("%d Steps found\n", m->curStep);
        m->hasTrajectory = true;
    }
}
