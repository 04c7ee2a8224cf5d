// The program's own text structure file: what the writer puts down the reader takes back, so that
// writing, reading and writing again gives the same text; the save command's questions; and the
// reader on older and broken files.
#include "native/Internal.h"
#include "native/SaveMol.h"

#include "model/FileType.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/block_file.h"
#include "preferences/AtomPrefs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/tokenzr.h>

#include <memory>
#include <string>

namespace {

// Decimal-separator flags as start-up sets them for the locale the suite runs under.
struct NativeTextDecimalProbe {
    // The initialisers copy the three global flags before the body changes them, so the destructor
    // can put back the values found here. Tests that run later in the same process then see the
    // flags as they were.
    NativeTextDecimalProbe() : coma(need_coma_replace), point(need_point_replace), output(need_output_coma_replace)
    {
        // Both flags are cleared first, so a value left by earlier code can't survive the probe.
        SetNeedComaReplace(false);
        SetNeedPointReplace(false);
        ProbeDecimalSeparator();
    }
    ~NativeTextDecimalProbe()
    {
        SetNeedComaReplace(coma);
        SetNeedPointReplace(point);
        SetNeedOutputComaReplace(output);
    }
    bool coma, point, output;
};

// A bare main window with the built-in element table.
struct NativeTextCore {
    // Members are built in this order and destroyed in reverse. The flags are therefore probed
    // before the core exists and restored last, and the temporary folder outlives the core whose
    // preferences path points into it.
    NativeTextDecimalProbe probe;
    TempDir dir;
    kxCore core;
    kxScopedRecorder rec;
    NativeTextCore()
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 1, -1);
        // Drops whatever was recorded while the core and its preferences were set up, so that a
        // test that expects no messages, or takes the last one, sees just those from its own
        // calls.
        rec.ui.Clear();
    }
};

// A document with one record.
struct NativeTextDoc {
    // The record is set up through the document and entered in its list before a test fills it.
    // The member m is a shortcut to that record; this struct never deletes it.
    explicit NativeTextDoc(kxCore* core) : doc(core)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
    }
    KorvixMolecule doc;
    mol* m;
};

// Empty lines inside the text are kept because they count as lines for the reader. The line feed
// that ends the text yields one extra empty token, which is dropped: "a\n\nb\n" gives "a", "" and
// "b". No more than one is removed, so a blank last line survives.
wxArrayString NativeTextLines(const wxString& text)
{
    wxArrayString lines = wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    if (!lines.IsEmpty() && lines.Last().empty()) lines.RemoveAt(lines.GetCount() - 1);
    return lines;
}

// Reads `text` through a memory line reader into a fresh document.
std::unique_ptr<NativeTextDoc> ReadBack(kxCore* core, const wxString& text)
{
    // The result lives on the heap, so the addresses of the document and record handed to the
    // reader stay the same when the pointer is returned. The core must outlive it.
    auto d = std::make_unique<NativeTextDoc>(core);
    // The line source has to be in place before the next statement: the reader is given no text of
    // its own and does its work while it is constructed, so callers can look at the record
    // straight away.
    d->doc.inFile = std::make_unique<block_file>(NativeTextLines(text));
    d->m->importer = std::make_unique<interna>(d->m, &d->doc, 0);
    return d;
}

// Each further step moves the atom by 0.25 in x and -0.125 in y, so the steps can be told apart.
// An atom placed at x = 0.5 stands at 1.0 in step 2. Both shifts are exact in binary, which lets
// the tests compare without rounding trouble.
kvo_atom* NativeTextAddAtom(mol* m, int type, int num, double x, double y, double z, int steps = 1)
{
    auto* a = new kvo_atom(type);
    a->SetNum(num);
    for (int s = 0; s < steps; ++s) {
        a->SetPos(x + 0.25 * s, y - 0.125 * s, z, s);
        a->SetDShow(DSHOW_DEFAULTS, s, false);
    }
    m->atoms->Append(a);
    return a;
}

// Every new step becomes the current one, so the last of the n is current at the end, and curStep
// holds its number counted from 1. Call this before AddBond or anything else that goes through
// curGStep.
void AddSteps(mol* m, int n)
{
    molhelp help(nullptr);
    for (int i = 0; i < n; ++i) {
        auto* s = new _gstep;
        help.Init_GStep(s, nullptr);
        m->steps->Append(s);
        m->curGStep = s;
    }
    m->curStep = n;
}

