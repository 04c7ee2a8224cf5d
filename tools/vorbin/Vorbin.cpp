#include "Vorbin.h"

#include "FortranIo.h"
#include "Ventil.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

#include <sys/stat.h>

namespace vorbin {

namespace {

constexpr int kUnitPoscar = 1;
constexpr int kUnitOutcar = 2;
constexpr int kUnitStdin = 5;
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

const char kCannotOpenPoscar[] = "ERROR : cannot open POSCAR\n";
const char kHeader[] = "  step       energy      d_energy      |F|      max{Fi}     max{d}\n";
constexpr std::string_view kTotenMarker = "  free  energy   TOTEN";
constexpr std::string_view kPositionMarker = " POSITION             ";
constexpr std::string_view kLatticeMarker = "direct lattice vectors";
constexpr std::string_view kSigmaZero = "energy(sigma->0)";

[[noreturn]] void fatal(int unit, const std::string& file, const RecordSource& src, ReadStatus st)
{
    std::string msg = "vorbin: ";
    msg += st == ReadStatus::End ? "end of file" : "bad data";
    msg += " while reading unit " + std::to_string(unit) + " (" + file;
    if (src.line() > 0) msg += ", line " + std::to_string(src.line() + (st == ReadStatus::End ? 1 : 0));
    msg += ")";
    throw FatalRead(msg);
}

void require(ReadStatus st, int unit, const std::string& file, const RecordSource& src)
{
    if (st != ReadStatus::Ok) fatal(unit, file, src, st);
}

// The first 22 columns of a record, as a fixed-width text read sees them.
bool columnsEqual(std::string_view record, std::string_view marker)
{
    if (record.size() >= marker.size()) return record.substr(0, marker.size()) == marker;
    if (record != marker.substr(0, record.size())) return false;
    for (std::size_t i = record.size(); i < marker.size(); ++i)
        if (marker[i] != ' ') return false;
    return true;
}

bool isLatticeHeading(std::string_view record)
{
    std::size_t i = 0;
    while (i < record.size() && record[i] == ' ') ++i;
    return record.size() - i >= kLatticeMarker.size() && record.compare(i, kLatticeMarker.size(), kLatticeMarker) == 0;
}

// The energy extrapolated to sigma -> 0: the value after "energy(sigma->0) =", wherever it stands
// on the line (the number of decimals differs between VASP versions).
bool sigmaZeroEnergy(std::string_view record, double& energy)
{
    const std::size_t at = record.find(kSigmaZero);
    if (at == std::string_view::npos) return false;
    std::size_t i = at + kSigmaZero.size();
    while (i < record.size() && record[i] == ' ') ++i;
    if (i >= record.size() || record[i] != '=') return false;
    ++i;
    while (i < record.size() && record[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < record.size() && record[i] != ' ' && record[i] != ',' && record[i] != '/') ++i;
    return parseRealToken(record.substr(start, i - start), energy);
}

bool hasControlByte(std::string_view record)
{
    return std::any_of(record.begin(), record.end(), [](char c) { return isControlByte(c); });
}

bool holdsZeros(std::string_view record) { return record.find('\0') != std::string_view::npos; }

// A record without its control bytes: what a heading or a value with a stray byte in it would
// be without it.
std::string withoutControlBytes(std::string_view record)
{
    std::string plain;
    for (char c : record)
        if (!isControlByte(c)) plain += c;
    return plain;
}

// Which heading a record is: 1 an energy, 2 a table of positions and forces, 3 a cell; 0 none.
int headingOf(std::string_view record)
{
    if (columnsEqual(record, kTotenMarker)) return 1;
    if (columnsEqual(record, kPositionMarker)) return 2;
    return isLatticeHeading(record) ? 3 : 0;
}

// Lattice vectors and the reciprocal vectors that give fractional coordinates.
struct Lattice {
    std::array<std::array<double, 3>, 3> a{};  // a[k] = vector k
    std::array<std::array<double, 3>, 3> b{};  // b[k] = reciprocal vector k, including 2 pi

    void set(const std::array<std::array<double, 3>, 3>& vectors)
    {
        a = vectors;
        const auto cross = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
            return std::array<double, 3>{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                         u[0] * v[1] - u[1] * v[0]};
        };
        const std::array<std::array<double, 3>, 3> c = {cross(a[1], a[2]), cross(a[2], a[0]), cross(a[0], a[1])};
        const double volume = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) b[k][j] = kTwoPi * c[k][j] / volume;
    }

