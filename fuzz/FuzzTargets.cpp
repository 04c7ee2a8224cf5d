#include "FuzzTargets.h"

#include "FuzzWorld.h"

#include "Vorbin.h"
#include "base/kxTextBuffer.h"
#include "build/ZMatPageCore.h"
#include "document/Detection.h"
#include "document/FileOpen.h"
#include "document/ImporterRegistry.h"
#include "document/Korvix_molecule.h"
#include "document/PrefsStart.h"
#include "document/VaspIncar.h"
#include "document/kxList.h"
#include "export/ExportCore.h"
#include "export/GulpForm.h"
#include "export/PeltoSetup.h"
#include "import/BuiltinImporters.h"
#include "import/GridFiles.h"
#include "import/ImportKit.h"
#include "import/VaspDosBlock.h"
#include "import/VaspFiles.h"
#include "model/block_file.h"
#include "model/MolHelp.h"
#include "model/import_func.h"
#include "model/mol.h"
#include "plot/PropertyModel.h"
#include "preferences/AtomPrefs.h"
#include "preferences/CrystRelations.h"
#include "script/ScriptFiles.h"
#include "script/ScriptReplay.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------ seeds of the importers

// Fixtures that seed the reader of a registered importer. An importer without a row is seeded
// from tests/data/<its name in lower case>/; a new reader whose fixtures lie there needs no row.
struct ImporterSeeds {
    const char* importer;
    std::vector<std::string> seeds;
    const char* dict;
};

const ImporterSeeds kImporterSeeds[] = {
    {"vasp",
     {"vasp/POSCAR-*", "vasp/CHG*", "vasp/ELFCAR*", "vasp/LOCPOT", "vasp/OUTCAR-*", "vasp/vasprun-*.xml",
      "vasp/vasp4-potcar/POSCAR + POTCAR", "vasp/neb/INCAR + 00/POSCAR + 01/POSCAR + 01/CONTCAR + 02/POSCAR + 03/POSCAR"},
     "vasp.dict"},
    {"cif", {"cif/*.cif"}, "cif.dict"},
    {"xmol", {"xyz/*"}, nullptr},
    {"pdb", {"pdb/*.pdb"}, "pdb.dict"},
    {"wienXX", {"wien2k/*.struct"}, nullptr},
    {"dl_poly", {"dlpoly/*"}, nullptr},
    {"cml", {"cml/*.cml"}, "xml.dict"},
    {"exciting", {"elk/*.in", "elk/*.OUT"}, "xml.dict"},
    {"siesta", {"siesta/*"}, nullptr},
    {"abinit", {"abinit/*.ab*"}, nullptr},
    {"asw", {"asw/CTRL.*"}, nullptr},
    {"bynd", {"bind/*.out"}, nullptr},
    {"fplo", {"fplo/*.out"}, nullptr},
    {"icsd", {"icsd/*.txt", "icsd/*.icsd"}, nullptr},
    {"jana", {"jana/*/rutile.m50 + rutile.m40"}, nullptr},
    {"molstruct", {"molstruct/*"}, nullptr},
    {"mpqc", {"mpqc/*.out"}, nullptr},
    {"pcrystal", {"crystal/*.d12", "crystal/*.out", "crystal/external/rutile.d12 + fort.34"}, nullptr},
    {"interna", {"native/*.kvx"}, nullptr},
    {"KVXCml", {"native/*.xml"}, "xml.dict"},
    {"GamessUS", {"gamess/us-*.log", "gamess/*.inp"}, "gamess.dict"},
    {"GamessUK", {"gamess/uk-*.out"}, "gamess.dict"},
    {"gaussian", {"gaussian/*.out", "gaussian/*.log", "gaussian/*.com", "cube/*.cube"}, "gaussian.dict"},
    {"carparmd", {}, "cpmd.dict"},  // its tests write their files; the corpus holds one of each kind
    {"lmto", {"lmto/CTRL*"}, "lmto.dict"},
    {"phonon",
     {"phonon/tiny-job/phonon + O_0/OUTCAR + X_1/OUTCAR + Y_1/OUTCAR + Z_1/OUTCAR + X_2/OUTCAR + Y_2/OUTCAR + "
      "Z_2/OUTCAR"},
     nullptr},
    {"adf", {"import/adf/*.out"}, nullptr},
    {"crystal", {"crystal/*.d12", "crystal/*.out"}, nullptr},
    {"PWSCF", {"import/pwscf/*.out"}, nullptr},
    {"v_sim", {"import/vsim/*.ascii"}, nullptr},
    {"hyperchem", {"import/hin/*.hin"}, nullptr},
    {"MDLMol", {"import/mdl/*.mol", "import/mdl/*.sdf"}, nullptr},
    {"ghem", {"import/ghemical/*.gpr"}, nullptr},
    {"dftbpp", {"import/dftb/*.gen"}, nullptr},
    {"schakal", {"import/schakal/*.sch"}, nullptr},
    {"vmd", {"import/vmd/load.vmd + water.pdb + ethanol.xyz"}, nullptr},
    {"solsim", {"import/pelto/*.out"}, nullptr},
    {"turbomol", {"import/turbomole/*.out"}, nullptr},
    {"ostrel_ploc", {"import/ploc/*"}, nullptr},
    {"ostrel_mult", {"import/ploc/*"}, nullptr},
};