// The bond goes into the current step only, which after AddSteps(m, 3) is the third. It is
// returned so that the caller can add a colour or a radius scale in the same statement.
kvo_bond* AddBond(mol* m, kvo_atom* a, kvo_atom* b, int type)
{
    auto* bond = new kvo_bond;
    bond->SetAtomi(a);
    bond->SetAtomj(b);
    bond->SetType(type);
    bond->SetDynamic(true);
    m->curGStep->bonds->Append(bond);
    return bond;
}

void SetQuat(mol* m)
{
    // The four values are exact in float and in four decimals, so they come back unchanged from
    // the text. Their squares add up to about 0.988, not 1, so a reader that normalised them would
    // fail the comparison.
    const float q[4] = {0.5f, -0.25f, 0.125f, 0.8125f};
    for (int i = 0; i < 4; ++i) m->rotQuat[i] = q[i];
}

void AddText(mol* m, const char* text, double x, double y, int size)
{
    auto* t = new _text;
    t->text = text;
    t->pos = veca(x, y, 0);
    t->size = size;
    m->texts.Append(t);
}

// A molecule with charges, arrows, displacements, own colours, radii, labels, bonds, a
// Z-matrix, texts and two vibration modes.
void FillMolecule(NativeTextDoc& d)
{
    mol* m = d.m;
    m->dataKind = DATA_MOLECULE;
    AddSteps(m, 1);
    m->hasCharge1 = m->hasCharge2 = true;
    // The comma and the blank check that a name is read as a whole. Names and texts in these fill
    // functions must not contain a zero followed by a comma, because the round trip test searches
    // the whole text for that pair to find decimal commas.
    m->charge1Name = "Mulliken, net";
    m->charge2Name = "Loewdin";
    kvo_atom* c = NativeTextAddAtom(m, 6, 1, 0.0, 0.0, 0.0);
    kvo_atom* o = NativeTextAddAtom(m, 8, 2, 1.21, 0.0, 0.0);
    kvo_atom* h1 = NativeTextAddAtom(m, 1, 3, -0.55, 0.94, 0.0);
    kvo_atom* h2 = NativeTextAddAtom(m, 1, 4, -0.55, -0.94, 0.0);
    c->SetCharge1(0.25, 0);
    c->SetCharge2(-0.5, 0);
    o->SetCharge1(-0.25, 0);
    h1->SetCharge2(0.75, 0);  // charge 2 only: must come back as charge 2
    for (kvo_atom* a : *m->atoms) a->SetDShow(DSHOW_DEFAULTS, 0, false);
    // Every component, angle and the scale gets its own value, so two fields swapped between
    // writer and reader would change the second text.
    kvo_bond arrow;
    arrow.SetDX(0.1);
    arrow.SetDY(0.2);
    arrow.SetDZ(-0.3);
    arrow.SetAlpha(45.0);
    arrow.SetBeta(-30.0);
    arrow.SetScale(1.5);
    o->SetArrow(arrow, 0);
    h1->SetDisPos(0.01, -0.02, 0.03);
    c->SetColor(1.0, 0.5, 0.0);
    c->SetRadius(0.7);
    c->SetLabel("carbon one");
    h2->SetShow(DISPLAY_SPACEFILL);
    // Three different channel values make a swapped order of red, green and blue visible when the
    // bond is read back.
    AddBond(m, c, o, 4)->SetColor(0.25, 0.5, 0.75);
    AddBond(m, c, h1, 1)->SetRadScale(0.5);
    AddBond(m, c, h2, 1);
    auto* z = new zmatL;
    // Rows name their reference atoms by pointer, so the same atoms must already be in the
    // molecule. A null reference goes with a zero value.
    auto line = [&](int type, int num, kvo_atom* r1, double d1, kvo_atom* r2, double a, kvo_atom* r3, double dh) {
        auto* l = new _zmat;
        l->type = type;
        l->num = num;
        l->refAtom1 = r1;
        l->dist = d1;
        l->refAtom2 = r2;
        l->angle = a;
        l->refAtom3 = r3;
        l->dihed = dh;
        // Each row after the first sets a single flag, and not in index order: row 2 sets flag 0,
        // row 3 flag 2 and row 4 flag 1. A reader that mixed up the positions would be noticed.
        l->vary[0] = num == 2;
        l->vary[2] = num == 3;
        l->vary[1] = num == 4;
        z->Append(l);
    };
    // The rows grow as a Z-matrix does: the first has no reference, the second a distance, the
    // third an angle as well, and the fourth also a dihedral.
    line(6, 1, nullptr, 0, nullptr, 0, nullptr, 0);
    line(8, 2, c, 1.21, nullptr, 0, nullptr, 0);
    line(1, 3, c, 1.09, o, 121.5, nullptr, 0);
    line(1, 4, c, 1.09, o, 121.5, h1, 180.0);
    m->zmatList.Append(z);
    m->nZMat = -1;  // no current Z-matrix: the first becomes current
    m->hasZMatrix = true;
    AddText(m, "formaldehyde, 1 2", 0.125, -0.5, 12);
    SetQuat(m);
    m->hasVibrations = true;
    m->nVib = 2;
    auto* set = new _freq_set;
    for (int k = 1; k <= 2; ++k) {
        auto* mode = new _freqinfo;
        mode->num = k;
        mode->label = k == 1 ? "A1" : "B2";
        // The modes get 1200.5 and 2401.0.
        mode->freq = 1200.5 * k;
        // One displacement for each of the four atoms, in atom order. The values depend on both
        // atom and mode: the last atom in mode 2 gets (0.3, -0.1, 0.003).
        for (int i = 0; i < 4; ++i) mode->disp.Append(new veca(0.1 * i, -0.05 * k, 0.001 * i));
        set->modes.Append(mode);
    }
    m->freqSets.Append(set);
}