    std::array<double, 3> fractional(const double* x) const
    {
        std::array<double, 3> f{};
        for (int k = 0; k < 3; ++k) f[k] = (b[k][0] * x[0] + b[k][1] * x[1] + b[k][2] * x[2]) / kTwoPi;
        return f;
    }
};

// The nearest integer, halves away from zero.
double nearestInteger(double x) { return std::round(x); }

}  // namespace

int readPoscar(const std::string& path, Poscar& p, std::ostream& out)
{
    FileLines file;
    if (!file.open(path)) {
        out << kCannotOpenPoscar;
        return kExitError;
    }
    const std::string name = "POSCAR";
    std::string_view record;

    require(skipRecord(file), kUnitPoscar, name, file);  // title line

    // Scale: one value for all three directions or one per direction. A single negative value is
    // the cell volume, as VASP reads it.
    if (!file.next(record)) {
        out << kCannotOpenPoscar;
        return kExitError;
    }
    std::string inLine = makeField(255, record);
    std::string inWork(255, ' ');
    const int nScale = nitems(inLine, inWork, true, 'F', out);
    std::array<double, 3> scale{1.0, 1.0, 1.0};
    if (nScale == 1) {
        SingleRecord internal(inLine);
        ListRead lr(internal);
        require(lr.real(scale[0]), kUnitPoscar, name, file);
        scale[1] = scale[2] = scale[0];
    } else if (nScale == 3) {
        SingleRecord internal(inLine);
        ListRead lr(internal);
        require(lr.reals(scale.data(), 3), kUnitPoscar, name, file);
    } else {
        out << " ERROR: there must be 1 or 3 items on line 2 of POSCAR\n";
        return kExitError;
    }

    std::array<std::array<double, 3>, 3> vectors{};
    for (int k = 0; k < 3; ++k) {
        ListRead lr(file);
        require(lr.reals(vectors[k].data(), 3), kUnitPoscar, name, file);
    }
    if (nScale == 1 && scale[0] < 0.0) {
        const auto& a = vectors;
        const double volume = std::fabs(a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                                        a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                                        a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]));
        const double factor = std::pow(-scale[0] / volume, 1.0 / 3.0);
        scale = {factor, factor, factor};
    }
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) p.cell[k][j] = vectors[k][j] * scale[j];

    // Atom counts; in the VASP 5 layout a line of species names comes first.
    if (!file.next(record)) {
        out << kCannotOpenPoscar;
        return kExitError;
    }
    assignField(inLine, record);
    int nSpecies = nitems(inLine, inWork, true, 'I', out);
    if (nSpecies <= 0 && nwords(inLine) > 0) {
        if (!file.next(record)) {
            out << kCannotOpenPoscar;
            return kExitError;
        }
        assignField(inLine, record);
        nSpecies = nitems(inLine, inWork, true, 'I', out);
    }
    p.counts.assign(static_cast<std::size_t>(nSpecies > 0 ? nSpecies : 0), 0);
    if (nSpecies > 0) {
        SingleRecord internal(inLine);
        ListRead lr(internal);
        for (int& n : p.counts) require(lr.integer(n), kUnitPoscar, name, file);
    }
    long long atoms = 0;
    for (int n : p.counts) atoms += n;
    p.atoms = atoms > 0 ? atoms : 0;

    // "Selective dynamics" (recognised by its first letter, as VASP does), then the coordinate
    // line. Without selective dynamics every atom moves freely.
    if (!file.next(record)) require(file.error() ? ReadStatus::Error : ReadStatus::End, kUnitPoscar, name, file);
    {
        std::size_t i = 0;
        while (i < record.size() && record[i] == ' ') ++i;
        p.selective = i < record.size() && (record[i] == 'S' || record[i] == 's');
    }
    if (p.selective) require(skipRecord(file), kUnitPoscar, name, file);

    p.free.clear();
    if (p.selective) {
        for (long long i = 0; i < p.atoms; ++i) {
            ListRead lr(file);
            double x[3];
            std::array<bool, 3> flags{};
            require(lr.reals(x, 3), kUnitPoscar, name, file);
            for (bool& f : flags) require(lr.logical(f), kUnitPoscar, name, file);
            p.free.push_back(flags);
        }
    }
    return kExitOk;
}

