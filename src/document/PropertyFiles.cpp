/*
 * Finds out which kind of property data a file holds, and whether the structure file beside it
 * belongs to the same calculation. kxPropertyCodeOfFile looks at the first line and then at an
 * ordered table of name words; the code it gives is the one that kxCompanionName,
 * kxLobsterElements and kxCompanionMisfit work from. The misfit check compares atom counts first
 * and element names after that, using the small POSCAR, DOSCAR and LOBSTER readers. Nothing is
 * kept between calls: the tables are constant, and a function that needs a file opens it anew.
 * Labels and menu entries come from two further tables, searched by kind and by menu id.
 */
#include "document/PropertyFiles.h"

#include "document/Detection.h"
#include "document/ImportMode.h"

#include "model/FileType.h"
#include "preferences/BuiltinElements.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Only '/' parts folders. A path without one is returned whole, and a path that ends in '/' gives
// an empty name, which then matches no word.
wxString FileNameOf(const wxString& path)
{
    size_t slash = path.find_last_of('/');
    return slash == wxString::npos ? path : path.substr(slash + 1);
}

// AFTER_START asks for at least one character before the word: "run.dos" satisfies the ".DOS" row,
// while a file named just ".dos" does not.
enum Where { ANYWHERE, AT_START, AFTER_START };

// The words have to be in capitals, because the name is upper-cased before the search; a word with
// a small letter would not match.
struct NameRow {
    const char* word;
    const char* word2;  // second word that must also occur anywhere, or null
    Where where;
    int code;
};

// Tried in order on the upper-cased file name; the first row that holds gives the kind.
const NameRow kNameRows[] = {
    {"+DOS", nullptr, ANYWHERE, FMT_FPLO_DOS},
    {".OUTPUTT", nullptr, AFTER_START, FMT_WIEN_DOS},
    {".DOS", nullptr, AFTER_START, FMT_BIND_DOS},
    {"_DOS", nullptr, AFTER_START, FMT_ABINIT_DOS},
    {"PDOS", nullptr, AT_START, FMT_EXCITING_PDOS},
    {"_EIG", nullptr, AFTER_START, FMT_ABINIT_BAND},
    {"BAND.OUT", nullptr, AT_START, FMT_EXCITING_BAND},
    {"DOSCAR", nullptr, AT_START, FMT_VASP_DOSCAR},
    {"DENSITYOFENERGY.LOBSTER", nullptr, AT_START, FMT_LOBSTER_DOE},
    {"EIGENVAL", nullptr, AT_START, FMT_VASP_EIGENVAL},
    {"COHPCAR", nullptr, AT_START, FMT_LOBSTER_COHPCAR},
    {"COOPCAR", nullptr, AT_START, FMT_LOBSTER_COOPCAR},
    {"FATBAND", "LOBSTER", ANYWHERE, FMT_LOBSTER_FATBAND},
    {"COPL", nullptr, AT_START, FMT_LMTO_COHP},
    {"ADOS", nullptr, AT_START, FMT_LMTO_ADOS},
    {"DOS.DAT", nullptr, AT_START, FMT_DFTB_DOS},
    {"BANDSTRUCT.DAT", nullptr, AT_START, FMT_DFTB_BAND},
    {"DOS", nullptr, AT_START, FMT_LMTO_DOS},
    {"BNDS", nullptr, AT_START, FMT_LMTO_BAND},
    {".BAND", nullptr, AFTER_START, FMT_BIND_BAND},
    {".COOP", nullptr, AFTER_START, FMT_BIND_COOP},
    {"EIGN", nullptr, AT_START, FMT_LMTO_FATBAND},
};

// Only the first place of the word is tested against `where`. In "_DOS_DOS" the first "_DOS" is at
// 0, so AFTER_START fails although the word comes again at 4. The second word, where there is one,
// may stand before or after the first.
bool PropertyFilesHolds(const wxString& name, const NameRow& row)
{
    size_t at = name.find(row.word);
    if (at == wxString::npos) return false;
    if (row.where == AT_START && at != 0) return false;
    if (row.where == AFTER_START && at == 0) return false;
    return !row.word2 || name.find(row.word2) != wxString::npos;
}