// Fixture files that are not inputs: expected values and the scripts that made them.
bool NotAnInput(const std::string& path)
{
    static const char* const endings[] = {".expect", ".expected", ".ref", ".py", ".md"};
    for (const char* e : endings) {
        const size_t n = std::char_traits<char>::length(e);
        if (path.size() >= n && path.compare(path.size() - n, n, e) == 0) return true;
    }
    return fs::path(path).filename().string().rfind("README", 0) == 0;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    const size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// ------------------------------------------------------------------ the importers

// The rows of the detection tables by importer: every mode in which the detection constructs it.
std::map<std::string, std::vector<kxDetectRow>> DetectionRows()
{
    std::map<std::string, std::vector<kxDetectRow>> rows;
    auto add = [&rows](const kxDetectRow& r) {
        if (!r.importer) return;
        auto& list = rows[r.importer];
        for (const kxDetectRow& k : list)
            if (k.mode == r.mode) return;
        list.push_back(r);
    };
    size_t n = 0;
    const kxNameRule* names = kxNameRules(&n);
    for (size_t i = 0; i < n; ++i) add(names[i].row);
    for (auto table : {kxGroupA, kxGroupB}) {
        const kxContentRule* rules = table(&n);
        for (size_t i = 0; i < n; ++i) add(rules[i].row);
    }
    for (const kxDetectRow* r : {&kxInpGamessRow, &kxInpCpmdRow, &kxInpGaussianRow, &kxCmlRow, &kxVaspXmlRow,
                                 &kxNativeXmlRow})
        add(*r);
    return rows;
}

// One attempt of the detection with a row, on a document whose reader holds the file `path`
// (in memory mode: its lines), then what opening does with a structure it keeps.
void ReadAs(const kxDetectRow& row, const std::string& path, const wxArrayString& lines, bool memory)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    std::unique_ptr<KorvixMolecule> doc(new KorvixMolecule(&w.core));
    mol* rec = doc->Init_Molec(new mol);
    doc->mols.Append(rec);
    rec->fileName = std::make_unique<wxFileName>(wxString::FromUTF8(path));
    rec->name = std::make_unique<wxString>(rec->fileName->GetFullName());
    rec->info = row.label ? row.label : "";
    if (memory) {
        doc->inFile = std::make_unique<block_file>(&lines);
    } else {
        // As File > Open takes a structure file: a file whose first block is binary is refused, and
        // the text before binary bytes or zeros further on is read (the text around a run of zeros
        // too).
        doc->inFile = std::make_unique<block_file>();
        doc->inFile->KeepTextBeforeBinary();
        if (!kxBinaryContentReason(path, true).empty()) return;
        if (!doc->inFile->ropen(wxString::FromUTF8(path))) return;
    }
    kxImportArgs args{&w.core, doc.get(), rec, row.mode, &w.core.fileStructIndex};
    const int listed = w.core.docList ? w.core.docList->CountItems() : 0;
    std::unique_ptr<import_func> importer(w.core.importers.Create(row.importer, args));
    rec = doc->CurMol();
    // A script holds no structure of its own: it has read something when it listed documents.
    if (w.core.docList && w.core.docList->CountItems() > listed) ++w.readsAccepted;
    if (!importer || !importer->IsValid()) return;
    ++w.readsAccepted;
    rec->importer = std::move(importer);
    switch (row.data) {
    case kxDataRule::Keep: break;
    case kxDataRule::Or: rec->dataKind |= row.bits; break;
    case kxDataRule::Set: rec->dataKind = row.bits; break;
    case kxDataRule::Importer: break;
    }
    if (row.data != kxDataRule::Importer && row.code) rec->fileType = row.code;
    doc->inFile.reset();
    int showMode = 0, force = 0;
    if (kxInputDefaults(rec->fileType, memory, &showMode, &force))
        w.core.Do_Input_Defaults(doc.get(), showMode, force, rec->curStep - 1);
    doc->Check_Dim();
    doc->Module_Dial(false);
}

