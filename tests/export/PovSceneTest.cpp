// The POV-Ray scene text: its literal lines, the dashed bonds, the bond ends, the faces and
// surfaces it keeps or leaves out, the arrows, the heads and tails; and the Cinema 4D header.
#include <gtest/gtest.h>

#include "PovScenes.h"
#include "base/DecimalFlags.h"
#include "export/PovScene.h"

#include <wx/filefn.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <algorithm>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One carbon, number 1, at (1.5, 0, -2.25) in an unturned view centred on the origin.
struct OneCarbon : ExportWorld {
    KorvixMolecule* doc = NewDocument("carbon");
    mol* r = doc->CurMol();
    OneCarbon()
    {
        core.atomPrefs->prefsData->Set_AtomRadius(6, 0, 0.77);
        AddAtom(r, 6, 1.5, 0, -2.25);
    }
    std::string Scene(bool complex, bool noCentral = false)
    {
        kxExportCore ex(&core, doc);
        ex.options.pbcBox[1] = complex;
        ex.options.pbcBox[0] = noCentral;
        ex.Make_PovScene();
        return std::string(ex.outText.utf8_str());
    }
};

size_t PovSceneCount(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A number of the scene, read as the scene writes it (with a point, whatever the locale).
double Number(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    return v;
}

// The three numbers of the first "<x , y , z>" after `from` in a line.
std::vector<double> Vector(const std::string& line, size_t from = 0)
{
    const size_t open = line.find('<', from) + 1;
    const size_t close = line.find('>', open);
    std::vector<double> v;
    size_t at = open;
    for (int k = 0; k < 3; ++k) {
        const size_t comma = std::min(line.find(',', at), close);
        v.push_back(Number(line.substr(at, comma - at)));
        at = comma + 1;
    }
    return v;
}

}  // namespace

// Where the locale writes a decimal comma the scene still has points, and commas only between
// the components: the adjustments take the decimal comma back first.
TEST(PovScene, ComplexAndPlainFormsWriteTheirLiteralLines)
{
    OneCarbon w;
    SetNeedOutputComaReplace(true);
    const std::string complex = w.Scene(true);
    EXPECT_EQ(complex.rfind("// Generated using Korvix 2.1.0\n\n#include \"colors.inc\"\n", 0), 0u);
    EXPECT_NE(complex.find("\nsphere { <1.500000 , 0.000000 , -2.250000>,0.385000 texture { Atom_C } } // #1\n"),
              std::string::npos)
        << complex;
    EXPECT_EQ(LinesStarting(complex, "#declare Atom_C = texture {Shiny pigment {color red ").size(), 1u);

    const std::string plain = w.Scene(false);
    const std::vector<std::string> declared = LinesStarting(plain, "#declare Atom_C = union {sphere {");
    ASSERT_EQ(declared.size(), 1u);
    EXPECT_EQ(declared[0].rfind("#declare Atom_C = union {sphere {<0.000 , 0.000 , 0.000>, 0.385000 texture {Shiny "
                                "pigment {color red ",
                                0),
              0u)
        << declared[0];
    EXPECT_NE(plain.find("\nobject { Atom_C translate <1.500000 , 0.000000 , -2.250000>} // #1 \n"),
              std::string::npos);
    // The built-in head has its 49 lines and the background; the built-in tail its six.
    EXPECT_EQ(LinesStarting(plain, "background { color rgb < ").size(), 1u);
    EXPECT_NE(plain.find("camera{\n\nlocation <1.0,1.0,20.0>\nlook_at <0.0,0.0,0.0>}\n"), std::string::npos);
    EXPECT_NE(plain.find("}\nobject{ ALL\nmatrix <-1.000,0.000,0.000, 0.000,1.000,0.000, 0.000,0.000,1.000, "
                         "0.0,0.0,0.0>\nrotate<0,0,0>\ntranslate <0.0,0.0,0.0>\nno_shadow\n}\n"),
              std::string::npos);

    // Both boxes: the inline textures win, and no element is declared.
    const std::string inlined = w.Scene(true, true);
    EXPECT_TRUE(LinesStarting(inlined, "#declare Atom").empty());
    EXPECT_NE(inlined.find("\nsphere { <1.500000 , 0.000000 , -2.250000>,0.385000  texture {Shiny pigment {color red "),
              std::string::npos)
        << inlined;

    // Hidden atoms: declarations with radius -1, no atom lines.
    w.r->displayStyle = DISPLAY_HIDDEN;
    const std::string hidden = w.Scene(false);
    EXPECT_NE(hidden.find("<0.000 , 0.000 , 0.000>, -1.000000 texture"), std::string::npos);
    EXPECT_TRUE(LinesStarting(hidden, "object {").empty());

    // An atom of its own colour is an explicit sphere in every form.
    w.r->displayStyle = DISPLAY_BALL_STICK;
    w.r->atoms->Item(0)->SetColor(0.25, 0.5, 1.0);
    for (bool complexForm : {false, true})
        EXPECT_NE(w.Scene(complexForm).find("\nsphere { <1.500000 , 0.000000 , -2.250000>,0.385000 texture { Shiny "
                                            "pigment {color red 0.250000 green 0.500000 blue 1.000000}}}\n"),
                  std::string::npos);
}

