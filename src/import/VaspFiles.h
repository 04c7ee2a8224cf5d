// Plain readers of the files VASP writes: POSCAR/CONTCAR, the volumetric family (CHGCAR, CHG,
// PARCHG, ELFCAR, LOCPOT), OUTCAR, vasprun.xml and INCAR.
//
// Everything here works on bytes in memory and fills plain records; nothing touches a document.
// The importer class `vasp` turns these records into structure records. The readers are built
// for large files: one pass, numbers through std::from_chars (independent of the locale), no
// allocation per line and no copy of the whole file (it is mapped; grids are read from it in
// small pieces).
#pragma once

#include "base/kxStepDamage.h"
#include "base/kxTextBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vaspfile {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;  // rows are the lattice vectors a, b, c (Angstrom)

// The bytes of one file: mapped read-only when possible, else read; or a copy of given text.
using TextBuffer = kxTextBuffer;

// ------------------------------------------------------------------ numbers and lines

// Parses one real number at `p` after blanks (a leading '+' is allowed, so are Fortran's 'D'
// exponents); advances `p`. False when there is no number before the end of the line.
bool ScanDouble(const char*& p, const char* end, double& value);
bool ScanInt(const char*& p, const char* end, long& value);

// Walks the lines of a text without copying them.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}
    // The next line without its end-of-line characters; false at the end of the text.
    bool Next(std::string_view& line);
    bool AtEnd() const { return p_ >= end_; }
    size_t Offset() const { return size_t(p_ - begin_); }
    void Seek(size_t offset) { p_ = begin_ + offset; }
    const char* Pos() const { return p_; }
    const char* End() const { return end_; }
    long LineNumber() const { return line_; }

private:
    const char* begin_;
    const char* p_;
    const char* end_;
    long line_ = 0;
};

// ------------------------------------------------------------------ elements

// Atomic number of an element symbol as written in VASP files ("Fe", "fe" is not accepted);
// -1 when the text is not an element symbol. Symbols up to Og are known.
int ElementNumber(std::string_view symbol);
// Symbol of an atomic number 1..118; "X" otherwise.
const char* ElementSymbol(int number);
// The element part of a VASP species or pseudopotential name: "Fe_pv" -> "Fe", "H1.25" -> "H",
// "Si/a1b2c3d4" -> "Si". Empty when no element symbol can be made of it.
std::string CleanSpecies(std::string_view name);

// ------------------------------------------------------------------ POSCAR / CONTCAR

struct Poscar {
    std::string comment;                 // first line
    int layout = 0;                      // 4: no species line, 5: species line, 6: species with "/hash"
    std::vector<double> scale;           // one or three values as written
    Mat3 lattice{};                      // scaled lattice vectors (Angstrom)
    std::vector<std::string> species;    // element symbol per type; empty when unknown
    std::vector<std::string> speciesText;  // species words as written (layouts 5 and 6)
    std::vector<int> counts;             // atoms per type
    bool selective = false;
    bool cartesian = false;              // positions were given in Cartesian coordinates
    std::vector<Vec3> positions;         // Cartesian (Angstrom)
    std::vector<Vec3> fractional;        // in units of the lattice vectors
    std::vector<std::array<bool, 3>> movable;  // selective dynamics flags (T = true)
    size_t endOffset = 0;                // byte offset just after the last position line
    // The file was read whole, but its scale or cell gives no usable cell (ParsePoscar is false).
    bool numbersUnusable = false;
    // A species names no element (ParsePoscar is false): the file is a POSCAR, refused for it.
    bool unknownSpecies = false;
    bool strayByte = false;  // a control byte spoils the coordinate mode's keyword (told by the error)
    // After a whole header that names its coordinate mode, a position line is short of a number
    // or missing (ParsePoscar is false): the file is a POSCAR, refused for it.
    bool positionsDamaged = false;