void RunImporter(const std::vector<kxDetectRow>& rows, const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    const std::vector<kxFuzzFile> files = kxSplitNamedInput(input);
    const std::string path = w.WriteFiles(files);
    // The lines of memory mode are made once: making them costs more than most readings.
    const wxArrayString lines = kxFuzzLines(files.front().content);
    for (const kxDetectRow& row : rows)
        for (bool memory : {false, true}) {
            ReadAs(row, path, lines, memory);
            w.Reset();
        }
}

// ------------------------------------------------------------------ the special entry points

// Small structures that scripts and templates act on.
const char* const kCrystalPoscar =
    "rutile\n1.0\n4.59 0 0\n0 4.59 0\n0 0 2.96\nTi O\n2 4\nDirect\n0 0 0\n0.5 0.5 0.5\n0.305 0.305 0\n"
    "0.695 0.695 0\n0.805 0.195 0.5\n0.195 0.805 0.5\n";
const char* const kMoleculeXyz =
    "3\nwater\nO 0 0 0\nH 0.757 0.586 0\nH -0.757 0.586 0\n3\nwater\nO 0 0 0.1\nH 0.757 0.586 0.1\n"
    "H -0.757 0.586 0.1\n";

// Opens one of the structures above as the active document.
KorvixMolecule* OpenFixed(const char* name, const char* text)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    static const std::string folder = w.CleanFolder("fixed");
    const std::string path = folder + "/" + name;
    if (!fs::exists(path)) std::ofstream(path) << text;
    kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0);
    return w.core.Get_Actmol();
}

// The whole opening of a file while another document is open: whatever the file holds, that
// document stays listed and keeps its atoms.
void RunDetect(const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    KorvixMolecule* open = OpenFixed("water.xyz", kMoleculeXyz);
    const size_t atoms = open ? open->CurMol()->atoms->GetCount() : 0;
    const std::string path = w.WriteFiles(kxSplitNamedInput(input));
    kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0);
    if (!open || w.core.docList->ItemAt(0) != open || open->CurMol()->atoms->GetCount() != atoms) {
        std::fprintf(stderr, "opening the input changed the document that was open before\n");
        std::abort();
    }
    // Volumetric data is read when the person asks for it; ask for it once.
    for (int i = 1; i < w.core.docList->CountItems(); ++i) w.core.docList->ItemAt(i)->Module_Dial(false);
    w.Reset();
}

void RunScript(const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    const std::string path = w.WriteInput("input.script", input);
    auto script = std::make_unique<_ScriptAr>();
    bool quit = false;
    if (kxReadScript(wxString::FromUTF8(path), *script, &quit) && OpenFixed("POSCAR", kCrystalPoscar)) {
        w.core.scripts.push_back(std::move(script));
        kxScriptHost host;
        kxReplayScript(&w.core, host);
    }
    w.Reset();
}

void RunTemplate(const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    const std::string path = w.WriteInput("input.gom", input);
    auto gom = std::make_unique<_GomAr>();
    if (!kxReadTemplate(wxString::FromUTF8(path), *gom)) return;
    w.core.gomTemplates.push_back(std::move(gom));
    for (auto [name, text] : {std::pair{"POSCAR", kCrystalPoscar}, std::pair{"water.xyz", kMoleculeXyz}}) {
        if (KorvixMolecule* doc = OpenFixed(name, text)) {
            kxExportCore out(&w.core, doc);
            out.Run_GOM(0);
        }
        auto templates = std::move(w.core.gomTemplates);
        w.Reset();
        w.core.gomTemplates = std::move(templates);
    }
    w.Reset();
}

// The preference files are read as start-up reads them, into a main window of their own whose
// preferences are made once (making them builds the space-group setting records, which takes far
// longer than reading any file).
struct PreferenceFolder {
    std::string path;
    std::string builtInElements;  // the element file as a first start writes it
};

