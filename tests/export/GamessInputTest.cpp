// The GAMESS-US input composed from the dialog's settings and a structure, and the settings a new
// dialog takes over from a GAMESS-US input the structure was read from.
#include "export/ExportWorld.h"
#include "export/GamessInput.h"
#include "import/ExpectFile.h"
#include "import/Gamess_us.h"
#include "model/FileType.h"
#include "model/kvorecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

kxGamessInput Compose(const kxGamessSettings& s, mol* record, ExportWorld& w)
{
    return kxComposeGamessInput(s, record, w.core.atomPrefs->prefsData.get(), 0);
}

std::string GamessInputText(const kxGamessSettings& s, mol* record, ExportWorld& w)
{
    return Compose(s, record, w).text.ToStdString();
}

bool GamessInputHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// The water of the generator script (tests/data/export/make_qc_inputs.py) with every default and
// the point group C2v; Open Babel's gamin reader read the committed input. With
// KORVIX_WRITE_GOLDEN set to a folder the input is written there instead of compared.
TEST(GamessInput, WaterExampleOpenBabelReadsBack)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Open(TestData("export/water.xyz"));
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    kxGamessSettings s;
    s.symmetry = "C2v";
    const std::string text = GamessInputText(s, r, w);
    if (const char* golden = std::getenv("KORVIX_WRITE_GOLDEN")) {
        WriteFile(std::string(golden) + "/water-gamess.inp", text);
        return;
    }
    EXPECT_EQ(text, ReadFile(TestData("export/water-gamess.inp")));
    // The atoms are listed in C1; the point group is told in the title.
    EXPECT_TRUE(GamessInputHas(text, " $DATA\nNothing important (point group C2v)\nC1\nO 8 0.000000 0.000000 0.119262\n")) << text;
    const kxExpect read = LoadExpect(TestData("export/water-gamess.inp.obabel.expect"));
    ASSERT_EQ(read.atoms.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const veca* p = r->atoms->Item(k)->GetPosRef(0);
        EXPECT_NEAR(std::hypot(p->x - read.atoms[k].pos[0], p->y - read.atoms[k].pos[1], p->z - read.atoms[k].pos[2]),
                    0, 1e-5);
    }
}

// A deck as GAMESS-US users write one: an unrestricted optimisation in 6-31+G(d), the charge
// written as -1 and no multiplicity.
TEST(GamessInput, NewDialogTakesOverAGamessUsInput)
{
    ExportWorld w;
    WriteFile(w.dir.file("deck.inp"),
              " $CONTRL SCFTYP=UHF RUNTYP=OPTIMIZE ICHARG=-1 $END\n"
              " $BASIS GBASIS=N31 NGAUSS=6 DIFFSP=.TRUE. NDFUNC=1 $END\n"
              " $DATA\nwater anion\nCNV 2\n\n"
              "O 8.0 0.0 0.0 0.119262\nH 1.0 0.0 0.763239 -0.477047\nH 1.0 0.0 -0.763239 -0.477047\n $END\n");
    KorvixMolecule* doc = w.Open(w.dir.file("deck.inp"));
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_EQ(r->fileType, FMT_GAMESS_US);
    const kxGamessSettings s = kxGamessStartSettings(r, w.core.helper.get());
    EXPECT_EQ(s.method, 0);
    EXPECT_TRUE(s.unrestricted);
    EXPECT_EQ(s.runType, 1);
    EXPECT_EQ(s.basis, 3);
    EXPECT_TRUE(s.heavyDif);
    EXPECT_TRUE(s.heavyPol);
    EXPECT_FALSE(s.hydrDif || s.hydrPol);
    EXPECT_EQ(s.title, "water anion");
    // Charges of 0 or below and multiplicities below 1 are not taken over.
    EXPECT_EQ(s.charge, "0");
    EXPECT_EQ(s.mult, "1");
    // The point group found for the structure wins over the file's line.
    EXPECT_EQ(s.symmetry, "C2v");
    const std::string text = GamessInputText(s, r, w);
    EXPECT_TRUE(GamessInputHas(text, " SCFTYP=UHF  RUNTYP=Optimize \n")) << text;
    EXPECT_TRUE(GamessInputHas(text, " GBASIS=N31 NGAUSS=6 \n DIFFSP=.true.  NDFUNC=1 \n$END\n")) << text;
    EXPECT_TRUE(GamessInputHas(text, "\nwater anion (point group C2v)\nC1\n")) << text;
}

