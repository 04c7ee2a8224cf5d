// What the readers of quantum-chemistry program files share: the line buffer of
// 200 characters they read through, blank-separated tokens that tell a missing token from a 0, the
// data files found beside the file read, and Z-matrix lines whose values name variables.
#pragma once

#include "base/kxConstants.h"
#include "base/kxStepDamage.h"
#include "model/VolumeData.h"
#include "model/kvorecords.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class block_file;
class cryst;
class molhelp;
class mol;
class veca;
struct kxGridPage;

// The number in `text` as the program's number parser reads it (a leading number followed by other
// characters gives that number, "1.0D+02" and "1/2" are read, a decimal comma is taken); 0 for a
// text that is not a number. "nan", "inf" and values beyond a double's range come back as they
// are (not finite), so that the record they reach is refused.
double kxNumber(std::string_view text);
// The decimal integer at the start of `text` after an optional sign ("6.0" gives 6, "010" gives
// 10); 0 when there is none or it does not fit an int.
int kxInteger(std::string_view text);

// The summary lines of a reader of steps: "%d Atoms found", and for more than one step
// "%d Steps found" with the record opened on the last step as a trajectory, then
// "%d Vibrations found" when modes were read.
void kxStepSummary(mol* record, int steps);

// `value` with `decimals` digits after a decimal point, in every locale (as "%.*f" in "C").
wxString kxFixed(double value, int decimals);

// A reader's line buffer over the document's line reader. Lines arrive whole, however long: the
// buffer grows when one does not fit (a padded atom row, a long title or route line). At the end
// of the file every further line is empty. Blanks, tabs and a carriage return at the end of a line
// are taken off: a line of blanks arrives empty.
class kxLineBuffer {
public:

    explicit kxLineBuffer(block_file* file);
    kxLineBuffer(const kxLineBuffer&) = delete;
    kxLineBuffer& operator=(const kxLineBuffer&) = delete;

    // The next line; false, with an empty line, when none is left.
    bool Next();
    // The next line of the file: false at its end, also for the empty line the line reader gives
    // after a file's last line.
    bool NextOfFile() { return Next() && gotLine_; }
    // Reads n lines; false when the file ran out on the way.
    bool Skip(int n);
    // The line read last.
    const char* Text() const { return text_.data(); }
    std::string_view View() const { return text_.data(); }
    size_t Length() const;
    // The number of the line read last, counted from 1.
    size_t LineNumber() const;
    // True when the line holds `word`.
    bool Has(const char* word) const;
    // The same in any case ("Crys to Car", "BOHR").
    bool HasNoCase(const char* word) const;
    // True once the file has no line left to give.
    bool Ended() const;
    // True when the last Next gave no line of the file: the file had ended (the empty line a file
    // reader gives after a file's last line counts as none).
    bool Exhausted() const { return !gotLine_; }
    void Rewind();
    // For a reader that goes on from the line the detection recognised (the line read last): as
    // block_file::LeaveOutCutSteps, with that line and those before it left as they are and no
    // step begun among them, and the reader back after that line. A run of zeros passed over up
    // to that line leaves the text as it is; one after it leaves out the step it cuts, whether
    // or not another came before. False, nothing changed, when nothing is left out.
    bool LeaveOutCutStepsAfterHere(const std::function<bool(std::string_view)>& startsStep);
    block_file* File() const { return file_; }
    // The line read last is free text (a title, a comment): a stray byte in it is a character.
    void FreeText();
    // Lines of the file in all: what bounds the counts a file may claim.
    uint64_t LineCount() const;

private:
    block_file* file_;
    std::vector<char> text_;
    bool gotLine_ = false;
};

// The tokens of a line: runs of characters between blanks and tabs.
// Tokens are counted from 1, as the layouts of the files are described.
class kxTokens {
public:
    kxTokens() = default;
    explicit kxTokens(std::string_view line) { Split(line); }
    void Split(std::string_view line);

    size_t Count() const { return spans_.size(); }
    bool Has(size_t n) const { return n >= 1 && n <= spans_.size(); }
    // Token n; empty when the line has no token n.
    std::string_view Word(size_t n) const;
    std::string Text(size_t n) const { return std::string(Word(n)); }
    // The number of token n (kxNumber); false, and 0, when the line has no token n.
    bool Real(size_t n, double* value) const;
    double Real(size_t n) const { return kxNumber(Word(n)); }
    int Int(size_t n) const { return kxInteger(Word(n)); }

private:
    std::string text_;
    std::vector<std::pair<size_t, size_t>> spans_;
};

// True when an atom row read on line `line` has tokens first .. first + n - 1 (its numbers): a row
// cut short, or short of a number, is none. False, with a damaged row told "line 12: an atom row
// needs 3 numbers from its word 2 on" in `damage`, otherwise.
bool kxRowHas(const kxTokens& t, size_t first, size_t n, size_t line, kxStepDamage* damage);
// The numbers of tokens first .. first + n - 1 of an atom row read on line `line`, each a number
// from end to end (kxParseReal: "-0.7.0106" is none). False, with the damaged row in `damage`
// ("line 12: \"-0.7.0106\" is not a number", or "line 12: an atom row needs ..." when the row has
// fewer tokens), when one is not.
bool kxRowReals(const kxTokens& t, size_t first, size_t n, size_t line, double* out, kxStepDamage* damage);
class import_func;
// What a reader of geometry steps does once its reading stopped at damage (`damage` not empty)
// after `steps` whole steps: a later step is told as a damaged frame, the steps before it kept;
// a first step with a line that cannot be read (kxStepDamage::LineDamaged) refuses the file with
// that line (true: refused). A first step the file cuts is left to the reader.
bool kxTellStepDamage(import_func& reader, size_t steps, const kxStepDamage& damage);