// Each label carries its own line break, so it can be appended to a description as a line of its
// own.
struct LabelRow {
    int kind;
    const char* label;
};

const LabelRow kLabels[] = {
    {12, "LMTO DOS Property\n"},     {13, "LMTO DOS64 Property\n"},    {14, "LMTO ADOS Property\n"},
    {15, "LMTO COHP Property\n"},    {16, "LMTO BAND Property\n"},     {17, "LMTO Fat-BAND Property\n"},
    {18, "FPLO DOS Property\n"},     {21, "VASP DOS Property\n"},      {22, "Lobster DOE Property\n"},
    {23, "Lobster FATBAND Property\n"}, {24, "Wien2K DOS Property\n"}, {25, "DFTB+ Band Property\n"},
    {26, "DFTB+ DOS Property\n"},    {55, "Phonon Property\n"},        {56, "VASP BAND Property\n"},
    {59, "bind BAND Property\n"},    {60, "X-Ray Diffraction Property\n"}, {61, "Siesta BAND Property\n"},
    {63, "Crystal06 DOS Property\n"}, {64, "Crystal06 Band Property\n"}, {68, "bind DOS Property\n"},
    {69, "bind COOP Property\n"},    {75, "EXCITING DOS Property\n"},  {76, "EXCITING BAND Property\n"},
    {88, "RDF Property\n"},          {95, "Lobster COHP Property\n"},  {96, "Lobster COOP Property\n"},
};