TEST(GamessInput, TakeOverOfEachSetting)
{
    ExportWorld w;
    mol* r = w.NewDocument("deck")->CurMol();
    struct Case {
        const char* what;
        std::function<void(GamessUS&)> deck;
        std::function<bool(const kxGamessSettings&)> holds;
    };
    const Case cases[] = {
        {"RHF", [](GamessUS& d) { d.scfTyp = 1; }, [](const kxGamessSettings& s) { return s.method == 0 && !s.unrestricted; }},
        {"an MP2 code changes nothing", [](GamessUS& d) { d.scfTyp = 3; },
         [](const kxGamessSettings& s) { return s.method == 0 && !s.unrestricted; }},
        {"N21 with three Gaussians", [](GamessUS& d) { d.gBasis = 2, d.nGauss = 3; },
         [](const kxGamessSettings& s) { return s.basis == 1; }},
        {"N31 with four", [](GamessUS& d) { d.gBasis = 3, d.nGauss = 4; }, [](const kxGamessSettings& s) { return s.basis == 2; }},
        {"N311 with six", [](GamessUS& d) { d.gBasis = 4, d.nGauss = 6; }, [](const kxGamessSettings& s) { return s.basis == 4; }},
        {"an unknown pair keeps STO-3G", [](GamessUS& d) { d.gBasis = 4, d.nGauss = 3; },
         [](const kxGamessSettings& s) { return s.basis == 0; }},
        {"hydrogen functions", [](GamessUS& d) { d.diffS = 1, d.npFunc = 2; },
         [](const kxGamessSettings& s) { return s.hydrDif && s.hydrPol && !s.heavyDif && !s.heavyPol; }},
        {"B3LYP", [](GamessUS& d) { d.dftExchange = 3, d.dftCorrelation = 2; },
         [](const kxGamessSettings& s) { return s.dftExchange == 3 && s.dftCorrelation == 2; }},
        {"an exchange index outside the list", [](GamessUS& d) { d.dftExchange = 8; },
         [](const kxGamessSettings& s) { return s.dftExchange == 0; }},
        {"charge and multiplicity", [](GamessUS& d) { d.iCharg = 2, d.mult = 3; },
         [](const kxGamessSettings& s) { return s.charge == "2" && s.mult == "3"; }},
        {"Z-matrix asked for while the box cannot be ticked", [](GamessUS& d) { d.zmtCoord = 1; },
         [](const kxGamessSettings& s) { return !s.zMatrix; }},
        {"the file's point group", [](GamessUS& d) { d.symmetry = "CNV 2"; },
         [](const kxGamessSettings& s) { return s.symmetry == "CNV 2"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamessUS deck(r, nullptr, -1);
        c.deck(deck);
        kxGamessSettings s;
        s.zMatrixEnabled = false;
        kxGamessTakeOver(deck, s);
        EXPECT_TRUE(c.holds(s));
    }
}

TEST(GamessInput, MethodsSetTheDftChoicesAndTheCoreField)
{
    ExportWorld w;
    mol* r = w.NewDocument("empty")->CurMol();
    struct Dft {
        int exchange, correlation;
        const char* group;
    };
    const Dft functionals[] = {
        {3, 2, " $DFT DFTTYP=B3LYP $END\n"},
        {1, 1, " $DFT DFTTYP=SVWN $END\n"},
        {5, 4, " $DFT DFTTYP=PBEPBE $END\n"},
        {2, 0, " $DFT DFTTYP=B $END\n"},
    };
    for (const Dft& f : functionals) {
        kxGamessSettings s;
        s.dftExchange = f.exchange, s.dftCorrelation = f.correlation;
        const kxGamessInput in = Compose(s, r, w);
        EXPECT_TRUE(GamessInputHas(in.text.ToStdString(), f.group)) << in.text;
        EXPECT_TRUE(in.controls.dftExchangeEnabled && in.controls.dftCorrelationEnabled);
        EXPECT_FALSE(in.controls.coreEnabled);
    }

    // MP2 sets both functionals back and locks them; the core electrons count from then on.
    kxGamessSettings s;
    s.dftExchange = 3, s.dftCorrelation = 2, s.method = 1, s.coreElectrons = "2";
    kxGamessInput in = Compose(s, r, w);
    std::string text = in.text.ToStdString();
    EXPECT_TRUE(GamessInputHas(text, " $CONTRL\n SCFTYP=RHF MPLEVL=2  RUNTYP=Energy \n")) << text;
    EXPECT_TRUE(GamessInputHas(text, " $MP2 NACORE=2 $END\n"));
    EXPECT_FALSE(GamessInputHas(text, "$DFT"));
    EXPECT_EQ(in.controls.dftExchange, 0);
    EXPECT_EQ(in.controls.dftCorrelation, 0);
    EXPECT_FALSE(in.controls.dftExchangeEnabled || in.controls.dftCorrelationEnabled);
    EXPECT_TRUE(in.controls.coreEnabled);
    in.controls.coreElectrons = "none";
    EXPECT_FALSE(GamessInputHas(GamessInputText(in.controls, r, w), "$MP2"));

    // Back to HF: exchange usable again, correlation only once an exchange is chosen.
    in.controls.method = 0;
    in = Compose(in.controls, r, w);
    EXPECT_TRUE(in.controls.dftExchangeEnabled);
    EXPECT_FALSE(in.controls.dftCorrelationEnabled);
    EXPECT_FALSE(in.controls.coreEnabled);

    // A coupled-cluster method keeps a functional chosen under HF.
    kxGamessSettings cc;
    cc.dftExchange = 3, cc.dftCorrelation = 2, cc.method = 3;
    text = GamessInputText(cc, r, w);
    EXPECT_TRUE(GamessInputHas(text, " CCTYP=CCSD  RUNTYP=Energy \n")) << text;
    EXPECT_TRUE(GamessInputHas(text, " $DFT DFTTYP=B3LYP $END\n"));
}

TEST(GamessInput, GroupsTitleAndAtoms)
{
    ExportWorld w;
    mol* r = w.NewDocument("water")->CurMol();
    kvo_atom* o = ExportWorld::AddAtom(r, 8, 0, 0, 0);
    kvo_atom* h2 = ExportWorld::AddAtom(r, 1, 0.96, 0, 0);
    kvo_atom* h3 = ExportWorld::AddAtom(r, 1, -0.24, 0.93, 0);
    ExportWorld::AddAtom(r, 6, 5, 5, 5)->SetDShow(0, 0, false);  // hidden: not listed

    kxGamessSettings s;
    s.title = "W", s.symmetry = "", s.guess = 2, s.basis = 6, s.hydrDif = s.hydrPol = true;
    s.zMatrix = true;  // no Z-matrix yet: Cartesian atoms under COORD=ZMT
    std::string text = GamessInputText(s, r, w);
    EXPECT_TRUE(GamessInputHas(text, " RUNTYP=Energy \n COORD=ZMT  ICHARG=0 MULT=1 MAXIT=100\n $END\n")) << text;
    EXPECT_TRUE(GamessInputHas(text, " $BASIS\n GBASIS=TZV \n DIFFS=.true.  NPFUNC=1 \n$END\n $GUESS GUESS=HCORE $end\n"));
    EXPECT_TRUE(GamessInputHas(text, " $DATA\nNo title\nC1\nO 8 0.000000 0.000000 0.000000\nH 1 0.960000 0.000000 0.000000\n"
                          "H 1 -0.240000 0.930000 0.000000\n $end\n"))
        << text;

    // The Z-matrix form: lines by their number, then the values with a clear flag and those with
    // a set flag, each block after an empty line.
    auto* lines = new zmatL;
    r->zmatList.Append(lines);
    r->nZMat = 0;
    r->hasZMatrix = true;
    for (auto [atom, r1, d, r2, a] : {std::tuple{o, (kvo_atom*)nullptr, 0.0, (kvo_atom*)nullptr, 0.0},
                                      {h2, o, 0.96, nullptr, 0.0}, {h3, o, 0.96, h2, 104.5}}) {
        auto* z = new _zmat;
        z->type = atom->GetType(), z->num = atom->GetNum();
        z->refAtom1 = r1, z->dist = d, z->refAtom2 = r2, z->angle = a;
        lines->Append(z);
    }
    lines->Item(2)->vary[0] = true;
    s.title = "Wa";
    text = GamessInputText(s, r, w);
    EXPECT_TRUE(GamessInputHas(text, "\nWa\nC1\nO\nH 1 RBA2\nH 1 RCA3 2 WCA3\n\nRBA2= 0.960000\nWCA3= 104.500000\n\nRCA3= 0.960000\n $end\n"))
        << text;
}

// The point group is looked for in small structures only: the search grows with about the seventh
// power of the atom count. A flat square grid has the group D4h.
TEST(GamessInput, PointGroupOfSmallStructuresOnly)
{
    for (int side : {3, 5}) {
        ExportWorld w;
        mol* r = w.NewDocument("grid")->CurMol();
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) ExportWorld::AddAtom(r, 6, 1.4 * i, 1.4 * j, 0);
        const kxGamessSettings s = kxGamessStartSettings(r, w.core.helper.get());
        EXPECT_EQ(s.symmetry, size_t(side * side) <= GAMESS_POINT_GROUP_ATOMS ? "D4h" : "C1") << side;
    }
}
