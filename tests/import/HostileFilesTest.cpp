// Files that once crashed a reader, hung it or made it eat memory (most of them found by the fuzz
// targets in fuzz/, which replay them as seeds too). Opened as the person would open them, each is
// refused with a clear message, and the document that was open stays as it was.
#include <gtest/gtest.h>

#include "document/FileOpen.h"
#include "document/ImporterRegistry.h"
#include "document/RecordAcceptance.h"
#include "document/kxList.h"
#include "import/BuiltinImporters.h"
#include "model/GeometryFixture.h"

#include <new>
#include <string>
#include <utility>

TEST(HostileFiles, RefusedWithAMessageAndNothingElseTouched)
{
    struct Case {
        const char* file;
        const char* message;  // the start of the reader's message
    };
    const Case cases[] = {
        {"cif/cif-operator-huge-coefficient.cif", "CIF file: Line 11: the symmetry operator \"1e60x, y, z\" cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        w.AddAtom(14, 0, 0, 0);
        w.rec.ui.Clear();

        EXPECT_FALSE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData(c.file)), 0));

        bool told = false;
        for (const wxString& m : w.rec.ui.Messages()) told = told || m.StartsWith(c.message);
        EXPECT_TRUE(told) << "messages: " << w.rec.ui.Messages().size();
        EXPECT_EQ(w.core.docList->CountItems(), 1);
        EXPECT_EQ(w.core.Get_Actmol(), &w.doc);
        EXPECT_EQ(w.structure->atoms->GetCount(), 1u);
    }
}