// A crystal with a cell and symmetry-independent atoms that carry occupancies and labels.
void FillCrystal(NativeTextDoc& d)
{
    mol* m = d.m;
    m->dataKind = DATA_CRYSTAL;
    AddSteps(m, 1);
    NativeTextAddAtom(m, 11, 1, 0.0, 0.0, 0.0);
    NativeTextAddAtom(m, 17, 2, 2.82, 2.82, 2.82);
    m->cell = std::make_shared<cryst>();
    m->cell->SetSpaceGroup(225);
    m->cell->SetLattice(5.64, 5.64, 5.64, 90, 90, 90);
    // The negative third value makes the order of the six numbers visible; they appear in this
    // order in the cell line that the crystal test looks for.
    m->cell->SetUOM(0, 0, -1, 2, 2, 1);
    m->cell->SetOrigin(2);
    m->cell->SetNaxis(0);
    // Puts an atom on the diagonal of the cell, with all three coordinates equal, into the current
    // step's own list and not into the molecule's atoms. A null label leaves the atom without one,
    // so both forms of the line are written.
    auto lage = [&](int type, double x, double occ, const char* label) {
        auto* a = new kvo_atom(type);
        a->SetPos(x, x, x, 0);
        a->SetOccupation(occ);
        a->SetCharge1(0.9, 0);  // not the fifth value: the occupation is
        if (label) a->SetLabel(label);
        m->curGStep->atomLagen->Append(a);
    };
    lage(11, 0.0, 0.75, "Na1 site");
    lage(17, 0.5, 1.0, nullptr);
    SetQuat(m);
}

// A trajectory of three steps in a box given by its vectors, with per-step charges, an arrow and
// a text.
void FillTrajectory(NativeTextDoc& d)
{
    mol* m = d.m;
    m->dataKind = DATA_BOX;
    AddSteps(m, 3);
    m->hasCharge1 = true;
    m->charge1Name = "Bader";
    kvo_atom* a = NativeTextAddAtom(m, 14, 1, 0.5, 0.5, 0.5, 3);
    kvo_atom* b = NativeTextAddAtom(m, 8, 2, 1.5, 0.5, 0.5, 3);
    NativeTextAddAtom(m, 8, 3, 0.5, 1.5, 0.5, 3);
    for (int s = 0; s < 3; ++s) {
        // Charges are 1.5, 1.75 and 2.0 over the steps, so a charge read into the wrong step
        // shows. The third atom gets none.
        a->SetCharge1(1.5 + 0.25 * s, s);
        b->SetCharge1(-0.75, s);
    }
    for (kvo_atom* x : *m->atoms)
        for (int s = 0; s < 3; ++s) x->SetDShow(DSHOW_DEFAULTS, s, false);
    kvo_bond arrow;
    arrow.SetDX(0.5);
    arrow.SetScale(0.5);
    arrow.SetAlpha(90);
    b->SetArrow(arrow, 0);
    m->cell = std::make_shared<cryst>();
    m->cell->SetLattice(5, 6, 7, 90, 90, 90);
    m->cell->SetBoxshape(1);
    m->cell->SetUOM(0, 0, 0, 2, 2, 1);
    // The rows are (5, 0, 0), (0, 6, 0) and (0.5, 0, 7). The single value off the diagonal shows
    // whether rows and columns were exchanged.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m->cell->boxVec[r][c] = (r == c) ? 5.0L + r : (r == 2 && c == 0 ? 0.5L : 0.0L);
    AddBond(m, a, b, 1);
    AddText(m, "step text", 0.25, 0.75, 10);
    SetQuat(m);
}