// The rows are not sorted by id (6283 stands before 6279), so a lookup has to walk them. Two rows
// can share a property code and differ in the read mode: both FATBAND rows of LMTO have
// FMT_LMTO_FATBAND, and only READMODE_LMTO64 tells the 64-bit one apart. The last two rows have
// neither title nor code.
const kxPropsMenuRow kMenuRows[] = {
    {6274, "ID_PROPS_LMTO_DOS", "LMTO Props", "LMTO DOS", "Read LMTO DOS property", "Open LMTO-DOS", "DOS*",
     FMT_LMTO_DOS, READMODE_STANDARD, false},
    {6275, "ID_PROPS_LMTO_ADOS", "LMTO Props", "LMTO ADOS", "Read LMTO Ascii-DOS property", "Open LMTO-ADOS",
     "ADOS*", FMT_LMTO_ADOS, READMODE_STANDARD, false},
    {6276, "ID_PROPS_LMTO64_DOS", "LMTO Props", "LMTO64 DOS", "Read 64-Bit LMTO DOS property", "Open LMTO-DOS",
     "DOS*", FMT_LMTO64_DOS, READMODE_LMTO64, false},
    {6277, "ID_PROPS_LMTO_COHP", "LMTO Props", "LMTO COHP", "Read LMTO COHP property", "Open LMTO-COHP", "COPL*",
     FMT_LMTO_COHP, READMODE_STANDARD, false},
    {6278, "ID_PROPS_LMTO_BAND", "LMTO Props", "LMTO BAND", "Read LMTO BAND property", "Open LMTO-BAND", "BNDS*",
     FMT_LMTO_BAND, READMODE_STANDARD, false},
    {6282, "ID_PROPS_LMTO_FATBAND", "LMTO Props", "LMTO FATBAND", "Read LMTO FATBAND property",
     "Open LMTO-FATBAND", "EIGN*", FMT_LMTO_FATBAND, READMODE_STANDARD, false},
    {6283, "ID_PROPS_LMTO64_FATBAND", "LMTO Props", "LMTO64 FATBAND", "Read LMTO FATBAND property",
     "Open LMTO-FATBAND", "EIGN*", FMT_LMTO_FATBAND, READMODE_LMTO64, false},
    {6279, "ID_PROPS_FPLO_DOS", "FPLO Props", "FPLO DOS", "Read FPLO DOS property", "Open FPLO-DOS", "*dos*",
     FMT_FPLO_DOS, READMODE_STANDARD, false},
    {6281, "ID_PROPS_FPLO_BAND", "FPLO Props", "FPLO BAND", "Read FPLO BAND property", "Open FPLO-BAND",
     "+BNDS*", FMT_FPLO_BAND, READMODE_STANDARD, false},
    {6284, "ID_PROPS_VASP_DOSCAR", "VASP Props", "VASP/Lobster DOSCAR", "Read VASP DOS property",
     "Open VASP-DOS", "*DOSCAR*", FMT_VASP_DOSCAR, READMODE_STANDARD, false},
    {6839, "ID_PROPS_VASP_EIGENVAL", "VASP Props", "VASP EIGENVAL", "Read VASP EEIGENVAL property",
     "Open VASP-Eigenvalue", "*EIGENVAL*", FMT_VASP_EIGENVAL, READMODE_STANDARD, false},
    {6287, "ID_PROPS_LOBSTER_COHPCAR", "VASP Props", "Lobster COHPCAR", "Read Lobster COHPCAR property",
     "Open LOBSTER-COHP", "COHPCAR*", FMT_LOBSTER_COHPCAR, READMODE_STANDARD, false},
    {6288, "ID_PROPS_LOBSTER_COOPCAR", "VASP Props", "Lobster COOPCAR", "Read Lobster COOPCAR property",
     "Open LOBSTER-COOP", "COOPCAR*", FMT_LOBSTER_COOPCAR, READMODE_STANDARD, false},
    {6285, "ID_PROPS_LOBSTER_DOE", "VASP Props", "Lobster DOE-Car", "Read Lobster DOE property",
     "Open Lobster-DOE", "*DensityOfEnergy.lobster*", FMT_LOBSTER_DOE, READMODE_STANDARD, false},
    {6286, "ID_PROPS_LOBSTER_FATBAND", "VASP Props", "Lobster FATBAND", "Read Lobster FATBAND property",
     "Open LOBSTER FATBAND", "*FATBAND*lobster*", FMT_LOBSTER_FATBAND, READMODE_STANDARD, false},
    {6289, "ID_PROPS_WIEN_DOS", "WIEN Props", "WIEN DOS", "Read Wien DOS property", "Open WIEN-DOS",
     "*outputt*", FMT_WIEN_DOS, READMODE_STANDARD, false},
    {6290, "ID_PROPS_DFTB_DOS", "DFTB+ Props", "DFTB+ DOS", "Read DFTB+ DOS property", "Open DFTB-DOS", "",
     FMT_DFTB_DOS, READMODE_STANDARD, false},
    {6291, "ID_PROPS_DFTB_BAND", "DFTB+ Props", "DFTB+ Band", "Read DFTB+ Band property", "Open DFTBBAND", "",
     FMT_DFTB_BAND, READMODE_STANDARD, false},
    {6854, "ID_PROPS_CRYSTAL_BAND", "Crystal Props", "Crystal Band", "Read Crystal Band property",
     "Open Crystal06-BAND", "*", FMT_CRYSTAL_BAND, READMODE_STANDARD, false},
    {6855, "ID_PROPS_CRYSTAL_DOS", "Crystal Props", "Crystal DOS", "Read Crystal DOS property",
     "Open Crystal06-DOS", "*", FMT_CRYSTAL_DOS, READMODE_STANDARD, false},
    {6869, "ID_PROPS_EXCITING_BAND", "EXCITING Props", "EXCITING BAND", "property", "Open EXCITE-BAND", "*",
     FMT_EXCITING_BAND, READMODE_STANDARD, false},
    {6870, "ID_PROPS_EXCITING_PDOS", "EXCITING Props", "EXCITING PDOS", "property", "Open EXCITE-DOS", "*",
     FMT_EXCITING_PDOS, READMODE_STANDARD, false},
    {6883, "ID_PROPS_ABINIT_BAND", "ABINIT Props", "ABINIT BAND", "property", "Open ABINIT-BAND", "*_EIG",
     FMT_ABINIT_BAND, READMODE_STANDARD, false},
    {6884, "ID_PROPS_ABINIT_DOS", "ABINIT Props", "ABINIT DOS", "property", "Open ABINIT-DOS", "*",
     FMT_ABINIT_DOS, READMODE_STANDARD, false},
    {6853, "ID_PROPS_SIESTA_BAND", "SIESTA Props", "Siesta BAND", "Read Siesta BAND property",
     "Open SIESTA-BAND", "*", FMT_SIESTA_BAND, READMODE_STANDARD, false},
    {6843, "ID_PROPS_BIND_BAND", "BIND Props", "BIND BAND", "Read Bind BAND property", "Open BIND-BAND", "*",
     FMT_BIND_BAND, READMODE_STANDARD, false},
    {6844, "ID_PROPS_BIND_DOS", "BIND Props", "BIND DOS", "Read Bind DOS property", "Open BIND-DOS", "*",
     FMT_BIND_DOS, READMODE_STANDARD, false},
    {6845, "ID_PROPS_BIND_COOP", "BIND Props", "BIND COOP", "Read Bind COOP property", "Open BIND-COOP", "*",
     FMT_BIND_COOP, READMODE_STANDARD, false},
    {6292, "ID_PROPS_SIMPLE_XY", nullptr, "SIMPLE XY", "Read a simple XY file", "Open Simple XYZ", "*",
     FMT_SIMPLE_XYZ, READMODE_STANDARD, true},
    {6293, "ID_PROPS_XRAY", nullptr, "XRay", "", nullptr, "", 0, READMODE_STANDARD, false},
    {6294, "ID_PROPS_NEUTRON", nullptr, "Neutron", "", nullptr, "", 0, READMODE_STANDARD, false},
};

}  // namespace