    int AtomCount() const;
    // Element symbol of each atom ("X" when the species are unknown).
    std::vector<std::string> AtomSymbols() const;
};

// Reads the structure at the start of `text`. False with a message when the text is not a
// complete POSCAR; the species of a VASP 4 file are taken from the first line when it names
// enough elements (ResolveSpecies tries a POTCAR beside the file).
bool ParsePoscar(std::string_view text, Poscar& out, std::string& error);
// For a VASP 4 file without usable species: the species from the POTCAR in `directory`.
// True when the species are known afterwards.
bool ResolveSpecies(Poscar& poscar, const std::string& directory);
// Species from the text of a POTCAR (TITEL lines, else the first line of each potential).
std::vector<std::string> PotcarSpecies(std::string_view text);

// ------------------------------------------------------------------ volumetric files

struct GridSet {
    int nx = 0, ny = 0, nz = 0;
    std::vector<double> values;          // nx*ny*nz values, x index fastest, as in the file
    double minValue = 0, maxValue = 0;
    std::string name;                    // "Total", "Magnetization", ...
    std::string gridLine;                // the line "NGX NGY NGZ" as written
    std::string trailer;                 // lines after the values up to the next set, verbatim
                                         // (augmentation occupancies, moments of the ions)
    int step = 0;                        // ionic step (CHG files of MD runs repeat the structure)
    size_t Count() const { return size_t(nx) * size_t(ny) * size_t(nz); }
};

struct Volumetric {
    Poscar structure;
    std::string header;                  // the text before the first grid line, verbatim
    std::vector<GridSet> sets;           // the first set and the spin/magnetisation sets after it
    bool truncated = false;              // the last set was incomplete and has been dropped
    bool unusable = false;               // a grid value is no usable number: nothing was read
};

// Reads the structure and every complete grid set, checking each value as it is parsed. False
// with a message when not even the structure and one complete set could be read, or when a value
// is no usable number (`unusable`; it is counted by kxNoteUnusableNumber). `passed`, when given,
// hears now and then how far the grid values have been read: the text before that offset is not
// looked at again.
bool ParseVolumetric(std::string_view text, Volumetric& out, std::string& error,
                     const std::function<void(size_t)>& passed = {});
// The same for a file: its grid values are read from the file a piece of `pieceSize` bytes at a
// time, never through the mapping, so that no page of the file stays in memory and reading costs
// little more than copying the bytes. The result is that of the text version.
constexpr size_t kGridPiece = size_t(1) << 18;
bool ParseVolumetric(const TextBuffer& file, Volumetric& out, std::string& error, size_t pieceSize = kGridPiece);
// Only the structure part and the grid sizes: what opening the file as a structure needs.
bool ParseVolumetricStructure(std::string_view text, Poscar& out, std::string& error);

// ------------------------------------------------------------------ OUTCAR

struct OutcarStep {
    bool hasCell = false;
    Mat3 cell{};                         // cell the step was computed in
    std::vector<Vec3> positions;         // Cartesian (Angstrom)
    std::vector<Vec3> forces;            // eV/Angstrom
    bool hasEnergy = false;
    double freeEnergy = 0;               // free energy TOTEN
    double energyWithoutEntropy = 0;
    double energySigma0 = 0;
    std::vector<double> magX;            // "magnetization (x)", tot column, per ion; empty when absent
    std::vector<double> magY, magZ;      // non-collinear runs
    bool hasTemperature = false;
    double temperature = 0;              // MD runs (K)
};