// Pieces 0.2 long start every 0.4 along a dashed bond while they start before its end; a bond
// whose ends coincide is no cylinder at all.
TEST(PovScene, DashedBondsArePiecesAlongTheBond)
{
    struct Case {
        double length;
        std::vector<std::pair<double, double>> pieces;  // start and end along the bond
    };
    const Case cases[] = {
        {0.5, {{0, 0.2}, {0.4, 0.5}}},
        {0.4, {{0, 0.2}}},
        {0.1, {{0, 0.1}}},
        {0.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ExportWorld w;
        KorvixMolecule* doc = w.NewDocument("dashed");
        mol* r = doc->CurMol();
        kvo_atom* a = ExportWorld::AddAtom(r, 6, 0, 0, 0);
        kvo_atom* b = ExportWorld::AddAtom(r, 6, c.length, 0, 0);
        auto* bond = new kvo_bond;
        bond->SetAtomi(a);
        bond->SetAtomj(b);
        bond->SetType(100);
        r->curGStep->bonds->Append(bond);
        kxExportCore ex(&w.core, doc);
        ex.Make_PovScene();
        const std::vector<std::string> lines =
            LinesStarting(std::string(ex.outText.utf8_str()), "cylinder {");
        ASSERT_EQ(lines.size(), c.pieces.size());
        for (size_t k = 0; k < lines.size(); ++k) {
            const std::vector<double> from = Vector(lines[k]);
            const std::vector<double> to = Vector(lines[k], lines[k].find('>') + 1);
            EXPECT_NEAR(from[0], c.pieces[k].first, 1e-6);
            EXPECT_NEAR(to[0], c.pieces[k].second, 1e-6);
            // Ball-and-stick bonds are 0.1 thick.
            EXPECT_NE(lines[k].find("> 0.100000 texture { Bond } } "), std::string::npos) << lines[k];
        }
    }
}

// Bond radii: lines 0.03, ball-and-stick 0.1, space filling 0.2; a line-form bond 0.15 of that;
// all times the bond scale. "No Bonds" leaves them out, not the cell edges.
TEST(PovScene, BondRadiiAndNoBonds)
{
    struct Case {
        int style;
        int form;
        double scale;
        double radius;
    };
    const Case cases[] = {
        {DISPLAY_LINES, 0, 1.0, 0.03},
        {DISPLAY_BALL_STICK, BONDFORM_LINE, 1.0, 0.015},
        {DISPLAY_SPACEFILL, 0, 2.0, 0.4},
        {DISPLAY_DEFAULT, 0, 1.0, 0.1},
    };
    for (const Case& c : cases) {
        PovWorld w;
        w.r->displayStyle = c.style;
        w.r->bondScale = c.scale;
        for (kvo_bond* b : *w.r->curGStep->bonds) b->SetForm(c.form);
        const std::vector<std::string> lines = LinesStarting(w.Scene(), "cylinder {");
        ASSERT_EQ(lines.size(), 4u);
        const size_t close = lines[0].rfind('>');
        EXPECT_NEAR(Number(lines[0].substr(close + 1)), c.radius, 1e-9) << c.style;
    }
    PovWorld w;
    w.Cell();
    w.r->noBonds = true;
    const std::string text = w.Scene();
    EXPECT_EQ(PovSceneCount(text, "texture { Bond }"), 0u);
    EXPECT_EQ(PovSceneCount(text, "0.030000 texture { GBond }"), 12u);
}

// "Colored Bonds": one cylinder whose colour runs from one element's colour to the other's; the
// keyword of the colour map keeps its underscore.
TEST(PovScene, ColouredBondIsOneGradientCylinder)
{
    PovWorld w;
    w.r->coloredBonds = true;
    w.Prefs()->Set_AtomColor(6, 0, 0.1, 0.2, 0.3);
    w.Prefs()->Set_AtomColor(1, 0, 0.9, 0.8, 0.7);
    const std::vector<std::string> lines = LinesStarting(w.Scene(), "cylinder {");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "cylinder { <0.000000 , 0.000000 , 0.000000>, <0.900000 , 0.900000 , 0.900000> 0.100000 texture {Shiny "
              "pigment {gradient <0.90, 0.90, 0.90> color_map {[0.0 color <0.10,0.20,0.30>][1 color <0.90,0.80,0.70>] "
              "} scale 1.56 translate <0.00,0.00,0.00>} finish {ambient 0.1 diffuse 0.9 phong 1.0} } } ");
}