namespace {

// `text` with the first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Numbers that are no numbers: whichever reader takes the file, a coordinate, cell length or scale
// that is not finite, or a cell without volume, is refused with one message and nothing opens
// (once a crystal of 1488 atoms at NaN positions in a zero cell opened).
TEST(HostileFiles, NonFiniteNumbersAndFlatCellsOpenNothing)
{
    const std::string poscar = ReadFile(TestData("vasp/POSCAR-vasp5-direct"));
    const std::string ctrl = ReadFile(TestData("lmto/CTRL"));
    const std::string critic = ReadFile(TestData("critic2/MoS2_critic2_stdout.txt"));
    const std::string criticCell = "       6.0288235174    -3.0144117587     0.0000000000 \n"
                                   "       0.0000000000     5.2211129942     0.0000000000 \n"
                                   "       0.0000000000     0.0000000000    32.9558826739 \n";
    const std::string deck = ReadFile(TestData("crystal/nacl.d12"));
    const std::string gulp = ReadFile(TestData("gulp/mgo-shells.gin"));
    const std::string cartesian = ReadFile(TestData("vasp/POSCAR-selective-cartesian"));
    const std::string vasprun = ReadFile(TestData("vasp/vasprun-vasp6-single.xml"));
    const std::string cube = ReadFile(TestData("cube/co-ase.cube"));
    const std::string chgcar = ReadFile(TestData("vasp/CHGCAR-spin"));
    const std::string locpot = ReadFile(TestData("vasp/LOCPOT"));
    const std::string criticSite = "   1   0.3333330000   0.6666670000   0.2132950000";
    const std::string cartesianSite = "  2.4249999999999998  2.1749999999999998";
    const std::string vasprunSite = "<v>       0.50000000       0.50000000       0.25000000 </v>";
    const std::string cubeOrigin = "    2    0.000000    0.000000    0.000000\n";
    const std::string cubeAxis = "    7    1.079844    0.000000    0.000000\n";
    const std::string firstSite = "  0.0000000000000000  0.0000000000000000  0.0000000000000000";
    struct Case {
        const char* what;
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"POSCAR coordinate nan", "POSCAR", Replaced(poscar, firstSite, "  nan  0.0  0.0")},
        {"POSCAR coordinate inf", "POSCAR", Replaced(poscar, firstSite, "  0.0  -inf  0.0")},
        {"POSCAR scale nan", "POSCAR", Replaced(poscar, " 1.0000000000000000", " nan")},
        {"POSCAR scale 0", "POSCAR", Replaced(poscar, " 1.0000000000000000", " 0")},
        {"POSCAR flat cell", "POSCAR",
         Replaced(poscar, "0.1000000000000000   -0.2000000000000000    2.9600000000000000",
                  "4.7500000000000000    4.5499999999999998    0.0000000000000000")},
        {"POSCAR volume scale of a flat cell", "POSCAR",
         Replaced(Replaced(poscar, " 1.0000000000000000", " -40.0"),
                  "0.1000000000000000   -0.2000000000000000    2.9600000000000000",
                  "4.7500000000000000    4.5499999999999998    0.0000000000000000")},
        {"CRITIC2 cell of 1e300 bohr", "critic2.out",
         Replaced(critic, criticCell, "  1e300 0 0\n  0 1e300 0\n  0 0 1e300\n")},
        {"CRITIC2 cell of 1e-300 bohr", "critic2.out",
         Replaced(critic, criticCell, "  1e-300 0 0\n  0 1e-300 0\n  0 0 1e-300\n")},
        {"LMTO ALAT=-inf", "CTRL", Replaced(ctrl, "ALAT=5.4169021", "ALAT=-inf")},
        {"LMTO ALAT=nan", "CTRL", Replaced(ctrl, "ALAT=5.4169021", "ALAT=nan")},
        {"LMTO PLAT 1e308", "CTRL", Replaced(ctrl, "PLAT=-.5 0.5 0.5", "PLAT=1e308 1e308 0.5")},
        {"LMTO PLAT nan", "CTRL", Replaced(ctrl, "PLAT=-.5 0.5 0.5", "PLAT=nan 0.5 0.5")},
        // A negative length made a negative tolerance, with which no image of an atom was found
        // where another stood: every image was kept and compared with every other one.
        {"CRYSTAL deck a=-5.64", "INPUT", Replaced(deck, "\n5.64\n", "\n-5.64\n")},
        {"CRYSTAL deck a=-1e308", "INPUT", Replaced(deck, "\n5.64\n", "\n-1e308\n")},
        // A deck writes its cell, so a length of 0 is a wrong number, not a cell left unsaid.
        {"CRYSTAL deck a=0", "INPUT", Replaced(deck, "\n5.64\n", "\n0\n")},
        {"CRYSTAL deck a=-0", "INPUT", Replaced(deck, "\n5.64\n", "\n-0\n")},
        {"GULP cell of zeros", "mgo.gin", Replaced(gulp, "4.212000 4.212000 4.212000", "0 0 0")},
        // Numbers beyond any coordinate, seen as they are read: no clamp or fold makes them an
        // atom at the cell's edge or at the origin, and no reader leaves a 0 in their place.
        {"POSCAR Cartesian inf", "POSCAR", Replaced(cartesian, cartesianSite, "  inf  2.1749999999999998")},
        {"POSCAR Cartesian -Infinity", "POSCAR", Replaced(cartesian, cartesianSite, "  -Infinity  2.17")},
        {"POSCAR Cartesian 1e308", "POSCAR", Replaced(cartesian, cartesianSite, "  1e308  2.1749999999999998")},
        {"GULP fractional inf", "mgo.gin", Replaced(gulp, "Mg core 0.5 0.5 0.0", "Mg core inf 0.5 0.0")},
        {"GULP fractional 1e308", "mgo.gin", Replaced(gulp, "Mg core 0.5 0.5 0.0", "Mg core 0.5 1e308 0.0")},
        {"CRYSTAL deck inf", "INPUT", Replaced(deck, "17 0.5 0.5 0.5", "17 inf 0.5 0.5")},
        {"CRYSTAL deck Infinity", "INPUT", Replaced(deck, "17 0.5 0.5 0.5", "17 0.5 Infinity 0.5")},
        {"CRYSTAL deck 1e308", "INPUT", Replaced(deck, "17 0.5 0.5 0.5", "17 0.5 0.5 1e308")},
        {"CRITIC2 position inf", "critic2.out", Replaced(Replaced(critic, criticSite, "   1   inf   0.6666670000   0.2132950000"), criticSite, "   1   inf   0.6666670000   0.2132950000")},
        {"CRITIC2 position -inf last", "critic2.out", Replaced(Replaced(critic, criticSite, "   1   0.3333330000   0.6666670000   -inf"), criticSite, "   1   0.3333330000   0.6666670000   -inf")},
        {"CRITIC2 position 1e308", "critic2.out", Replaced(Replaced(critic, criticSite, "   1   0.3333330000   0.6666670000   1e308"), criticSite, "   1   0.3333330000   0.6666670000   1e308")},
        {"vasprun position inf", "vasprun.xml", Replaced(vasprun, vasprunSite, "<v> inf 0.5 0.25 </v>")},
        {"vasprun position 1e308", "vasprun.xml", Replaced(vasprun, vasprunSite, "<v> 0.5 1e308 0.25 </v>")},
        // Cubes: the origin and the axes are read when the file opens, and so are the values.
        {"cube origin nan", "x.cube", Replaced(cube, cubeOrigin, "    2    nan    0.000000    0.000000\n")},
        {"cube origin inf", "x.cube", Replaced(cube, cubeOrigin, "    2    0.000000    inf    0.000000\n")},
        {"cube origin 1e308", "x.cube", Replaced(cube, cubeOrigin, "    2    0.000000    0.000000    1e308\n")},
        {"cube axis of length 0", "x.cube", Replaced(cube, cubeAxis, "    7    0.000000    0.000000    0.000000\n")},
        {"cube value nan", "x.cube", Replaced(cube, "\n1.000000e-02\n", "\nnan\n")},
        {"cube value -inf", "x.cube", Replaced(cube, "\n1.000000e-02\n", "\n-inf\n")},
        {"cube value 1e308", "x.cube", Replaced(cube, "\n1.000000e-02\n", "\n1e308\n")},
        // VASP grids are read as the file opens, each value as it is parsed; a spin file has the
        // total first and the magnetisation after the augmentation occupancies.
        {"CHGCAR total nan", "CHGCAR", Replaced(chgcar, " 0.21036752576E+02", " nan")},
        {"CHGCAR total inf", "CHGCAR", Replaced(chgcar, " 0.19122629747E+02", " inf")},
        {"CHGCAR total -Infinity", "CHGCAR", Replaced(chgcar, " 0.19122629747E+02", " -Infinity")},
        {"CHGCAR total 1e308", "CHGCAR", Replaced(chgcar, " 0.21036752576E+02", " 1e308")},
        {"CHGCAR magnetisation nan", "CHGCAR", Replaced(chgcar, " 0.56716014538E+00", " nan")},
        {"CHGCAR magnetisation -inf", "CHGCAR", Replaced(chgcar, " 0.99171302441E+00", " -inf")},
        {"PARCHG magnetisation Infinity", "PARCHG.0042", Replaced(chgcar, " 0.99171302441E+00", " Infinity")},
        {"LOCPOT value beyond a double", "LOCPOT", Replaced(locpot, " -.61399401149E+01", " -0.1E+400")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        w.AddAtom(14, 0, 0, 0);
        w.rec.ui.Clear();
        const std::string path = w.dir.file(c.name);
        WriteFile(path, c.text);

        EXPECT_FALSE(kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0));

        ASSERT_EQ(w.rec.ui.entries.size(), 1u);
        EXPECT_EQ(w.rec.ui.entries[0].kind, kxRecorderUi::MESSAGE);
        EXPECT_EQ(w.rec.ui.entries[0].text, kxUnusableNumbersMessage);
        EXPECT_EQ(w.core.docList->CountItems(), 1);
        EXPECT_EQ(w.core.Get_Actmol(), &w.doc);
        EXPECT_EQ(w.structure->atoms->GetCount(), 1u);
    }
}