// The files in the folder of `file` whose names match `pattern` (wildcards * and ?): regular files
// of size above 0, sorted by name. A folder path that does not begin with "/" gets "./" in front,
// in `file` as well. When the folder cannot be listed the person is told "Whats wrong with the dir
// I just read files from?" and the result is false.
bool kxCompanionFiles(wxFileName* file, const wxString& pattern, std::vector<wxFileName>* out);

// ---- Z-matrix lines read from a file
// A value token is a number when it begins with a digit, or with "-" followed by a digit; any
// other token names a variable.
bool kxZMatIsNumber(std::string_view token);
// Sets the distance (0), angle (1) or dihedral (2) of a line from its token: the number, or 0 with
// the variable name kept in valTexts until the variables are read.
void kxZMatSetValue(_zmat* line, int which, std::string_view token);
// A variable line "name=value" (blanks around "=" allowed) or, with `blankForm`, "name value".
// The value is the first word after the name; a leading "-" negates it. False for a line that
// gives no name and value.
bool kxZMatVariable(std::string_view line, bool blankForm, wxString* name, double* value);
// Gives `value` to every value of the lines written `name`, and its negative to those written
// "-name"; their names are dropped.
void kxZMatAssign(zmatL* lines, const wxString& name, double value);
// After the variables were read: empty when every value of the lines is known, else the message
// that refuses them, naming the first variable never given ("The Z-matrix variable \"R5\" of line
// 7 is never given a value."; `firstLine` is the file's line of the Z-matrix's first line). A
// value taken as 0 would place an atom where the file does not.
wxString kxZMatUnsetVariable(const zmatL* lines, size_t firstLine);
// Turns the reference texts of each line into the atoms made for earlier lines (the number n names
// line n; with `byLabel` any other text names the line of that name, the last such line winning),
// places the line with molhelp::Calc_ZMatricPos and hands the position to `makeAtom`, which makes
// and stores the line's atom. An unresolved first reference stands for a point at the origin
// while the lines are placed; afterwards no line refers to that point.
void kxZMatPlace(mol* m, zmatL* lines, bool byLabel, const std::function<kvo_atom*(size_t, const veca&)>& makeAtom);
// Releases every text a reader kept on the lines (names, references, values still unknown).
void kxZMatDropTexts(zmatL* lines);

// ---- cube files
// A cube file: two comment lines; the atom count N (negative: an orbital line follows the atoms)
// with the origin; three lines of a grid count and the step vector of that axis; |N| atom lines
// (atomic number, nuclear charge, x, y, z); with N < 0 the orbital line (the count m and m orbital
// numbers, which may go on over several lines); then the m values of every grid point, the third
// axis running fastest. Lengths are in Bohr; they are held here in Angstrom.
struct kxCubeAtom {
    int z = 0;
    double charge = 0.0;
    double pos[3] = {0, 0, 0};
};

struct kxCube {
    bool orbitals = false;                 // the file had N < 0 and an orbital line
    double origin[3] = {0, 0, 0};
    int n[3] = {0, 0, 0};                  // grid counts
    double axis[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // step vectors
    std::vector<kxCubeAtom> atoms;
    std::vector<int> orbitalNumbers;       // one per set when the file holds orbitals
    // One set per orbital (one without orbitals): nx ny nz values, x index fastest (index
    // ix + iy nx + iz nx ny), with its smallest and largest value. Values past the grid are not
    // kept; a file that ends early leaves 0.
    std::vector<kxGridSet> sets;
    // Read with its values: false when the text ended before the grid's last value.
    bool whole = true;
};

// Reads a cube file's text: the header, and with `values` the values. False, with the reason, for
// a header cut short, grid counts of 0 or less, or more values than the file could hold.
bool kxParseCube(std::string_view text, kxCube* out, bool values, std::string* error);
// The same from a file; false with the reason when it cannot be read. With `values`, the text
// before zeros that follow it is read (a whole grid before them is the cube); a grid they cut is
// refused with where they begin.
bool kxReadCube(const wxString& path, kxCube* out, bool values, std::string* error);
// kxReadCube that tells the person when the file cannot be read: "Can not find file <path>!\n"
// for a file that is not there, "<path>: <reason>" for one that is not a cube.
bool kxReadCubeOrTell(const wxString& path, kxCube* out, bool values);

// ---- a cube file applied to a structure and its data pages
// A cell spanned by three row vectors (Angstrom): constants from the vectors, space group 1 in
// origin choice 1, its matrices built.
std::shared_ptr<cryst> kxCellOfRows(molhelp& helper, const double rows[3][3]);
// The cell spanned by the edges of a cube's grid, of lattice type 6.
std::shared_ptr<cryst> kxCellOfCube(molhelp& helper, const kxCube& cube);
// The cube's atoms become the record's first atoms at step index `step`: element (-1 for an
// atomic number outside the table), nuclear charge as valence, position. Atoms the record does not
// have are passed over; the record's further atoms stay as they are.
void kxCubeAtomsOnto(mol* record, const kxCube& cube, int step);
// Data set 0 of a cube read with its values goes to `page`, every further set to a new page of the
// record (titled with the file's name and extension). Each page gets the grid's origin and counts,
// its values, its smallest value as minimum and the larger of its largest value and the size of
// its smallest as maximum, data mode 1 and iso value 0.5. The sets are moved out of `cube`.
void kxCubeToPages(mol* record, kxGridPage* page, kxCube* cube);