// A bond's ends are the entries of the exported record's atoms: an atom of the same number in
// another record of the document does not stand in, and an end that has no entry drops the bond.
TEST(PovScene, BondEndsComeFromTheExportedRecord)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("first");
    ExportWorld::AddAtom(doc->CurMol(), 6, 5, 5, 5);
    mol* r = w.AddRecord(doc, "second");
    kvo_atom* a = ExportWorld::AddAtom(r, 6, 0, 0, 0);
    kvo_atom* b = ExportWorld::AddAtom(r, 6, 1, 0, 0);
    kvo_atom stray(6, 3.0, 3.0, 3.0);
    stray.SetNum(7);
    for (kvo_atom* end : {b, &stray}) {
        auto* bond = new kvo_bond;
        bond->SetAtomi(a);
        bond->SetAtomj(end);
        bond->SetType(1);
        r->curGStep->bonds->Append(bond);
    }
    kxExportCore ex(&w.core, doc);
    ex.Make_PovScene();
    const std::vector<std::string> lines = LinesStarting(std::string(ex.outText.utf8_str()), "cylinder {");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("cylinder { <0.000000 , 0.000000 , 0.000000>, <1.000000 , 0.000000 , 0.000000> ", 0), 0u);
}

// In a view turned by 90 degrees about z, the inverse view rotation takes x to -y: the arrow and
// the atom it starts from turn alike. An arrow of no length is left out.
TEST(PovScene, ArrowsTurnWithTheirAtoms)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("turned");
    mol* r = doc->CurMol();
    const float half = float(std::sqrt(0.5));
    r->rotQuat[0] = 0;
    r->rotQuat[1] = 0;
    r->rotQuat[2] = half;
    r->rotQuat[3] = half;
    kvo_atom* a = ExportWorld::AddAtom(r, 6, 1, 0, 0);
    kvo_atom* b = ExportWorld::AddAtom(r, 1, 0, 0, 2);
    kvo_bond arrow;
    arrow.SetDX(1);
    a->SetVArrow(arrow, -1);
    b->SetVArrow(kvo_bond(), -1);
    r->showVibArrows = true;
    kxExportCore ex(&w.core, doc);
    ex.Make_PovScene();
    const std::string text(ex.outText.utf8_str());
    EXPECT_NE(text.find("#declare vscale = 1.0; // use this value to scale vib-arrows;\n"), std::string::npos);
    const std::vector<std::string> arrows = LinesStarting(text, "object { Vector (");
    ASSERT_EQ(arrows.size(), 1u);
    const std::vector<double> start = Vector(arrows[0]);
    const std::vector<double> along = Vector(arrows[0], arrows[0].find('>') + 1);
    const std::vector<double> expected = {0, -1, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(start[size_t(k)], expected[size_t(k)], 1e-6);
        EXPECT_NEAR(along[size_t(k)], expected[size_t(k)], 1e-6);
    }
    EXPECT_NE(arrows[0].find("> , 0.050000 , vscale ) texture { VBond } } "), std::string::npos) << arrows[0];
}

// A surface triangle is kept when one corner is inside and no two corners meet; every page is
// declared, whether it shows its surface or not.
TEST(PovScene, IsosurfaceTrianglesAndDeclarations)
{
    PovWorld w;
    const std::vector<double> good = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<double> pinched = {0, 0, 0, 0.005, 0.005, 0.005, 0, 1, 0};
    kxGridPage* shown = w.IsoPage({good, good, pinched}, true, {1, 0, 0, 0, 0, 0, 1, 1, 1});
    shown->posColor[0] = 0.5;
    w.IsoPage({good}, false);
    const std::string text = w.Scene();
    EXPECT_EQ(LinesStarting(text, "#declare IsoS0 = texture {Shiny pigment {color red 0.50 ").size(), 1u);
    EXPECT_EQ(LinesStarting(text, "#declare IsoNegS0 = ").size(), 1u);
    EXPECT_EQ(LinesStarting(text, "#declare IsoS1 = ").size(), 1u);
    EXPECT_EQ(LinesStarting(text, "#declare IsoNegS1 = ").size(), 1u);
    const std::vector<std::string> triangles = LinesStarting(text, "triangle {");
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0], "triangle {<0.00,0.00,0.00>,<1.00,0.00,0.00>,<0.00,1.00,0.00> texture {IsoS0}}");
}