struct Outcar {
    std::string version;                 // "vasp.5.4.4...." from the first line
    std::vector<std::string> species;    // one per type, from the POTCAR lines
    std::vector<int> ionsPerType;
    int nions = 0;
    bool hasInitialCell = false;
    Mat3 initialCell{};                  // the cell of the input (reference)
    Mat3 reciprocalCell{};               // reciprocal lattice of the input, without 2 pi
    std::vector<Vec3> initialPositions;  // "position of ions in cartesian coordinates"
    int ibrion = -100;                   // -100 when not found
    double potim = 0;                    // time step (fs)
    std::vector<OutcarStep> steps;       // complete ionic steps
    bool truncated = false;              // the reading ended inside a step
    kxStepDamage damage;                 // why: "the file ends inside it", or the line and fault
    // A pseudopotential names no element (ParseOutcar is false).
    bool unknownElement = false;
    // The text ended, not stopped by damage, inside an ionic step that came after the whole ones:
    // a step whose table came without its energy (`lastStepCut`, the step is the last of `steps`),
    // or the iterations of a step begun after the last whole one (a killed job's OUTCAR).
    bool endsInsideStep = false;
    bool lastStepCut = false;

    int AtomCount() const;
    std::vector<std::string> AtomSymbols() const;
};

// False with a message when the text has no header of an OUTCAR (no ions per type). `fileLine`
// gives the file's own line for a line of `text` (kxTextBuffer::FileLine, once the steps that runs
// of zeros cut were left out); a line names itself without it.
bool ParseOutcar(std::string_view text, Outcar& out, std::string& error,
                 const std::function<uint64_t(uint64_t)>& fileLine = {});
// Where an OUTCAR step's text begins, for kxLeaveOutCutSteps: at its first electronic iteration.
// Asked of every line in order (it keeps what it saw).
std::function<bool(std::string_view)> OutcarStepStart();
// The OUTCAR's text loses the steps its runs of zeros cut (kxTextBuffer::LeaveOutCutSteps, with
// OutcarStepStart); runs in the header, before the first step, leave it whole. `cut` gets their
// numbers. False, nothing changed, when no run cut a step's text.
bool OutcarLeaveOutCutSteps(kxTextBuffer& text, std::vector<size_t>* cut);
// How an OUTCAR's lines meet a stray control byte (kxLineRule): a line is judged by what the
// reader takes from it, its kind ("POSI?TION ... TOTAL-FORCE" is no step's heading) and its value
// (an energy, a temperature, a count after its "="). A line of no kind the reader acts on is
// judged by its words when it holds a digit (a row of positions, a cell row), and is text
// otherwise.
kxLineRule OutcarLineRule();

// ------------------------------------------------------------------ vasprun.xml

struct VasprunStep {
    Mat3 cell{};
    std::vector<Vec3> fractional;
    std::vector<Vec3> positions;         // Cartesian (Angstrom)
    std::vector<Vec3> forces;            // empty when the step has none
    bool hasEnergy = false;
    double freeEnergy = 0;               // e_fr_energy
    double energyWithoutEntropy = 0;     // e_wo_entrp
    double energySigma0 = 0;             // e_0_energy
};

struct Eigenvalues {
    int nspin = 0, nkpoints = 0, nbands = 0;
    std::vector<double> energies;        // [spin][kpoint][band]
    std::vector<double> occupations;     // same layout
    double At(int spin, int k, int band) const { return energies[(size_t(spin) * nkpoints + k) * nbands + band]; }
};

struct DosBlock {
    std::vector<std::string> fields;     // column names: "energy", "total", "integrated" / "s", "p", ...
    int nspin = 0, npoints = 0;
    std::vector<double> values;          // [spin][point][field]
};

struct Dos {
    bool present = false;
    double efermi = 0;
    // The Fermi energy was read (also from a DOS the file ends inside, which is not present).
    bool efermiRead = false;
    DosBlock total;
    std::vector<DosBlock> partial;       // one per ion; empty when the file has none
};