const PreferenceFolder& Preferences()
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    static const PreferenceFolder folder = [&w] {
        PreferenceFolder f{w.CleanFolder("prefs-read"), {}};
        w.prefsCore.prefsDir = wxString::FromUTF8(f.path) + "/";
        w.prefsCore.atomPrefs = std::make_unique<AtomPrefs>(&w.prefsCore, 1, -1);
        f.builtInElements = ReadAll(f.path + "/korvix_atoms_pref");
        return f;
    }();
    return folder;
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// The preference files are read as start-up reads them, into a main window of their own whose
// preferences are made once (making them builds the space-group setting records, which takes far
// longer than reading any file).
void ReadPreferences(const char* file, const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    kxCore& core = w.prefsCore;
    const PreferenceFolder& folder = Preferences();
    for (const char* name : {"defaults_pref", "povray_head", "povray_tail"}) fs::remove(folder.path + "/" + name);
    WriteAll(folder.path + "/korvix_atoms_pref", folder.builtInElements);
    WriteAll(folder.path + "/" + file, input);
    if (std::string(file) == "povray_head") WriteAll(folder.path + "/povray_tail", input);
    try {
        const std::string name = file;
        if (name == "korvix_atoms_pref") core.atomPrefs->Read_AtomFile();
        else if (name == "defaults_pref") core.atomPrefs->Read_AppPrefs(core.atomPrefs->prefsData->Return_Prefs(0));
        else Start_Defaults(&core);
    } catch (const kxFatalError&) {
        // An element file of a foreign version ends the program at start-up, before any document
        // is open: that is its designed answer.
    }
    w.ui.Clear();
}

void ReadRelations(const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    const std::string path = w.WriteInput("cryst_rel_pref", input);
    auto relations = std::make_unique<CrystRelations>();
    ReadCrystRelations(wxString::FromUTF8(path), relations.get());
    w.ui.Clear();
}

void RunVorbinPoscar(const std::string& input)
{
    const std::string path = kxFuzzWorld::Get().WriteInput("POSCAR", input);
    std::ostringstream out;
    vorbin::Poscar poscar;
    try {
        vorbin::readPoscar(path, poscar, out);
    } catch (const vorbin::FatalRead&) {
        // vorbin's own report of a file it cannot read; the program ends with its status.
    }
}

void RunVorbin(const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    w.WriteFiles(kxSplitNamedInput(input));
    std::istringstream typed;
    std::ostringstream out, err;
    vorbin::runVorbin(w.InputFolder(), typed, out, err);
}

// A property file read into pages as the property window reads it: from the file and, for the
// text formats, from its lines in memory; every page read is written back as its kind's file.
void ReadProperty(const char* fileName, std::vector<int> kinds, bool text, const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    const std::string path = w.WriteInput(fileName, input);
    const wxString written = wxString::FromUTF8(w.InputFolder() + "/written");
    for (int kind : kinds)
        for (bool memory : {false, true}) {
            if (memory && !text) continue;
            kxPropertyModel model(&w.core, nullptr);
            model.Add_Property(wxString::FromUTF8(path), memory ? kxFuzzLines(input) : wxArrayString(), kind);
            for (const auto& page : model.pages) model.Write_Props(page.get(), written);
            w.ui.Clear();
        }
}

// A VASP band file read with the KPOINTS and PROCAR that come with it (named files: the first is
// the band file), from the file and from its lines.
void ReadEigenval(const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    const std::vector<kxFuzzFile> files = kxSplitNamedInput(input);
    const std::string path = w.WriteFiles(files);
    for (bool memory : {false, true}) {
        if (memory && files.empty()) continue;
        kxPropertyModel model(&w.core, nullptr);
        model.Add_Property(wxString::FromUTF8(path), memory ? kxFuzzLines(files.front().content) : wxArrayString(),
                           FMT_VASP_EIGENVAL);
        w.ui.Clear();
    }
}