// User triangles, special triangles (own colour) and planes (two triangles each) share the
// surface textures, declared whenever any of them is there.
TEST(PovScene, TrianglesAndPlanes)
{
    PovWorld w;
    EXPECT_TRUE(LinesStarting(w.Scene(), "#declare IsoT").empty());
    w.Faces();
    const std::string text = w.Scene();
    EXPECT_EQ(LinesStarting(text, "#declare IsoT = ").size(), 1u);
    EXPECT_EQ(LinesStarting(text, "#declare IsoNegT = ").size(), 1u);
    const std::vector<std::string> triangles = LinesStarting(text, "triangle {");
    ASSERT_EQ(triangles.size(), 4u);
    EXPECT_EQ(triangles[0], "triangle {<-2.00,-2.00,-1.00>,<2.00,-2.00,-1.00>,<0.00,2.00,-1.00> texture {IsoT}}");
    EXPECT_EQ(triangles[1], "triangle {<-2.00,2.00,-1.50>,<2.00,2.00,-1.50>,<0.00,-2.00,-1.50> texture {Shiny pigment "
                            "{color red 0.20 green 0.40 blue 0.90 transmit 0.2}} }");
    EXPECT_EQ(triangles[2], "triangle {<-3.00,-3.00,-2.00>,<3.00,-3.00,-2.00>,<3.00,3.00,-2.00> texture {IsoT}}");
    EXPECT_EQ(triangles[3], "triangle {<-3.00,-3.00,-2.00>,<3.00,3.00,-2.00>,<-3.00,3.00,-2.00> texture {IsoT}}");
}

// The preference head and tail stand in for the built-in ones only where "Use Pref Files" is
// there and ticked, each by itself.
TEST(PovScene, PreferenceHeadAndTail)
{
    PovWorld w;
    w.PrefHeadAndTail(false);
    const std::string fromPrefs = w.Scene(false, false, true);
    EXPECT_NE(fromPrefs.find("\n\n#include \"colors.inc\"\n#include \"textures.inc\"\ncamera { location <0,0,8> "),
              std::string::npos);
    EXPECT_TRUE(LinesStarting(fromPrefs, "background { color rgb < ").empty());
    EXPECT_TRUE(LinesStarting(fromPrefs, "global_settings").empty());
    EXPECT_EQ(LinesStarting(fromPrefs, "object{ ALL").size(), 1u);  // no tail lines: the built-in tail
    for (std::optional<bool> box : {std::optional<bool>(), std::optional<bool>(false)}) {
        const std::string builtIn = w.Scene(false, false, box);
        EXPECT_EQ(LinesStarting(builtIn, "global_settings {").size(), 1u);
        EXPECT_EQ(LinesStarting(builtIn, "background { color rgb < ").size(), 1u);
    }
}

TEST(Cinema4D, HeaderIsTheFixedBlock)
{
    const std::string hex =
        "464f524d8c0000004d433444504c544604000000010000004f424a353c00000028000001000000000000000000000000010000000100"
        "000001000000000000000000000000000000024665040400001b0100000000000000554d473434000000020000000000000000000000"
        "640000009001000000000000000000007800000000000000000000000000000090010000";
    std::string expected;
    for (size_t k = 0; k < hex.size(); k += 2) expected.push_back(char(std::stoi(hex.substr(k, 2), nullptr, 16)));
    ASSERT_EQ(expected.size(), 144u);

    ExportWorld w;
    const wxString cwd = wxGetCwd();
    wxSetWorkingDirectory(w.dir.path());
    {
        kxExportCore none(&w.core, nullptr);
        EXPECT_FALSE(none.Do_Cinema4DOut());
        EXPECT_FALSE(wxFileExists("kern.c4d"));
        // Two exports of different structures give the same file.
        PovWorld structures;
        kxExportCore first(&structures.core, structures.doc);
        EXPECT_TRUE(first.Do_Cinema4DOut());
        EXPECT_EQ(ReadFile(w.dir.file("kern.c4d")), expected);
        OneCarbon other;
        kxExportCore second(&other.core, other.doc);
        EXPECT_TRUE(second.Do_Cinema4DOut());
        EXPECT_EQ(ReadFile(w.dir.file("kern.c4d")), expected);
    }
    // A folder that cannot be written: a message, no file.
    ::chmod(w.dir.path().c_str(), 0500);
    ::remove(w.dir.file("kern.c4d").c_str());
    {
        PovWorld structures;
        kxExportCore ex(&structures.core, structures.doc);
        const bool written = ex.Do_Cinema4DOut();
        ::chmod(w.dir.path().c_str(), 0700);
        wxSetWorkingDirectory(cwd);
        if (::geteuid() != 0) {
            EXPECT_FALSE(written);
            EXPECT_EQ(structures.rec.ui.Messages().size(), 1u);
        }
    }
    wxSetWorkingDirectory(cwd);
}