struct Vasprun {
    std::string program, version;
    std::vector<std::string> atomSymbols;   // per atom, from the atom info
    std::vector<std::string> typeSymbols;
    std::vector<int> ionsPerType;
    bool hasInitial = false;
    VasprunStep initial;                 // structure "initialpos"
    std::vector<VasprunStep> steps;      // complete calculations (with a structure)
    std::vector<Vec3> kpoints;
    std::vector<double> kpointWeights;
    // The points per line of a line-mode k-point list, as the run generated it; 0 for any other.
    int kpointDivisions = 0;
    Eigenvalues eigenvalues;             // of the last calculation that has them
    Dos dos;                             // of the last calculation that has one
    bool truncated = false;
    // The part of the last calculation the file ends in ("the eigenvalues", "the density of
    // states", "the projected density of states"); empty when it ends elsewhere.
    std::string cutInside;
    // Why a structure stopped the reading ("line 184: ..." or "the file ends inside it"); of the
    // first structure, ParseVasprun is false with it as the error.
    kxStepDamage damage;
    // An atom whose element neither its symbol nor a pseudopotential names (ParseVasprun is false).
    bool unknownElement = false;
    std::map<std::string, std::string> incar;   // the INCAR tags echoed in the file

    int AtomCount() const { return int(atomSymbols.size()); }
};

// False with a message when the text is not a readable vasprun.xml with at least an atom info
// and one structure. A file cut short keeps what was complete.
// `fileLine`: as for ParseOutcar.
bool ParseVasprun(std::string_view text, Vasprun& out, std::string& error,
                  const std::function<uint64_t(uint64_t)>& fileLine = {});
// How a vasprun.xml's lines meet a stray control byte (kxLineRule): one inside a tag
// ("<calcu?lation>"), which no XML holds, spoils its line, as one among the numbers of an element
// does ("<r>?  0.5 0.5 0.5"); elsewhere between tags (in a title) it is a character.
kxLineRule VasprunLineRule();

// ------------------------------------------------------------------ INCAR

struct Incar {
    std::map<std::string, std::string> tags;   // upper-case tag -> value text (comments removed)
    bool Has(const std::string& tag) const { return tags.count(tag) != 0; }
    std::string Get(const std::string& tag) const;
};

void ParseIncar(std::string_view text, Incar& out);
// A list of numbers with the repeat form "N*value": "2*1.0 -1" -> 1, 1, -1. False when a word is
// not a number.
bool ExpandNumbers(std::string_view text, std::vector<double>& values);
// A logical INCAR value: .TRUE., T, .T. ...
bool IncarBool(const std::string& value);

struct MagneticMoments {
    bool noncollinear = false;
    std::vector<Vec3> moments;           // per atom; collinear moments are (0, 0, m)
    std::vector<double> values;          // per atom: the signed moment (collinear) or the length
};

// MAGMOM of an INCAR for `natoms` atoms (collinear, or three values per atom when the INCAR sets
// LNONCOLLINEAR or LSORBIT, or gives exactly three values per atom). False when there is no
// MAGMOM or it holds too few values.
bool IncarMagmom(const Incar& incar, int natoms, MagneticMoments& out);

// The image folders of a run beside its INCAR: "00", "01", ... as long as they exist (or up to
// IMAGES + 1 when the INCAR gives IMAGES). For each the CONTCAR is read when it holds a
// structure, else the POSCAR. False with a message when no image could be read.
bool ReadImages(const std::string& directory, const Incar& incar, std::vector<Poscar>& images,
                std::vector<std::string>& files, std::string& error);

// ------------------------------------------------------------------ helpers

double Determinant(const Mat3& m);
// Cartesian position of fractional coordinates f in the lattice m.
inline Vec3 ToCartesian(const Mat3& m, const Vec3& f)
{
    return {f[0] * m[0][0] + f[1] * m[1][0] + f[2] * m[2][0], f[0] * m[0][1] + f[1] * m[1][1] + f[2] * m[2][1],
            f[0] * m[0][2] + f[1] * m[1][2] + f[2] * m[2][2]};
}
// Fractional coordinates of a Cartesian position; false for a singular lattice.
bool ToFractional(const Mat3& m, const Vec3& c, Vec3& f);

}  // namespace vaspfile