// The densities of states of a vasprun.xml as the pages its document shows, written as a DOSCAR.
void ReadVasprunDos(std::string_view input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    vaspfile::Vasprun run;
    std::string error;
    vaspfile::ParseVasprun(input, run, error);
    kxPropertyModel model(&w.core, nullptr);
    for (auto& block : kxVasprunDosBlocks(run.dos)) model.Add_Property("vasprun.xml", block, FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    const wxString written = wxString::FromUTF8(w.InputFolder() + "/DOSCAR");
    for (const auto& page : model.pages) model.Write_Props(page.get(), written);
    w.ui.Clear();
}

// A fragment file read into a Z-matrix builder on a document of its own; each fragment is then
// chosen and its atoms accepted one after the other as far as the file's lines allow.
// A GULP potential library: its species block, and the chooser's preselection and species text
// of every line of it.
void RunGulpLibrary(const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    const std::string path = w.WriteInput("input.lib", input);
    const wxArrayString lines = kxGulpSpeciesBlock(wxString::FromUTF8(path));
    for (size_t k = 0; k < lines.size() && k < 64; ++k)
        kxGulpChooserPreselect(lines, kxGulpChooserSpecies(lines[k]));
}

// The run settings of a Pelto output for a structure of iron and oxygen, and the keyword input
// written back from them.
void RunPeltoSettings(const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    const std::string path = w.WriteInput("run.out", input);
    kxPeltoSetup setup;
    setup.SetCensus({26, 8});
    Read_PELData(setup, wxString::FromUTF8(path), [](const wxString& s) { return s == "O" ? 8 : s == "Fe" ? 26 : -1; });
    kxPeltoKeywords(setup, kxPeltoControls(), [](int z) { return wxString::Format("%d", z); });
}

void RunFragments(const std::string& input)
{
    kxFuzzWorld& w = kxFuzzWorld::Get();
    const std::string path = w.WriteInput("input.frag", input);
    w.core.helper = std::make_unique<molhelp>(&w.core);
    {
        KorvixMolecule doc(&w.core);
        doc.mols.Append(doc.Init_Molec(new mol));
        ZMatPageCore builder(&doc);
        if (builder.ReadFragments(wxString::FromUTF8(path))) {
            const int fragments = int(builder.pages.front()->fragments.GetCount());
            for (int f = 0; f < fragments && f < 8; ++f) {
                builder.FragmentSel(f);
                // An atom whose reference the file leaves out waits for the person: Accept then
                // does nothing.
                for (int k = 0; k < 24 && builder.fragNumber > 0; ++k) builder.Clear_Atom(ID_ZMAT_ACCEPT);
            }
        }
    }
    w.core.helper.reset();
    w.ui.Clear();
}

enum Naming : bool { kBytes = false, kNamed = true };

kxFuzzTarget Target(std::string name, std::function<void(const std::string&)> run, std::vector<std::string> seeds,
                    const char* dict, Naming named, std::function<void()> prepare = {})
{
    kxFuzzTarget t;
    t.name = std::move(name);
    t.run = std::move(run);
    t.seeds = std::move(seeds);
    t.dict = dict ? dict : "";
    t.named = named;
    t.prepare = std::move(prepare);
    return t;
}

// A parser that takes the bytes of a file as they are.
template <class Parse>
kxFuzzTarget Plain(const char* name, std::vector<std::string> seeds, const char* dict, Parse parse)
{
    return Target(name, [parse](const std::string& input) { parse(std::string_view(input)); }, std::move(seeds), dict,
                  kBytes);
}

std::vector<kxFuzzTarget> MakeTargets()
{
    std::vector<kxFuzzTarget> targets;

    // One target per registered importer.
    const auto rows = DetectionRows();
    kxImporterRegistry registry;
    kxRegisterBuiltinImporters(registry);
    for (const std::string& name : registry.Names()) {
        std::vector<kxDetectRow> modes;
        auto it = rows.find(name);
        if (it != rows.end()) modes = it->second;
        // A reader that no detection row names is tried as the registry would construct it.
        static std::set<std::string> kept;
        const char* importer = kept.insert(name).first->c_str();
        if (modes.empty()) modes.push_back({"fuzz", nullptr, importer, 0, 0, kxDataRule::Keep, 0});
        std::string folder = name;
        std::transform(folder.begin(), folder.end(), folder.begin(), [](unsigned char c) { return std::tolower(c); });
        std::vector<std::string> seeds = {folder + "/*"};
        const char* dict = nullptr;
        for (const ImporterSeeds& s : kImporterSeeds)
            if (name == s.importer) {
                seeds = s.seeds;
                dict = s.dict;
            }
        targets.push_back(Target("import-" + name, [modes](const std::string& in) { RunImporter(modes, in); },
                                 std::move(seeds), dict, kNamed));
    }

    targets.push_back(Target("detect", RunDetect,
                             {"*/*", "vasp/vasp4-potcar/POSCAR + POTCAR", "jana/rutile/rutile.m50 + rutile.m40 + rutile-map.xsf"},
                             "detect.dict", kNamed));

    using namespace vaspfile;
    targets.push_back(Plain("vasp-poscar", {"vasp/POSCAR-*", "vasp/CHG*"}, "vasp.dict", [](std::string_view t) {
        Poscar p;
        std::string e;
        ParsePoscar(t, p, e);
    }));
    targets.push_back(Plain("vasp-grid", {"vasp/CHG*", "vasp/ELFCAR*", "vasp/LOCPOT"}, "vasp.dict", [](std::string_view t) {
        Volumetric v;
        Poscar p;
        std::string e;
        ParseVolumetric(t, v, e);
        ParseVolumetricStructure(t, p, e);
    }));
    targets.push_back(Plain("vasp-outcar", {"vasp/OUTCAR-*", "vorbin/*/OUTCAR"}, "vasp.dict", [](std::string_view t) {
        Outcar o;
        std::string e;
        ParseOutcar(t, o, e);
    }));
    targets.push_back(Plain("vasp-vasprun", {"vasp/vasprun-*.xml"}, "xml.dict", [](std::string_view t) {
        Vasprun v;
        std::string e;
        ParseVasprun(t, v, e);
    }));
    // The INCAR record of the VASP job and the phonon set-up: read, then the text it saves.
    targets.push_back(Plain("incar-record", {"incar/INCAR*", "vasp/neb/INCAR"}, "vasp.dict", [](std::string_view t) {
        const std::string path = kxFuzzWorld::Get().WriteInput("INCAR", std::string(t));
        vasp_incar record(nullptr, nullptr, wxString::FromUTF8(path));
        record.Init_File();
        record.Read_File("");
        record.Text();
    }));
    targets.push_back(Plain("vasp-incar", {"vasp/neb/INCAR"}, "vasp.dict", [](std::string_view t) {
        Incar incar;
        ParseIncar(t, incar);
        for (int atoms : {1, 4}) {
            MagneticMoments m;
            IncarMagmom(incar, atoms, m);
        }
        std::vector<double> values;
        for (const auto& tag : incar.tags) ExpandNumbers(tag.second, values);
    }));
    targets.push_back(Plain("grid-xsf", {"fplo/*.xsf", "jana/rutile/*.xsf"}, nullptr, [](std::string_view t) {
        std::vector<vaspGridSet> sets;
        std::string e;
        kxParseXsfGrids(t, sets, e);
    }));
    targets.push_back(Plain("grid-cube", {"cube/*.cube"}, nullptr, [](std::string_view t) {
        for (bool values : {false, true}) {
            kxCube cube;
            std::string e;
            kxParseCube(t, &cube, values, &e);
        }
    }));
    targets.push_back(Plain("grid-elk", {"elk/*.OUT"}, nullptr, [](std::string_view t) {
        vaspGridSet set;
        std::string e;
        kxParseElkGrid3D(t, set, e);
    }));

    const std::vector<std::string> doscars = {"plot/property/DOSCAR.*"};
    targets.push_back(Target("prop-doscar", [](const std::string& in) { ReadProperty("DOSCAR", {FMT_VASP_DOSCAR}, true, in); },
                             doscars, "property.dict", kBytes));
    targets.push_back(Target("prop-doe", [](const std::string& in) { ReadProperty("DOE", {FMT_LOBSTER_DOE}, true, in); },
                             doscars, "property.dict", kBytes));
    targets.push_back(Target("prop-cohpcar",
                             [](const std::string& in) { ReadProperty("COHPCAR.lobster", {FMT_LOBSTER_COHPCAR}, true, in); },
                             {"plot/property/COHPCAR.lobster"}, "property.dict", kBytes));
    targets.push_back(Target("prop-coopcar",
                             [](const std::string& in) { ReadProperty("COOPCAR.lobster", {FMT_LOBSTER_COOPCAR}, true, in); },
                             {"plot/property/COOPCAR.lobster"}, "property.dict", kBytes));
    targets.push_back(Target("prop-copl", [](const std::string& in) { ReadProperty("COPL", {FMT_LMTO_COHP}, true, in); },
                             {"plot/property/COPL"}, nullptr, kBytes));
    targets.push_back(Target("prop-lmto-dos",
                             [](const std::string& in) { ReadProperty("DOS", {FMT_LMTO_DOS, FMT_LMTO64_DOS}, false, in); },
                             {"plot/property/DOS.lmto*"}, nullptr, kBytes));
    targets.push_back(Target("prop-lmto-ascii", [](const std::string& in) { ReadProperty("dos.asc", {FMT_LMTO_ADOS}, true, in); },
                             {}, nullptr, kBytes));  // its tests write their files; the corpus holds one
    targets.push_back(Target("prop-dftb-dos", [](const std::string& in) { ReadProperty("DOS.DAT", {FMT_DFTB_DOS}, true, in); },
                             {}, nullptr, kBytes));  // hand-made files in its tests; the corpus holds one
    targets.push_back(Target("prop-fplo-dos", [](const std::string& in) { ReadProperty("dos.fplo", {FMT_FPLO_DOS}, true, in); },
                             {}, nullptr, kBytes));
    targets.push_back(Plain("prop-vasprun-dos", {"vasp/vasprun-*.xml"}, "xml.dict", ReadVasprunDos));
    targets.push_back(Plain("prop-vasprun-bands", {"vasp/vasprun-*.xml"}, "xml.dict", [](std::string_view t) {
        vaspfile::Vasprun run;
        std::string error;
        vaspfile::ParseVasprun(t, run, error);
        kxVasprunBandBlock(run);
    }));
    targets.push_back(Target("prop-eigenval", ReadEigenval,
                             {"plot/bands/EIGENVAL.band + KPOINTS.band", "plot/bands/EIGENVAL.ispin2"}, nullptr, kNamed));
    targets.push_back(Plain("prop-procar", {"plot/procar/PROCAR.simple"}, nullptr, [](std::string_view t) {
        std::vector<_PROCAR_VASP_KPOINT> kpoints;
        kxReadProcar(wxString::FromUTF8(kxFuzzWorld::Get().WriteInput("PROCAR", std::string(t))), kpoints);
    }));
    targets.push_back(Target("prop-fatband",
                             [](const std::string& in) { ReadProperty("FATBAND.lobster", {FMT_LOBSTER_FATBAND}, true, in); },
                             {"plot/bands/FATBAND_si1_3p.lobster"}, nullptr, kBytes));
    // The other band and DOS readers: hand-made files in their tests; the corpus holds one each.
    const std::pair<const char*, int> others[] = {
        {"prop-lmto-band", FMT_LMTO_BAND},       {"prop-crystal-band", FMT_CRYSTAL_BAND},
        {"prop-pwscf-band", FMT_PWSCF_BAND},     {"prop-dftb-band", FMT_DFTB_BAND},
        {"prop-abinit-band", FMT_ABINIT_BAND},   {"prop-siesta-band", FMT_SIESTA_BAND},
        {"prop-bind-band", FMT_BIND_BAND},       {"prop-bind-dos", FMT_BIND_DOS},
        {"prop-bind-coop", FMT_BIND_COOP},       {"prop-exciting-band", FMT_EXCITING_BAND},
        {"prop-exciting-pdos", FMT_EXCITING_PDOS}, {"prop-abinit-dos", FMT_ABINIT_DOS},
        {"prop-crystal-dos", FMT_CRYSTAL_DOS},   {"prop-wien-dos", FMT_WIEN_DOS},
    };
    for (const auto& other : others) {
        const int kind = other.second;
        targets.push_back(Target(other.first, [kind](const std::string& in) { ReadProperty("band", {kind}, true, in); },
                                 {}, nullptr, kBytes));
    }

    auto preferences = [] { Preferences(); };
    targets.push_back(Target("prefs-elements", [](const std::string& in) { ReadPreferences("korvix_atoms_pref", in); },
                             {"prefs/korvix_atoms_pref-*"}, nullptr, kBytes, preferences));
    targets.push_back(Target("prefs-defaults", [](const std::string& in) { ReadPreferences("defaults_pref", in); }, {},
                             "prefs.dict", kBytes, preferences));
    targets.push_back(Target("prefs-povray", [](const std::string& in) { ReadPreferences("povray_head", in); }, {},
                             nullptr, kBytes, preferences));
    targets.push_back(Target("prefs-relations", ReadRelations, {}, nullptr, kBytes));

    targets.push_back(Target("script", RunScript, {"script/*.script"}, "script.dict", kBytes));
    targets.push_back(Target("template", RunTemplate, {"script/*.gom"}, "template.dict", kBytes));

    targets.push_back(Target("gulp-library", RunGulpLibrary, {"gulp/*.lib"}, nullptr, kBytes));
    targets.push_back(Target("pelto-settings", RunPeltoSettings, {"import/pelto/*.out"}, nullptr, kBytes));
    targets.push_back(Target("zmat-fragments", RunFragments, {"build/*.frag"}, nullptr, kBytes));

    targets.push_back(Target("vorbin-poscar", RunVorbinPoscar, {"vorbin/*/POSCAR", "vasp/POSCAR-*"}, nullptr, kBytes));
    targets.push_back(Target("vorbin", RunVorbin, {"vorbin/*/POSCAR + OUTCAR"}, "vasp.dict", kNamed));

    std::sort(targets.begin(), targets.end(), [](const kxFuzzTarget& a, const kxFuzzTarget& b) { return a.name < b.name; });
    return targets;
}

}  // namespace