bool kxIsPropertyPath(const wxString& path)
{
    // These are sought in the name as it is written, unlike the words of kNameRows: "my_dos.dat"
    // is no property path here, though kxPropertyCodeFromName would find "_DOS" in it.
    static const char* const words[] = {"COHPCAR", "COOPCAR", "DOSCAR", "DensityOfEnergy.lobster",
                                        "EIGENVAL", "COPL", "DOS", "BNDS", "EIGN", "BAND", "COOP"};
    wxString name = FileNameOf(path);
    // A name that marks a structure ("POSCAR.lobster.spin_DOS", "AlB2_for_DOS.cif",
    // "vasprun_BAND.xml") is the structure's, whatever word it also holds. Not so the names of an
    // LMTO control file, whose program names its property files in the same way ("ctrl.BNDS"),
    // nor INCAR, which holds no structure.
    if (const kxNameRule* rule = kxMatchNameRule(name.Upper()))
        if (rule->row.code != FMT_LMTO && !(rule->row.importer && std::strcmp(rule->row.importer, "vasp") == 0 &&
                                           rule->row.mode == VASP_MODE_INCAR))
            return false;
    // One word anywhere in the name is enough, so the order of the list does not matter; it only
    // decides how soon the loop ends.
    for (const char* w : words)
        if (name.find(w) != wxString::npos) return true;
    return false;
}

int kxPropertyCodeFromFirstLine(const wxString& line)
{
    // The word takes the indexes 4 to 7, so a shorter line cannot hold it, and substr is asked
    // only for characters that exist. "-%-0BAND" gives "BAND"; small letters do not count. The
    // result 0 sends kxPropertyCodeOfFile on to the name.
    if (line.length() < 8) return 0;
    wxString cols = line.substr(4, 4);
    if (cols == "DOSS") return FMT_CRYSTAL_DOS;
    if (cols == "BAND") return FMT_CRYSTAL_BAND;
    return 0;
}