namespace {

// The table is lost: said once, with the system's reason when the write gave one.
int OutputLost(std::ostream& err, int error)
{
    err << "vorbin: could not write the standard output";
    if (error) err << ": " << std::strerror(error);
    err << "\n" << std::flush;
    return kExitError;
}

}  // namespace

int runVorbin(const std::string& dir, std::istream& in, std::ostream& out, std::ostream& err)
{
    const auto inDir = [&dir](const std::string& name) {
        if (name.empty() || name[0] == '/' || dir.empty() || dir == ".") return name;
        return dir + "/" + name;
    };
    try {
        Poscar poscar;
        if (const int st = readPoscar(inDir("POSCAR"), poscar, out); st != kExitOk) return st;

        // OUTCAR, or another file named on standard input when there is none.
        std::string outcarName = "OUTCAR";
        struct stat st {};
        if (::stat(inDir(outcarName).c_str(), &st) != 0) {
            out << " OUTCAR does not exist, different filename ?\n" << std::flush;
            StreamLines typed(in);
            ListRead lr(typed);
            std::string fileName(65, ' ');
            require(lr.text(fileName), kUnitStdin, "standard input", typed);
            outcarName = fileName.substr(0, static_cast<std::size_t>(length(fileName)));
        }
        FileLines outcar;
        if (!outcar.open(inDir(outcarName))) {
            out << "ERROR : cannot open " << makeField(22, outcarName) << "\n";
            return kExitError;
        }

        Lattice lattice;
        lattice.set(poscar.cell);

        const long long atoms = poscar.atoms;
        std::vector<std::array<double, 3>> previous;  // fractional positions of the last force block
        double energy[3] = {0.0, 0.0, 0.0};            // latest, last shown, their difference
        long long step = 0;
        bool pending = false;  // a force block waits for the energy of its step
        double maxForce = -100.0, maxFree = -100.0, maxDisplacement = 0.0;
        std::string row;

        out << kHeader;
        std::string_view record;
        std::string ch2(80, ' ');
        // Each heading, after its leading blanks, begins with one of three letters: most lines
        // of an OUTCAR are passed over on that alone.
        const char headingLetters[3] = {kTotenMarker[2], kPositionMarker[1], kLatticeMarker[0]};
        while (outcar.nextStartingWith(record, headingLetters)) {
            // A heading that a stray control byte spoils would be passed over, and the step it
            // leads or closes would be left out of the table or paired with another's: the line
            // is bad data.
            if (hasControlByte(record) && headingOf(record) != headingOf(withoutControlBytes(record)))
                fatal(kUnitOutcar, outcarName, outcar, ReadStatus::Error);
            // Zeros over the text (a killed job's, or a disk's) hide what they cover, line ends
            // and headings with it: an energy after them would be paired with the step before.
            if (holdsZeros(record)) fatal(kUnitOutcar, outcarName, outcar, ReadStatus::Error);
            if (columnsEqual(record, kTotenMarker)) {
                ++step;
                require(skipRecord(outcar), kUnitOutcar, outcarName, outcar);
                if (!outcar.next(record)) break;
                if (holdsZeros(record)) fatal(kUnitOutcar, outcarName, outcar, ReadStatus::Error);
                double e = 0.0;
                const bool read = sigmaZeroEnergy(record, e);
                if (hasControlByte(record)) {
                    // A byte that leaves the energy unreadable would end the table quietly.
                    double plain = 0.0;
                    if (sigmaZeroEnergy(withoutControlBytes(record), plain) != read || plain != e)
                        fatal(kUnitOutcar, outcarName, outcar, ReadStatus::Error);
                }
                if (!read) break;
                energy[0] = e;
                if (step >= 2) energy[2] = energy[0] - energy[1];
                if (!pending) continue;
                // The row of this step: its forces and positions came before its energy.
                row.clear();
                appendInt(row, step, 5);
                row.append(4, ' ');
                appendFixed(row, energy[0], 12, 6);
                if (step == 1) {
                    row.append(12, ' ');
                    appendFixed(row, maxForce, 11, 6);
                    appendFixed(row, maxFree, 11, 6);
                } else {
                    appendFixed(row, energy[2], 12, 6);
                    appendFixed(row, maxForce, 11, 6);
                    appendFixed(row, maxFree, 11, 6);
                    appendFixed(row, maxDisplacement, 11, 6);
                }
                row += '\n';
                errno = 0;
                out << row;
                if (!out) return OutputLost(err, errno);
                energy[1] = energy[0];
                pending = false;
            } else if (columnsEqual(record, kPositionMarker)) {
                {
                    ListRead lr(outcar);  // the dashed rule
                    if (lr.text(ch2) != ReadStatus::Ok) break;
                }
                maxForce = -100.0;
                maxFree = -100.0;
                maxDisplacement = 0.0;
                for (long long i = 0; i < atoms; ++i) {
                    double v[6];
                    require(readReals(outcar, v, 6), kUnitOutcar, outcarName, outcar);
                    const double force = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
                    static const std::array<bool, 3> kAllFree{true, true, true};
                    const std::array<bool, 3>& flags = poscar.selective ? poscar.free[static_cast<std::size_t>(i)] : kAllFree;
                    const bool movable = flags[0] || flags[1] || flags[2];
                    if (movable) {
                        for (int d = 0; d < 3; ++d)
                            if (flags[d]) maxFree = std::max(maxFree, std::fabs(v[3 + d]));
                        maxForce = std::max(maxForce, force);
                    }
                    const std::array<double, 3> f = lattice.fractional(v);
                    if (static_cast<std::size_t>(i) < previous.size()) {
                        if (movable) {
                            double df[3];
                            for (int k = 0; k < 3; ++k) {
                                df[k] = f[k] - previous[static_cast<std::size_t>(i)][k];
                                df[k] -= nearestInteger(df[k]);
                            }
                            double c[3];
                            for (int j = 0; j < 3; ++j)
                                c[j] = df[0] * lattice.a[0][j] + df[1] * lattice.a[1][j] + df[2] * lattice.a[2][j];
                            maxDisplacement = std::max(maxDisplacement, std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]));
                        }
                        previous[static_cast<std::size_t>(i)] = f;
                    } else {
                        previous.push_back(f);
                    }
                }
                pending = true;
            } else if (isLatticeHeading(record)) {
                // The cell of this ionic step (it changes in a variable-cell run).
                std::array<std::array<double, 3>, 3> vectors{};
                ReadStatus st = ReadStatus::Ok;
                for (int k = 0; k < 3 && st == ReadStatus::Ok; ++k) st = readReals(outcar, vectors[k].data(), 3);
                if (st != ReadStatus::Ok) {
                    // A stray control byte in a row is bad data, where ending the table there
                    // would leave out every step after it in silence.
                    if (st == ReadStatus::Error && hasControlByte(outcar.lastRecord())) fatal(kUnitOutcar, outcarName, outcar, st);
                    break;
                }
                lattice.set(vectors);
            }
        }
        errno = 0;
        out << std::flush;
        if (!out) return OutputLost(err, errno);
        return kExitOk;
    } catch (const FatalRead& e) {
        out << std::flush;
        err << e.what() << "\n";
        return kExitFatalRead;
    }
}

}  // namespace vorbin