const std::vector<kxFuzzTarget>& kxFuzzTargets()
{
    static const std::vector<kxFuzzTarget> targets = MakeTargets();
    return targets;
}

const kxFuzzTarget* kxFindFuzzTarget(const std::string& name)
{
    for (const kxFuzzTarget& t : kxFuzzTargets())
        if (t.name == name) return &t;
    return nullptr;
}

// ------------------------------------------------------------------ named inputs

namespace {

const char kFileMark[] = "%%file ";

// A relative path of plain names: other characters become '_', "." and ".." and empty parts go.
std::string SafeName(const std::string& raw)
{
    std::string out;
    std::string part;
    int parts = 0;
    auto flush = [&]() {
        if (!part.empty() && part != "." && part != ".." && parts < 3) {
            out += (out.empty() ? "" : "/") + part.substr(0, 64);
            ++parts;
        }
        part.clear();
    };
    for (char c : raw) {
        if (c == '/') {
            flush();
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '+') {
            part += c;
        } else if (c != '\r') {
            part += '_';
        }
    }
    flush();
    return out.empty() ? "input" : out;
}

}  // namespace

std::vector<kxFuzzFile> kxSplitNamedInput(const std::string& input)
{
    const std::string mark = std::string("\n") + kFileMark;
    std::vector<kxFuzzFile> files;
    size_t lineEnd = input.find('\n');
    std::string name = input.substr(0, lineEnd);
    size_t pos = lineEnd == std::string::npos ? input.size() : lineEnd + 1;
    for (;;) {
        const size_t next = input.find(mark, pos);
        const size_t end = next == std::string::npos ? input.size() : next;
        files.push_back({SafeName(name), input.substr(pos, end - pos)});
        if (next == std::string::npos) return files;
        const size_t nameStart = next + mark.size();
        lineEnd = input.find('\n', nameStart);
        name = input.substr(nameStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - nameStart);
        pos = lineEnd == std::string::npos ? input.size() : lineEnd + 1;
    }
}