int kxPropertyCodeFromName(const wxString& path)
{
    wxString name = FileNameOf(path).Upper();
    // The order of the rows matters where one word begins another. "DOSCAR.1" and "dos.dat" also
    // start with "DOS", so the rows "DOSCAR" and "DOS.DAT" must come before the plain "DOS", or
    // both files would be taken for LMTO. A new row belongs before each more general one.
    for (const NameRow& row : kNameRows)
        if (PropertyFilesHolds(name, row)) return row.code;
    return FMT_SIMPLE_XYZ;
}

// The first line has precedence over the name, since a CRYSTAL file may be called anything. A file
// that cannot be opened is judged by its name alone.
int kxPropertyCodeOfFile(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (in) {
        // Only the first 200 characters are looked at; a longer first line counts as empty.
        std::string line;
        char c;
        bool tooLong = false;
        while (in.get(c) && c != '\n') {
            // The test comes before the character is added, so `line` holds at most 199 characters
            // and a 200th before the line break marks it as too long. The characters gathered so
            // far stay in `line` and are still searched for the ABINIT header below.
            if (line.size() >= 199) {
                tooLong = true;
                break;
            }
            line.push_back(c);
        }
        // The stream is binary, so a CR LF line end leaves its CR here. A first line of CR alone
        // thus becomes empty and skips the header test, which leaves the decision to the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!tooLong) {
            int code = kxPropertyCodeFromFirstLine(wxString::FromUTF8(line.c_str()));
            if (code) return code;
        }
        // "_DOS" in a name is ABINIT's only when its header says so (the program's name, or its
        // spin count "nsppol") in the first lines: other programs name their DOS alike (phonopy's
        // "total_dos.dat" holds frequencies, which an energy axis would misread).
        if (kxPropertyCodeFromName(path) == FMT_ABINIT_DOS && !line.empty()) {
            bool abinit = false;
            std::string next = line;
            // The first round tests the line already read, and each round then fetches the next,
            // so at most ten are tested. When the first line was too long, its remainder is
            // fetched as if it were the second line.
            for (int i = 0; i < 10 && !abinit; ++i) {
                const wxString upper = wxString::FromUTF8(next.c_str()).Upper();
                abinit = upper.find("ABINIT") != wxString::npos || upper.find("NSPPOL") != wxString::npos;
                next.clear();
                // Characters past the 200th are read but not kept: the whole line is consumed and
                // the next round starts on a new one, while memory stays bounded however long the
                // line is.
                while (in.get(c) && c != '\n')
                    if (next.size() < 200) next.push_back(c);
                // A blank line inside the file does not stop the search; only an empty read at the
                // end of the stream does. A last line without a line break is not empty and still
                // gets its test.
                if (next.empty() && !in) break;
            }
            if (!abinit) return FMT_SIMPLE_XYZ;
        }
    }
    return kxPropertyCodeFromName(path);
}

wxString kxCompanionName(int propCode)
{
    // LMTO, VASP with LOBSTER, and FPLO are the groups with a companion; each other kind falls to
    // the default and gets an empty name.
    switch (propCode) {
    case FMT_LMTO_DOS: case FMT_LMTO64_DOS: case FMT_LMTO_ADOS: case FMT_LMTO_COHP: case FMT_LMTO_BAND:
    case FMT_LMTO_FATBAND:
        return "INIT";
    case FMT_VASP_DOSCAR: case FMT_LOBSTER_DOE: case FMT_LOBSTER_FATBAND: case FMT_VASP_EIGENVAL:
    case FMT_LOBSTER_COHPCAR: case FMT_LOBSTER_COOPCAR:
        return "POSCAR";
    case FMT_FPLO_DOS:
        return "=.in";
    default:
        return wxString();
    }
}

