// What the structure readers share: a neutral description of what a file held (cell, space group,
// sites, frames), the line source over the document's line reader that returns lines of any
// length, strict number parsing that never depends on the locale, and element symbols.
//
// Each reader first parses its format into a kxStructure (pure parsing, testable on its own);
// the importer class then hands that description to the structure record.
#pragma once

#include "document/RecordAcceptance.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class block_file;
class import_func;

// One atom site as a file gives it.
struct kxSite {
    int type = -1;       // element number 0..109; -1 unknown
    wxString label;      // the file's own name of the site, when it has one
    double pos[3] = {0, 0, 0};
    double occupancy = 1.0;
    bool hasCharge = false;
    double charge = 0.0;  // the file's charge of the site (charge 1)
    int csType = 1;       // 1 core, 2 shell of a core-shell model
    int number = 0;       // the file's own number of the atom; 0: numbered in order
    // Index in the frame's `partners` of the next species on the same site (the shell of a core,
    // a second occupant); -1 for none. The partners chain on through their own `partner`.
    int partner = -1;
};

// One geometry step: all sites of a frame, and the cell when the frame carries its own.
struct kxFrame {
    std::vector<kxSite> sites;
    // Species that share the site of another and are reached only through kxSite::partner: they
    // are not atoms of their own in the list shown.
    std::vector<kxSite> partners;
    // A later frame of a trajectory may keep its positions only, three numbers per site in the
    // order of the first frame's sites (its sites are then empty): a long trajectory then costs
    // what its numbers cost.
    std::vector<double> positions;
    bool hasCell = false;
    double cellVec[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // rows a, b, c in Angstrom
};

// Number of sites of a frame and the position of site k, whichever way the frame keeps them.
inline size_t kxFrameSize(const kxFrame& f) { return f.sites.empty() ? f.positions.size() / 3 : f.sites.size(); }
inline const double* kxFramePos(const kxFrame& f, size_t k) { return f.sites.empty() ? &f.positions[3 * k] : f.sites[k].pos; }

enum class kxCellKind { None, Constants, Vectors };

struct kxStructure {
    kxCellKind cellKind = kxCellKind::None;
    double constants[6] = {0, 0, 0, 90, 90, 90};  // a, b, c (Angstrom), alpha, beta, gamma (degrees)
    double vectors[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // rows a, b, c (Angstrom)
    bool fractional = false;  // site positions in cell coordinates (else Cartesian Angstrom)
    // A simulation box: its atoms are shown as listed, where they are, without symmetry or images.
    bool box = false;

    // Space group whose operators expand the sites; 1 means the sites are all atoms of the cell.
    int group = 1;
    int origin = 1;           // origin or cell choice, from 1
    int axis = 0;             // axis setting (0 or 1)
    wxString settingCode;     // axis-order code of an orthorhombic setting
    wxString groupSymbol;     // as the file wrote it
    // The file's own symmetry operators, when it lists them (kxSymOpText form). They expand the
    // sites instead of the setting of `group`, which then only names the group.
    wxArrayString symOps;

    // The site labels are the names the file gives its atoms (kvo_atom::SetLabel), not the labels
    // of crystallographic sites.
    bool siteNames = false;

    wxString title;           // a name line of the file, when it has one
    std::vector<kxFrame> frames;

    // A long list of atoms of a few kinds (an XYZ file of 10^5 atoms) may keep its first frame
    // like the later ones, positions only, with the kind of atom k in kinds[kindOf[k]] (whose own
    // position is not used): the frame then costs what its numbers cost. Without kindOf the
    // first frame's sites are the atoms.
    std::vector<kxSite> kinds;
    std::vector<uint32_t> kindOf;

    size_t AtomCount() const
    {
        if (frames.empty()) return 0;
        return kindOf.empty() ? frames.front().sites.size() : kindOf.size();
    }
    // Element, label and the other values of atom k of the first frame (its position is
    // kxFramePos(frames.front(), k)).
    const kxSite& Site(size_t k) const { return kindOf.empty() ? frames.front().sites[k] : kinds[kindOf[k]]; }
};

// The cell matrix (rows a, b, c) of six constants: a along x, b in the x-y plane, c with a
// positive z component.
void kxCellFromConstants(const double constants[6], double out[3][3]);
// Lengths and angles (degrees) of three vectors.
void kxConstantsFromCell(const double cell[3][3], double out[6]);
// Inverse of a 3x3 matrix; false when it is singular.
bool kxInvert3(const double m[3][3], double out[3][3]);
// Cartesian point of cell coordinates f (f . cell) and back.
void kxFracToCart(const double cell[3][3], const double f[3], double out[3]);
void kxCartToFrac(const double inverse[3][3], const double c[3], double out[3]);

// An operator x' = rot x + trans in cell coordinates written as the geometry helper reads its
// own operator strings: three components separated by blanks ("-y x-y z+2/3"), translations in
// [0, 1) as fractions when they are twelfths, else as decimals.
wxString kxSymOpText(const double rot[3][3], const double trans[3]);
// Whether an operator has coefficients that a symmetry operator of a crystal can have: rotation
// entries that are whole numbers from -6 to 6 and translations no larger than 12. A file that
// gives anything else (a misprint such as "1e60x") is refused rather than expanded.
bool kxOperatorPlausible(const double rot[3][3], const double trans[3]);

// A real number taken from the whole of `text`: digits with an optional sign, decimal point or
// comma, exponent E, e, D or d, and a trailing standard uncertainty "(12)". Anything else is
// refused. The locale plays no part.
bool kxParseReal(const char* text, size_t length, double* value);
// A plain decimal ("-12.5", "1.5e-3", "7D+02") at the start of [*text, end): its value (equal to
// kxParseReal's) and *text moved behind it, else false with *text unmoved (also for a Fortran
// exponent whose digits or power of ten take more than one exact rounding, which kxParseReal
// reads). What follows the number is the caller's to check.
bool kxScanDecimal(const char** text, const char* end, double* value);
inline bool kxParseReal(const std::string& text, double* value) { return kxParseReal(text.data(), text.size(), value); }
bool kxParseReal(const wxString& text, double* value);
// A whole non-negative or negative integer in decimal; refuses anything else and values beyond
// +-2^31.
bool kxParseInt(const std::string& text, long* value);

// Words of a line separated by blanks, tabs or the extra separators given.
std::vector<std::string> kxSplit(const std::string& line, const char* separators = "");
// The same words as views into `line`, into a vector the caller keeps between lines, so that a
// reader splits its lines without allocating.
void kxSplitViews(std::string_view line, std::vector<std::string_view>& words, const char* separators = "");
std::string kxTrim(const std::string& text);
std::string kxLower(std::string text);
std::string kxUpper(std::string text);
bool kxStartsWithNoCase(const std::string& text, const char* prefix);

// Element number of a symbol written exactly (first letter upper, second lower: "Fe"), 0 for
// "X", -1 for anything else.
int kxElementBySymbol(const std::string& symbol);
// What a reader takes for a place a file lists that holds no atom: a ghost ("Bq", a basis
// without its nucleus), a vacancy ("Va", "Vac") or a dummy. Such a site is left out when the
// structure is stored, and told once.
constexpr int kxNoAtomSite = -2;
// The element of a label: the leading letters as a symbol in any case ("FE", "fe", "Fe3+",
// "Fe1", "H1A", "Cl-", "O2-", "OW"); two letters are taken when they name an element, the first
// one alone when the second is a capital or no letter. kxNoAtomSite for the names of ghosts,
// vacancies and dummies ("Bq", "Va", "Vac1", "X", "XX") and for the ghost marks of an element
// ("H-Bq", "H:"); -1 when the label names no element, "Cq" among them: a
// symbol is never taken for its first letter.
int kxElementOfLabel(const std::string& label);
// The element of a crystallographer's site label, where the label is the only name a file gives
// its atom (a CIF without _atom_site_type_symbol): the two-letter symbol when the label begins
// with one, else the one-letter symbol ("Ob1", "Oll", "Ow1", "Hw1", "Onb2", "O1A" are O or H;
// "SiT", "Ca2+" are Si, Ca). "Wat", "Wat10", "WatX1" name a water's oxygen: O, with *water set.
// kxNoAtomSite for the names of ghosts, vacancies and dummies; -1 when the first letter names no
// element.
int kxElementOfSiteLabel(const std::string& label, bool* water = nullptr);
// kxElementOfLabel of `name` into `site`; a site that holds no atom keeps `name` as its label,
// for the word that tells it. False when the name names no element.
bool kxSiteElement(kxSite& site, std::string_view name);
struct kxStructure;
// Leaves out the sites of kxNoAtomSite (in every frame) and tells once how many and of which
// name. False when no atom is left.
bool kxLeaveOutNoAtoms(kxStructure& s);
// The element of a CRYSTAL conventional atomic number: Z + 100 k (a k above 0 picks a
// pseudopotential), so its last two digits; -1 for a negative number.
inline int kxCrystalElement(long number) { return number < 0 ? -1 : int(number % 100); }
// The symbol of an element number ("X" for 0, "" outside 0..109).
const char* kxElementSymbol(int type);
// The one message that refuses a file for an atom whose name or number names no element:
// Line 7: "Zz" is no element. (A name with a stray control byte in it is told so.)
wxString kxNoElementMessage(size_t line, std::string_view name);
// True when `type` is an element of the table (0 to 109). Else `reader` refuses its file, and the
// first name of a file that names no element is told with its line.
bool kxKnownElement(import_func& reader, int type, size_t line, std::string_view name);

// Reads lines of any length from a block_file: the buffer grows when a line does not fit. Blanks,
// tabs and a carriage return at the end of a line are taken off.
class kxLineSource {
public:
    explicit kxLineSource(block_file* file);
    // The next line (without its line end); false at the end of the file.
    bool Next(std::string& line);
    // The same as a view, valid until the next call.
    bool Next(std::string_view& line);
    // True once the file is exhausted.
    bool AtEnd() const;
    // Number of lines delivered by this source.
    size_t LinesRead() const { return read_; }
    // The line of the file (from 1) that the line delivered last stands on, also for lines in
    // memory taken from a file (block_file::FileLine).
    size_t LineNumber() const;
    // Lines the file has in all (an upper bound for counts given in headers).
    size_t TotalLines() const;
    block_file* File() const { return file_; }
    // The line delivered last is free text (a title, a comment): a stray byte in it is a character.
    void FreeText();
    // Moves on over the first `lines` lines of the file's TextAhead(), `bytes` bytes that the
    // caller read itself (see block_file::SkipAhead), counting them as delivered.
    bool SkipAhead(size_t bytes, size_t lines);

private:
    block_file* file_;
    std::vector<char> buffer_;
    std::string slow_;  // a line taken through the buffer, for the view form
    size_t read_ = 0;
};