std::string kxJoinNamedInput(const std::vector<kxFuzzFile>& files)
{
    std::string out;
    for (size_t i = 0; i < files.size(); ++i) {
        if (i > 0) out += std::string("\n") + kFileMark;
        out += files[i].name + "\n" + files[i].content;
    }
    return out;
}

std::vector<kxFuzzSeed> kxFuzzSeeds(const kxFuzzTarget& target, const std::string& dataDir)
{
    std::vector<std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(dataDir))
        if (entry.is_regular_file()) all.push_back(fs::relative(entry.path(), dataDir).string());
    std::sort(all.begin(), all.end());

    std::map<std::string, kxFuzzSeed> seeds;
    for (const std::string& pattern : target.seeds) {
        std::vector<std::string> parts;
        std::string rest = pattern;
        for (size_t plus; (plus = rest.find(" + ")) != std::string::npos; rest = rest.substr(plus + 3))
            parts.push_back(Trim(rest.substr(0, plus)));
        parts.push_back(Trim(rest));
        for (const std::string& file : all) {
            if (NotAnInput(file) || ::fnmatch(parts[0].c_str(), file.c_str(), FNM_PATHNAME) != 0) continue;
            const fs::path folder = fs::path(dataDir) / fs::path(file).parent_path();
            std::vector<kxFuzzFile> files{{fs::path(file).filename().string(), ReadAll(dataDir + "/" + file)}};
            for (size_t k = 1; k < parts.size(); ++k) files.push_back({parts[k], ReadAll((folder / parts[k]).string())});
            kxFuzzSeed seed{file, target.named ? kxJoinNamedInput(files) : files.front().content};
            seeds[file] = std::move(seed);
        }
    }
    std::vector<kxFuzzSeed> out;
    for (auto& s : seeds) out.push_back(std::move(s.second));
    return out;
}