// A structure with the document's triangles and four-cornered planes, a symmetry plane and an
// arrow.
void FillMarkers(NativeTextDoc& d)
{
    mol* m = d.m;
    m->dataKind = DATA_MOLECULE | DATA_PROPERTY;
    AddSteps(m, 1);
    kvo_atom* p[5];
    // The first three points and the last are the corners of a square with one corner lifted by
    // 0.25; the fourth lies above the origin.
    const double xyz[5][3] = {{0, 0, 0}, {1.5, 0, 0}, {0, 1.5, 0}, {0, 0, 1.5}, {1.5, 1.5, 0.25}};
    for (int i = 0; i < 5; ++i) p[i] = NativeTextAddAtom(m, 26, i + 1, xyz[i][0], xyz[i][1], xyz[i][2]);
    kvo_bond arrow;
    arrow.SetDX(-0.5);
    arrow.SetDY(0.25);
    arrow.SetScale(2.0);
    p[3]->SetArrow(arrow, 0);
    molhelp help(nullptr);
    auto* t = new kvo_triangles;
    t->Set_Atoms(p[0], p[1], p[2]);
    // The point after the corners is their mean: (0, 0, 0), (1.5, 0, 0) and (0, 1.5, 0) give (0.5,
    // 0.5, 0).
    help.Make_Plane(*p[0]->GetPosRef(0), *p[1]->GetPosRef(0), *p[2]->GetPosRef(0), veca(0.5, 0.5, 0), t);
    t->Set_Type(2);
    t->Set_Part(3);
    t->Set_Color(0.2, 0.4, 0.6);
    t->Set_Opac(0.25);
    d.doc.triangles->Append(t);
    // Type, part and opacity are left as constructed here, so the file also holds a triangle with
    // default settings.
    auto* t2 = new kvo_triangles;
    t2->Set_Atoms(p[1], p[2], p[3]);
    help.Make_Plane(*p[1]->GetPosRef(0), *p[2]->GetPosRef(0), *p[3]->GetPosRef(0), veca(0.5, 0.5, 0.5), t2);
    t2->Set_Color(1, 1, 0);
    d.doc.triangles->Append(t2);
    auto* q = new kvo_cubeplanes;
    // The corners run around the edge, which is why the fifth atom comes third. The mean height in
    // the call below is 0.25 / 4 = 0.0625.
    q->Set_Atoms(p[0], p[1], p[4], p[2]);
    help.Make_Plane(*p[0]->GetPosRef(0), *p[1]->GetPosRef(0), *p[4]->GetPosRef(0), *p[2]->GetPosRef(0),
                    veca(0.75, 0.75, 0.0625), q);
    q->Set_Type(1);
    q->Set_Color(0.5, 0.5, 0.5);
    q->Set_Opac(0.5);
    d.doc.cubePlanes->Append(q);
    // This plane belongs to the record, not to the document, and has no atoms: its corners are
    // given as plain coordinates.
    auto* plane = new kvo_triangles;
    help.Make_Plane(veca(0, 0, 1), veca(2, 0, 1), veca(0, 2, 1), veca(0.5, 0.5, 1), plane);
    plane->Set_Color(0, 0.5, 1);
    m->spezialTriangles->Append(plane);
    AddBond(m, p[0], p[1], 1);
    SetQuat(m);
}

struct RoundTripCase {
    // Becomes part of the test's name, so googletest needs it unique and made of letters, digits
    // and underscores.
    const char* name;
    void (*fill)(NativeTextDoc&);
};

class NativeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(NativeRoundTrip, WriteReadWriteGivesTheSameText)
{
    NativeTextCore c;
    NativeTextDoc d(&c.core);
    GetParam().fill(d);
    // The last argument asks for all atoms, hidden ones included.
    wxString first = kxNativeText(&d.doc, d.m, true);
    auto back = ReadBack(&c.core, first);
    EXPECT_TRUE(back->m->importer->IsValid());
    EXPECT_EQ(back->m->fileType, FMT_NATIVE);
    EXPECT_EQ(back->m->dataKind, d.m->dataKind);
    // Comparing two texts covers everything that is written without a check for each field. It
    // can't see a value that the writer leaves out both times, so the tests below look at the
    // values themselves.
    wxString second = kxNativeText(&back->doc, back->m, true);
    EXPECT_EQ(std::string(second.utf8_str()), std::string(first.utf8_str()));
    // Numbers carry decimal points whatever the locale.
    EXPECT_EQ(first.Find("0,"), wxNOT_FOUND) << first;
    EXPECT_TRUE(c.rec.ui.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Structures, NativeRoundTrip,
                         ::testing::Values(RoundTripCase{"molecule", FillMolecule},
                                           RoundTripCase{"crystal", FillCrystal},
                                           RoundTripCase{"trajectory", FillTrajectory},
                                           RoundTripCase{"markers", FillMarkers}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NativeText, MoleculeComesBackWithItsValues)
{
    NativeTextCore c;
    NativeTextDoc d(&c.core);
    FillMolecule(d);
    auto back = ReadBack(&c.core, kxNativeText(&d.doc, d.m, true));
    mol* m = back->m;
    ASSERT_EQ(m->atoms->GetCount(), 4u);
    kvo_atom* carbon = m->atoms->Item(0);
    kvo_atom* h1 = m->atoms->Item(2);
    EXPECT_EQ(carbon->GetType(), 6);
    EXPECT_DOUBLE_EQ(carbon->GetCharge1(0), 0.25);
    EXPECT_DOUBLE_EQ(carbon->GetCharge2(0), -0.5);
    // This atom was given the second charge only, so its first must stay zero and not take over
    // the 0.75.
    EXPECT_DOUBLE_EQ(h1->GetCharge1(0), 0.0);
    EXPECT_DOUBLE_EQ(h1->GetCharge2(0), 0.75);
    EXPECT_EQ(*carbon->GetLabel(), "carbon one");
    EXPECT_DOUBLE_EQ(carbon->GetRadius(), 0.7);
    EXPECT_DOUBLE_EQ(carbon->GetColor()->g, 0.5);
    EXPECT_DOUBLE_EQ(h1->GetDisPos()->y, -0.02);
    EXPECT_EQ(m->atoms->Item(1)->GetArrowSize(), 1);
    EXPECT_EQ(m->charge1Name, "Mulliken, net");
    // Bond colours in the order written: red, green, blue.
    ASSERT_EQ(m->curGStep->bonds->GetCount(), 3u);
    const rgbcolor* bc = m->curGStep->bonds->Item(0)->GetColor();
    ASSERT_TRUE(bc);
    EXPECT_DOUBLE_EQ(bc->r, 0.25);
    EXPECT_DOUBLE_EQ(bc->g, 0.5);
    EXPECT_DOUBLE_EQ(bc->b, 0.75);
    // FillMolecule sets no such value: 1.21 is the distance from the carbon at the origin to the
    // oxygen at x = 1.21.
    EXPECT_DOUBLE_EQ(m->curGStep->bonds->Item(0)->GetScale(), 1.21);
    // The Z-matrix and the orientation written after it both come back.
    ASSERT_EQ(m->zmatList.GetCount(), 1u);
    // The source had -1, no current matrix; after reading, the only one is current.
    EXPECT_EQ(m->nZMat, 0);
    zmatL* z = m->zmatList.Item(0);
    ASSERT_EQ(z->GetCount(), 4u);
    // The reference must point to the atom of the record just read, not to that of the source.
    EXPECT_EQ(z->Item(3)->refAtom3, h1);
    EXPECT_DOUBLE_EQ(z->Item(2)->angle, 121.5);
    EXPECT_TRUE(z->Item(2)->vary[2]);
    EXPECT_EQ(m->hasDefQuat, 1);
    // The orientation read is stored twice, as the current one and as the default.
    EXPECT_FLOAT_EQ(m->rotQuat[3], 0.8125f);
    EXPECT_FLOAT_EQ(m->defQuat[1], -0.25f);
    ASSERT_EQ(m->texts.GetCount(), 1u);
    EXPECT_EQ(m->texts.Item(0)->text, "formaldehyde, 1 2");
    ASSERT_EQ(m->freqSets.GetCount(), 1u);
    EXPECT_EQ(m->freqSets.Item(0)->modes.GetCount(), 2u);
    EXPECT_EQ(m->freqSets.Item(0)->title, "Internal-Vibration");
    // The modes refer to the molecule's own atom list, not to a copy.
    EXPECT_EQ(m->vibAtoms, m->atoms);
    EXPECT_TRUE(m->info.Contains("4 Atoms found\n"));
    EXPECT_TRUE(m->info.Contains("Type: QC Data\n"));
}

TEST(NativeText, CrystalKeepsOccupancyApartFromCharge)
{
    NativeTextCore c;
    NativeTextDoc d(&c.core);
    FillCrystal(d);
    wxString text = kxNativeText(&d.doc, d.m, true);
    EXPECT_NE(text.Find("Spcgrp Nr. 225   5.640 5.640 5.640 90.00 90.00 90.00 0.000 0.000 -1.000 2.000 2.000 1.000 2 0\n"),
              wxNOT_FOUND)
        << text;
    // The fifth number is the occupation 0.75, not the charge 0.9 that FillCrystal also sets. The
    // label stands between backslashes, so its blank does not split it.
    EXPECT_NE(text.Find("11 0.0000 0.0000 0.0000 0.7500\\Na1 site\\\n"), wxNOT_FOUND) << text;
    auto back = ReadBack(&c.core, text);
    atomL* lagen = back->m->curGStep->atomLagen.get();
    ASSERT_EQ(lagen->GetCount(), 2u);
    EXPECT_DOUBLE_EQ(lagen->Item(0)->GetOccupation(), 0.75);
    EXPECT_EQ(*lagen->Item(0)->GetLabel(), "Na1 site");
    EXPECT_DOUBLE_EQ(lagen->Item(1)->GetPosRef(0)->x, 0.5);
    ASSERT_TRUE(back->m->cell);
    EXPECT_EQ(back->m->cell->GetSpaceGroup(), 225);
    EXPECT_EQ(back->m->cell->GetOrigin(), 2);
}

TEST(NativeText, CrystalWithoutCellWritesTheFixedLine)
{
    NativeTextCore c;
    NativeTextDoc d(&c.core);
    FillCrystal(d);
    // The kind of data stays crystal, so the section is still written, with fixed values in place
    // of the cell.
    d.m->cell.reset();
    wxString text = kxNativeText(&d.doc, d.m, true);
    EXPECT_NE(text.Find("Crystal Data   :\nSpcgrp Nr. 1 1.0 1.0 1.0 90.0 90.0 90.0 0.0 0.0 0.0 1.0 1.0 1.0 0 0\n"),
              wxNOT_FOUND);
}

TEST(NativeText, TrajectoryComesBackStepByStep)
{
    NativeTextCore c;
    NativeTextDoc d(&c.core);
    FillTrajectory(d);
    wxString text = kxNativeText(&d.doc, d.m, true);
    // The texts and the orientation stand in the trajectory section and again at the end.
    EXPECT_NE(text.Find("QUAT: 0.500000 -0.250000 0.125000 0.812500\n"), wxNOT_FOUND);
    EXPECT_NE(text.Find("QUAT: 0.5000 -0.2500 0.1250 0.8125\n"), wxNOT_FOUND);
    // The box vectors follow row by row, so the second row's 6 is the fifth number.
    EXPECT_NE(text.Find("SHAPE: 5.000000 0.000000 0.000000 0.000000 6.000000"), wxNOT_FOUND) << text;
    auto back = ReadBack(&c.core, text);
    mol* m = back->m;
    EXPECT_EQ(m->steps->GetCount(), 3u);
    EXPECT_EQ(m->curStep, 3);
    EXPECT_TRUE(m->hasTrajectory);
    // The text stands twice in the file but must be there once after reading.
    EXPECT_EQ(m->texts.GetCount(), 1u);
    ASSERT_EQ(m->atoms->GetCount(), 3u);
    kvo_atom* si = m->atoms->Item(0);
    // 0.5 + 2 * 0.25 for the last step; the charge below is 1.5 + 0.25 for the middle one.
    EXPECT_DOUBLE_EQ(si->GetPosRef(2)->x, 1.0);
    EXPECT_DOUBLE_EQ(si->GetCharge1(1), 1.75);
    EXPECT_EQ(m->atoms->Item(1)->GetArrowSize(), 1);
    ASSERT_TRUE(m->cell);
    EXPECT_DOUBLE_EQ(double(m->cell->boxVec[2][0]), 0.5);
    EXPECT_EQ(m->curGStep->bonds->GetCount(), 1u);
    EXPECT_TRUE(m->info.Contains("3 Steps found\n"));
}

TEST(NativeText, OnlyShownAtomsLeaveOutTheHiddenOnes)
{
    NativeTextCore c;
    NativeTextDoc d(&c.core);
    FillMolecule(d);
    // The mask clears just the atom bit in step 0 and leaves the other display bits alone. The
    // atom hidden is number 4, the second hydrogen.
    d.m->atoms->Item(3)->SetAndDShow(~DSHOW_ATOM, 0);
    EXPECT_EQ(kxNativeHiddenCount(d.m), 1u);
    wxString text = kxNativeText(&d.doc, d.m, false);
    EXPECT_NE(text.Find("Number of Atoms: 3\n"), wxNOT_FOUND);
    // The bond to the hidden atom is still written.
    EXPECT_NE(text.Find("1 4 Type 1 \n"), wxNOT_FOUND);
    auto back = ReadBack(&c.core, text);
    EXPECT_EQ(back->m->atoms->GetCount(), 3u);
    // One displacement line per written atom, so both modes come back whole.
    ASSERT_EQ(back->m->freqSets.Item(0)->modes.GetCount(), 2u);
    EXPECT_EQ(back->m->freqSets.Item(0)->modes.Item(1)->disp.GetCount(), 3u);
    EXPECT_DOUBLE_EQ(back->m->freqSets.Item(0)->modes.Item(1)->freq, 2401.0);
}

TEST(NativeText, MarkersComeBackWithTheirGeometry)
{
    NativeTextCore c;
    NativeTextDoc d(&c.core);
    FillMarkers(d);
    wxString text = kxNativeText(&d.doc, d.m, true);
    EXPECT_NE(text.Find(" 0.200 0.400 0.600 :o=0.250\n"), wxNOT_FOUND) << text;
    auto back = ReadBack(&c.core, text);
    ASSERT_EQ(back->doc.triangles->GetCount(), 2u);
    ASSERT_EQ(back->doc.cubePlanes->GetCount(), 1u);
    ASSERT_EQ(back->m->spezialTriangles->GetCount(), 1u);
    kvo_triangles* t = back->doc.triangles->Item(0);
    // Corners are tied to the atoms of the new record, so the pointers themselves are compared.
    EXPECT_EQ(t->Get_Atom(1), back->m->atoms->Item(1));
    EXPECT_EQ(t->Get_Part(), 3);
    EXPECT_DOUBLE_EQ(t->Get_Opac(), 0.25);
    // The x of the second corner, which is the atom at (1.5, 0, 0).
    EXPECT_FLOAT_EQ(t->Get_Verts(1, 0), 1.5f);
    EXPECT_EQ(back->doc.cubePlanes->Item(0)->Get_Atom(2), back->m->atoms->Item(4));
}

TEST(NativeText, OlderFilesAndBrokenLines)
{
    NativeTextCore c;
    // Atoms are given by element symbol here and the triangle has no colour. The symbol Zz is
    // unknown, and two of the three bond lines can't be used: one has type 0, the other names atom
    // 9 of 3.
    const char* old =
        "KORVIXINTERNAL Version 1.5.0\n"
        "Number of Atoms: 3\n"
        "Type of Data   : 1\n"
        "-------\n"
        "C 0.000 0.000 0.000 0 3 1 \n"
        "Zz 1.000 0.000 0.000 0 3 2 \n"
        "C 2.000 0.000 0.000 0 3 3 \n"
        "START BOND\n"
        "1 3 Type 11 \n"
        "1 2 Type 0 \n"
        "1 9 Type 1 \n"
        "END BOND\n"
        "START TRIANGLE\n"
        "1 2 3 0\n"
        "END TRIANGLE\n";
    auto back = ReadBack(&c.core, old);
    mol* m = back->m;
    ASSERT_EQ(m->atoms->GetCount(), 3u);
    // The unknown element still takes its place in the list with type -1, so the atom numbers in
    // the bond lines keep their meaning.
    EXPECT_EQ(m->atoms->Item(1)->GetType(), -1);
    ASSERT_EQ(m->curGStep->bonds->GetCount(), 1u);
    // Type 11 of this older version is turned into 110.
    EXPECT_EQ(m->curGStep->bonds->Item(0)->GetType(), 110);
    // With no orientation in the file, the first value stays at -10000, which marks it as not
    // given.
    EXPECT_FLOAT_EQ(m->rotQuat[0], -10000.0f);
    EXPECT_EQ(m->hasDefQuat, 0);
    ASSERT_EQ(back->doc.triangles->GetCount(), 1u);
    EXPECT_TRUE(back->doc.triangles->Item(0)->Get_Color());  // the surface colour

    struct VersionCase {
        const char* line;
        int cls;
    };
    const VersionCase versions[] = {
        {"KORVIXINTERNAL", 1},           {"KORVIXINTERNAL Version 1.2.5", 1}, {"KORVIXINTERNAL Version 1.2.6", 2},
        {"KORVIXINTERNAL Version 1.6", 2}, {"KORVIXINTERNAL Version 1.6.1", 3}, {"KORVIXINTERNAL Version 1.7.0", 4},
        {"KORVIXINTERNAL Version 2.1.0", 4},
    };
    // The cases sit on both sides of each change: 1.2.5 and 1.2.6, 1.6 and 1.6.1, then 1.7.0. A
    // line without a version counts as the oldest class.
    for (const auto& v : versions) EXPECT_EQ(interna::VersionClass(v.line), v.cls) << v.line;

    // Truncated, empty and binary input give no atoms and no crash.
    const char* broken[] = {"", "KORVIXINTERNAL Version 2.1.0\nNumber of Atoms: 5\nType of Data   : 4\n-------\n",
                            "KORVIXINTERNAL Version 2.1.0\nNumber of Atoms: 2\nType of Data   : 2\n-------\nC 1 2",
                            "\x01\x02\xff KORVIXINTERNAL\n\x7f\x80\n"};
    for (const char* text : broken) {
        // From8BitData takes each byte as one character, so bytes that aren't valid UTF-8 still
        // reach the reader.
        auto b = ReadBack(&c.core, wxString::From8BitData(text));
        // One atom is allowed because the third text stops in the middle of its first atom line.
        EXPECT_LE(b->m->atoms->GetCount(), 1u);
    }
}

TEST(NativeSave, AsksOnlyWhenAtomsAreHiddenAndReplacesTheFile)
{
    NativeTextCore c;
    NativeTextDoc d(&c.core);
    FillMolecule(d);
    std::string path = c.dir.file("saved.kvx");
    WriteFile(path, "old content\n");
    // Answers are queued ahead of each call and used up by it. With no atom hidden, only the file
    // chooser needs one.
    c.rec.ui.fileAnswers.push_back(wxString::FromUTF8(path));
    EXPECT_TRUE(Speicher_Molecule_Intern(&c.core, &d.doc));
    EXPECT_TRUE(c.rec.ui.Texts(kxRecorderUi::QUESTION).empty());
    EXPECT_EQ(ReadFile(path), std::string(kxNativeText(&d.doc, d.m, true).utf8_str()));

    d.m->atoms->Item(0)->SetAndDShow(~DSHOW_ATOM, 0);
    // False stands for No, so just the three visible atoms are saved over the file from before.
    c.rec.ui.yesNoAnswers.push_back(false);
    c.rec.ui.fileAnswers.push_back(wxString::FromUTF8(path));
    EXPECT_TRUE(Speicher_Molecule_Intern(&c.core, &d.doc));
    ASSERT_EQ(c.rec.ui.Texts(kxRecorderUi::QUESTION).size(), 1u);
    EXPECT_EQ(c.rec.ui.Texts(kxRecorderUi::QUESTION)[0], "Save All Atoms (Yes) or only the Visible Ones (NO)?");
    EXPECT_NE(ReadFile(path).find("Number of Atoms: 3\n"), std::string::npos);

    // Cancelling the file chooser writes nothing; a folder that cannot be written keeps the old file.
    c.rec.ui.yesNoAnswers.push_back(true);
    // No file answer is left in the queue, and the chooser then counts as cancelled.
    EXPECT_FALSE(Speicher_Molecule_Intern(&c.core, &d.doc));
    c.rec.ui.yesNoAnswers.push_back(true);
    c.rec.ui.fileAnswers.push_back(wxString::FromUTF8(c.dir.file("no/such/folder/x.kvx")));
    EXPECT_FALSE(Speicher_Molecule_Intern(&c.core, &d.doc));
    ASSERT_FALSE(c.rec.ui.Messages().empty());
    EXPECT_EQ(c.rec.ui.Messages().back(), "Could not write \"" + c.dir.file("no/such/folder/x.kvx") + "\": the folder \"" +
                                              c.dir.file("no/such/folder") + "\" does not exist.");
}

}  // namespace