// The same files with their numbers intact open (the cases above fail for their numbers alone).
TEST(HostileFiles, TheUntouchedFilesOfTheNonFiniteCasesOpen)
{
    const std::pair<const char*, const char*> files[] = {
        {"vasp/POSCAR-vasp5-direct", "POSCAR"},
        {"lmto/CTRL", "CTRL"},
        {"critic2/MoS2_critic2_stdout.txt", "critic2.out"},
        {"crystal/nacl.d12", "INPUT"},
        {"gulp/mgo-shells.gin", "mgo.gin"},
        {"vasp/CHGCAR-spin", "CHGCAR"},
        {"vasp/LOCPOT", "LOCPOT"}};
    for (const auto& [file, name] : files) {
        SCOPED_TRACE(file);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        const std::string path = w.dir.file(name);
        WriteFile(path, ReadFile(TestData(file)));
        EXPECT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0));
        EXPECT_EQ(w.core.docList->CountItems(), 2);
    }
}

// A reader that asks for more memory than there is (counts taken from a file) is told about in
// one message through the program's own channel: nothing of it reaches the widget library, which
// would open a message box even in a batch run and end it with status 255.
TEST(HostileFiles, AReaderOutOfMemoryIsToldAndOpensNothing)
{
    GeometryWorld w;
    kxRegisterBuiltinImporters(w.core.importers);
    w.core.importers.Register("critic2", [](const kxImportArgs&) -> import_func* { throw std::bad_alloc(); });
    w.rec.ui.Clear();
    const std::string path = w.dir.file("critic2.out");
    WriteFile(path, "* CRITIC2: analysis of real-space scalar fields\n+ List of atoms in the unit cell (cryst)\n");

    EXPECT_FALSE(kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0));

    ASSERT_EQ(w.rec.ui.entries.size(), 1u);
    EXPECT_EQ(w.rec.ui.entries[0].text, kxNoMemoryMessage);
    EXPECT_EQ(w.core.docList->CountItems(), 1);
}

// A file whose binary bytes come after a first block of text (a binary file is refused at its
// first block) offered as a GULP output is refused, as no structure was read before them; the one
// message names where the binary content begins and holds printable text only.
TEST(HostileFiles, BinaryFileShowsPrintableLastLines)
{
    GeometryWorld w;
    kxRegisterBuiltinImporters(w.core.importers);
    w.rec.ui.Clear();
    std::string bytes;
    for (int i = 0; i < 500; ++i) bytes += "text line\n";
    for (int i = 0; i < 600; ++i) bytes.push_back(char((i * 37 + 11) % 256));
    bytes += "\ntail\x01\x1b[31m\x7f\xc2\x85 end\n";
    const std::string path = w.dir.file("binary.gout");
    WriteFile(path, bytes);

    EXPECT_FALSE(kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0));

    ASSERT_EQ(w.rec.ui.entries.size(), 1u);
    EXPECT_TRUE(w.rec.ui.entries[0].text.Contains("line 501: the file holds binary bytes from byte 5000 on"))
        << w.rec.ui.entries[0].text;
    for (const wxString& line : {w.rec.ui.entries[0].text})
        for (wxUniChar ch : line) {
            const wxUint32 v = ch.GetValue();
            EXPECT_TRUE(v == '\n' || (v >= 0x20 && v != 0x7F && !(v >= 0x80 && v < 0xA0) && v != 0xFFFD))
                << "U+" << std::hex << v;
        }
}