namespace {

// The words of a line, split at blanks, tabs and carriage returns.
std::vector<std::string> CompanionWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    // The added blank closes the last word. Without it a line that ends in a letter or digit would
    // lose that word, as words are stored only when a separator follows.
    for (char c : line + " ") {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// The value of a decimal count (digits alone, bounded); -1 when the word is none.
int64_t CompanionCount(const std::string& word)
{
    // At most 12 digits keep the value below 10^12, so the sum in the loop cannot overflow an
    // int64_t. A sign, a decimal point or a longer word gives -1, which callers use to tell a name
    // from a count.
    if (word.empty() || word.size() > 12) return -1;
    int64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

int kxPropPoscarAtoms(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::string line;
    // Passes over the title, the scale and the three cell vectors. A file that is missing or ends
    // within them gives 0, the same as one without atoms.
    for (int i = 0; i < 5; ++i)
        if (!std::getline(in, line)) return 0;
    for (int i = 0; i < 2 && std::getline(in, line); ++i) {
        const std::vector<std::string> words = CompanionWords(line);
        if (words.empty()) return 0;
        // Species names (a VASP 5 file) stand before the counts.
        if (CompanionCount(words[0]) < 0) continue;
        int64_t atoms = 0;
        // The sum ends at the first word that is no count, so a remark behind the numbers does no
        // harm: "2 4 ! two Si" gives 6.
        for (const std::string& w : words) {
            const int64_t n = CompanionCount(w);
            if (n < 0) break;
            // Held at INT32_MAX in each round, so the cast to int below keeps its value. The sum
            // before the limit stays far inside an int64_t, as one count is below 10^12.
            atoms = std::min<int64_t>(atoms + n, INT32_MAX);
        }
        return int(atoms);
    }
    return 0;
}

int kxPropDoscarAtoms(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::string line;
    if (!std::getline(in, line)) return 0;
    const std::vector<std::string> words = CompanionWords(line);
    const int64_t n = words.empty() ? -1 : CompanionCount(words[0]);
    // Zero, a word that is no count and a missing file all become 0, which kxCompanionMisfit reads
    // as "states no number" and not as a difference.
    return n > 0 ? int(std::min<int64_t>(n, INT32_MAX)) : 0;
}

namespace {

// A symbol as element symbols are written: its first letter capital, the rest small.
std::string ElementSpelling(std::string text)
{
    // The casts are needed because toupper and tolower are undefined for negative values, and a
    // char above 127 may be negative. "FE" and "fe" both become "Fe", so symbols from different
    // files can be compared as plain strings.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char(i == 0 ? std::toupper((unsigned char)text[i]) : std::tolower((unsigned char)text[i]));
    return text;
}

// An atom as LOBSTER names it ("Fe8", "si1"): its element and number (0 when none follows).
std::pair<int, std::string> LobsterAtom(std::string_view name)
{
    // Takes the leading letters and the digits right behind them, and ignores the rest: "F1[2p_x]"
    // gives 1 and "F", "Si" gives 0 and "Si". A name that starts with no letter gives an empty
    // symbol, which callers have to test for.
    size_t letters = 0;
    while (letters < name.size() && std::isalpha((unsigned char)name[letters])) ++letters;
    size_t digits = letters;
    while (digits < name.size() && std::isdigit((unsigned char)name[digits])) ++digits;
    const int64_t n = digits > letters ? CompanionCount(std::string(name.substr(letters, digits - letters))) : 0;
    // A number of more than 12 digits comes back as -1 and is raised to 0, "no number"; one too
    // large for an int is held at INT32_MAX.
    return {int(std::min<int64_t>(std::max<int64_t>(n, 0), INT32_MAX)), ElementSpelling(std::string(name.substr(0, letters)))};
}

}  // namespace

// A kind that names no elements and a file that cannot be read both give an empty list, which
// kxCompanionMisfit takes as no objection. An atom that occurs in several bonds is listed once for
// each.
std::vector<std::pair<int, std::string>> kxLobsterElements(const wxString& path, int propCode)
{
    std::vector<std::pair<int, std::string>> out;
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::string line;
    // The lines looked at: a DOSCAR's headers of its first atoms, the bond lines of a COHPCAR.
    const int kLines = 20000;
    if (propCode == FMT_LOBSTER_FATBAND) {
        // "# FATBAND for Si1 3p NBANDS 36"
        if (!std::getline(in, line)) return out;
        const std::vector<std::string> words = CompanionWords(line);
        // The bound i + 1 leaves room for the word after "for", so a line that ends in "for" names
        // nothing. The line above gives 1 and "Si".
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == "for") {
                const auto atom = LobsterAtom(words[i + 1]);
                if (!atom.second.empty()) out.push_back(atom);
                break;
            }
    } else if (propCode == FMT_LOBSTER_COHPCAR || propCode == FMT_LOBSTER_COOPCAR) {
        // "No.2:Fe8->Fe9(2.495)", "No.12:F1[2p_x]->K2[3p_x](2.71)"
        for (int i = 0; i < kLines && std::getline(in, line); ++i) {
            // The first two lines are header. The third, at i = 2, may be a bond or not, so only
            // from i = 3 on does a line without a bond end the search.
            if (i < 2) continue;
            const size_t colon = line.find(':'), arrow = line.find("->");
            if (colon == std::string::npos || arrow == std::string::npos || arrow < colon) {
                if (i > 2) break;  // the bonds end (line 3 may be the average)
                continue;
            }
            // In "No.2:Fe8->Fe9(2.495)" the colon is at 4 and the arrow at 8, so the sides are
            // "Fe8" and "Fe9(2.495)", giving atoms 8 and 9. The views point into `line` and are
            // valid only until the next getline changes it.
            for (const std::string_view side : {std::string_view(line).substr(colon + 1, arrow - colon - 1),
                                                std::string_view(line).substr(arrow + 2)}) {
                const auto atom = LobsterAtom(side);
                if (!atom.second.empty()) out.push_back(atom);
            }
        }
    } else if (propCode == FMT_VASP_DOSCAR) {
        // The header of atom j's block: "...; Z= 14; s p_y ...". Only a LOBSTER DOSCAR names them.
        int atom = 0;
        for (int i = 0; i < kLines && std::getline(in, line); ++i) {
            const size_t z = line.find("; Z=");
            if (z == std::string::npos) continue;
            // Counted before the number is read, so that a block with an unusable number still
            // takes its place and the atoms after it keep their right numbers.
            ++atom;
            const std::vector<std::string> words = CompanionWords(line.substr(z + 4));
            // The four characters of "; Z=" are passed over, so the first word of the rest is
            // "14;", which is cut at its semicolon to "14". Without a semicolon the whole word is
            // kept.
            const int64_t number = words.empty() ? -1 : CompanionCount(words[0].substr(0, words[0].find(';')));
            // The number serves as index into builtinElements, so it must lie from 1 to
            // ELEMENT_COUNT - 1; others add nothing to the list.
            if (number > 0 && number < ELEMENT_COUNT) out.push_back({atom, builtinElements[number].symbol});
        }
    }
    return out;
}

// Unfolds names and counts into one entry for each atom: "Si O" above "2 4" gives Si twice and O
// four times, so atom number j is entry j - 1. kxCompanionMisfit depends on that order.
std::vector<std::string> kxPropPoscarSpecies(const wxString& path)
{
    std::vector<std::string> out;
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::string line;
    for (int i = 0; i < 5; ++i)
        if (!std::getline(in, line)) return out;
    std::string names, counts;
    if (!std::getline(in, names) || !std::getline(in, counts)) return out;
    const std::vector<std::string> species = CompanionWords(names), numbers = CompanionWords(counts);
    if (species.empty() || CompanionCount(species[0]) >= 0) return out;  // VASP 4: no names
    int64_t total = 0;
    // Names and counts are paired by position. The pairing ends with the shorter line or at the
    // first word that is no count; what was gathered up to there is returned.
    for (size_t k = 0; k < species.size() && k < numbers.size(); ++k) {
        const int64_t n = CompanionCount(numbers[k]);
        if (n < 0) break;
        // Species names may carry a suffix ("Fe_pv", "O/abc"): the element is its leading letters.
        const std::string element = LobsterAtom(species[k]).second;
        // The list ends at a million entries, so that an absurd count cannot use up the memory.
        // Atoms beyond it have no entry, and a file that names one is checked against the species
        // as a whole.
        for (int64_t a = 0; a < n && total < 1000000; ++a, ++total) out.push_back(element);
    }
    return out;
}

wxString kxCompanionMisfit(const wxString& path, int propCode, const wxString& companion, const wxString& what)
{
    // A DOSCAR and an EIGENVAL state their atoms on line 1; a POSCAR of another count is another
    // run's, whose cell would give a band path other lengths and corners.
    const bool lobster =
        propCode == FMT_LOBSTER_COHPCAR || propCode == FMT_LOBSTER_COOPCAR || propCode == FMT_LOBSTER_FATBAND;
    if (propCode == FMT_VASP_DOSCAR || propCode == FMT_LOBSTER_DOE || propCode == FMT_VASP_EIGENVAL || lobster) {
        const int atoms = kxPropPoscarAtoms(companion);
        // The three LOBSTER kinds are not asked for a count: 0 switches off the comparison below,
        // and the POSCAR only has to hold at least one atom.
        const int ions = lobster ? 0 : kxPropDoscarAtoms(path);
        if (atoms <= 0) return "The POSCAR beside the " + what + " holds no structure: it is not used.";
        if (ions != 0 && atoms != ions)
            return wxString::Format("The %s states %d atoms; the POSCAR beside it holds %d: it is of another run and is "
                                    "not used.", what, ions, atoms);
    }
    if (lobster || propCode == FMT_VASP_DOSCAR) {
        // The elements the file names must be the structure's: of the atom it numbers, or among
        // its species.
        const std::vector<std::string> species = kxPropPoscarSpecies(companion);
        // A POSCAR without species names gives an empty list. The elements cannot be compared
        // then, and the count test above has the last word.
        if (!species.empty())
            for (const auto& [atom, element] : kxLobsterElements(path, propCode)) {
                // Number 0 and numbers past the end of the list leave `numbered` false and only
                // need their element somewhere in the POSCAR. "Fe8" beside ten atoms needs
                // species[7] to be "Fe". The test also guards the index.
                const bool numbered = atom > 0 && size_t(atom) <= species.size();
                if (numbered && species[size_t(atom) - 1] != element)
                    return wxString::Format("The %s names %s as atom %d; atom %d of the POSCAR beside it is %s: it is of "
                                            "another run and is not used.",
                                            what, element.c_str(), atom, atom, species[size_t(atom) - 1].c_str());
                if (!numbered && std::find(species.begin(), species.end(), element) == species.end())
                    return wxString::Format("The %s names %s; the POSCAR beside it holds none: it is of another run and "
                                            "is not used.", what, element.c_str());
            }
    }
    return wxString();
}

bool kxCompanionFits(const wxString& path, int propCode, const wxString& companion)
{
    // The file's name only goes into the wording, so an empty one does here, where just the
    // presence of a text counts.
    return kxCompanionMisfit(path, propCode, companion, wxString()).empty();
}

wxString kxPropertyLabel(int kind)
{
    for (const LabelRow& row : kLabels)
        if (row.kind == kind) return row.label;
    return wxString();
}

const kxPropsMenuRow* kxPropsMenuRows(size_t* count)
{
    *count = sizeof(kMenuRows) / sizeof(kMenuRows[0]);
    // The rows are constant and last as long as the program, so the pointer need not be freed;
    // `count` must not be null, as it is written without a test.
    return kMenuRows;
}

const kxPropsMenuRow* kxFindPropsMenuRow(int id)
{
    // The ids in the table are unique, so the first row that matches is the only one.
    for (const kxPropsMenuRow& row : kMenuRows)
        if (row.id == id) return &row;
    return nullptr;
}
