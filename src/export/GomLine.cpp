/*
 * Expands one line of an output template into text for one geometry step. The line is cut into
 * pieces of a kind and an argument; Expander then either repeats the pieces for each listed atom
 * or goes through them once, appending to the caller's string. Unit and number formats live in the
 * caller's state, so a setting met in a whole line shapes the items after it and the lines after
 * that. Format texts from a template pass kxGomFormatOk before they enter that state, because
 * snprintf later gets them as they are.
 */
#include "export/GomLine.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/Matrix_Ops.h"
#include "model/kvo_cryst.h"
#include "symmetry/Symetry.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One piece of a line: s(abc) gives kind s and argument abc, and a piece without "(" has an empty
// argument.
struct Item {
    wxUniChar kind;
    wxString arg;
};

// Nothing is trimmed: in "a(x) a(y)" the second piece starts with a blank, so its kind is the
// blank and it writes nothing. The last piece needs no ")", since the text left after the loop is
// flushed too.
std::vector<Item> GomLinePieces(const wxString& line)
{
    std::vector<Item> items;
    wxString piece;
    auto flush = [&] {
        // Two ")" in a row, or one at the end of the line, leave an empty piece, and piece[0]
        // below needs a character.
        if (piece.empty()) return;
        // Only the first "(" divides kind from argument, so s(f(x) keeps f(x as its argument.
        const size_t open = piece.find('(');
        items.push_back({piece[0], open == wxString::npos ? wxString() : piece.substr(open + 1)});
        piece.clear();
    };
    for (wxUniChar c : line) {
        if (c == ')')
            flush();
        else
            piece += c;
    }
    flush();
    return items;
}

// Formats with a checked format text; a decimal comma of the locale becomes a point.
template <typename T>
wxString Formatted(const wxString& format, T value)
{
    // The value travels through a variable argument list, so the conversion in the format must fit
    // T exactly: a double for the real format, a long double with the L modifier for the long one.
    const std::string f(format.utf8_str());
    // The first call only measures: "%.3f" with 1.5 gives n = 5 for 1.500, and the buffer then
    // gets 6 places to hold the closing null. A failed or empty conversion gives an empty string.
    const int n = std::snprintf(nullptr, 0, f.c_str(), value);
    if (n <= 0) return wxString();
    std::vector<char> buffer(size_t(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), f.c_str(), value);
    wxString text = wxString::FromUTF8(buffer.data());
    if (need_output_coma_replace) text.Replace(",", ".");
    return text;
}

wxString GomLineInt(long value) { return wxString::Format("%ld", value); }

// Number of cells between two display limits, 2 and 0 giving 2. Equal or reversed limits count as
// one cell, which also keeps the divisions in Fractional away from zero.
long double Count(long double upper, long double lower)
{
    const long double n = upper - lower;
    return n > 0 ? n : 1.0L;
}

// Works on one line and holds only references, so input, state and output must outlive it. Line
// picks the form; AtomLines and WholeLine walk the items and get their text from the const
// helpers, while Unit and Format are the two methods that change the state.
class Expander {
public:
    Expander(const kxGomInput& in, kxGomState& state, wxString& out) : in_(in), st_(state), out_(out) {}

    void Line(const wxString& line)
    {
        const std::vector<Item> items = GomLinePieces(line);
        // "a(l)s( )a(xyz)" has three pieces and becomes one line per atom; a lone "a(xyz)" has one
        // piece and goes to WholeLine, which writes it as a block.
        if (items.size() > 2 && (line.Contains("a(") || line.Contains("e(")))
            AtomLines(items);
        else
            WholeLine(items);
    }

private:
    bool Listed(size_t i, kvo_atom* atom) const
    {
        // The index is the atom's place in the whole list, so callers must advance it for skipped
        // atoms too. Without an included array no atom is listed.
        return atom && in_.included && i < in_.included->size() && (*in_.included)[i] != 0 &&
               atom->GetBDShow(DSHOW_ATOM, in_.step);
    }

    // Real and Long keep each stored format with the argument type it was checked for; swapping
    // the two formats would make snprintf read the wrong type.
    wxString Real(double v) const { return Formatted(st_.realFormat, v); }
    wxString Long(long double v) const { return Formatted(st_.longFormat, v); }
    wxString Triple(double x, double y, double z) const { return Real(x) + " " + Real(y) + " " + Real(z); }
    wxString LongTriple(long double x, long double y, long double z) const
    {
        return Long(x) + " " + Long(y) + " " + Long(z);
    }

    std::array<int, 3> Wrap(const kvo_atom* atom) const
    {
        return in_.wrap ? in_.wrap(atom) : std::array<int, 3>{0, 0, 0};
    }

    // Cartesian position component k (3: all three) in the unit of the run.
    bool Cartesian(kvo_atom* atom, double v[3]) const
    {
        const veca* p = atom->GetPosRef(in_.step);
        double c[3] = {p->x, p->y, p->z};
        const std::array<int, 3> shift = Wrap(atom);
        if (const cryst* cell = in_.cell) {
            // A shift counts whole displayed blocks, so it is multiplied by the cells per block.
            // With two cells along a vector of (5, 0, 0) and a shift of 1, the position loses 10
            // in x: 11 is written as 1. Without a cell the shift is ignored.
            const long double blocks[3] = {shift[0] * Count(cell->GetOMX(), cell->GetUMX()),
                                           shift[1] * Count(cell->GetOMY(), cell->GetUMY()),
                                           shift[2] * Count(cell->GetOMZ(), cell->GetUMZ())};
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) c[j] -= double(blocks[k] * cell->cellMat[k][j]);
        }
        // The unit factor comes last, because the position and the cell matrix above are combined
        // before any unit change.
        v[0] = Make_Zero(c[0] * st_.lengthFactor);
        v[1] = Make_Zero(c[1] * st_.lengthFactor);
        v[2] = Make_Zero(c[2] * st_.lengthFactor);
        return true;
    }

    // Fractional coordinates in the displayed block of cells; false without a cell.
    bool Fractional(kvo_atom* atom, double v[3]) const
    {
        const cryst* c = in_.cell;
        if (!c) return false;
        const veca* p = atom->GetPosRef(in_.step);
        veca f;
        Mult_PosRot(static_cast<long double>(p->x), static_cast<long double>(p->y), static_cast<long double>(p->z),
                    c->invCellMat, &f);
        const std::array<int, 3> shift = Wrap(atom);
        // Dividing by the cell count makes 1 the length of the whole block, so the shift can be
        // taken off as it is. With two cells, f.x = 2.2 and a shift of 1 this gives 2.2 / 2 - 1 =
        // 0.1. Fractions carry no unit, so lengthFactor plays no part.
        v[0] = Make_Zero(double(f.x / Count(c->GetOMX(), c->GetUMX())) - shift[0]);
        v[1] = Make_Zero(double(f.y / Count(c->GetOMY(), c->GetUMY())) - shift[1]);
        v[2] = Make_Zero(double(f.z / Count(c->GetOMZ(), c->GetUMZ())) - shift[2]);
        return true;
    }

    // What an atom item writes for one atom; false when it writes nothing.
    bool AtomValue(const wxString& code, kvo_atom* atom, wxString& text) const
    {
        double v[3];
        static const char* const kAxes[] = {"x", "y", "z"};
        static const char* const kFracAxes[] = {"fx", "fy", "fz"};
        if (code == "xyz" && Cartesian(atom, v)) {
            text = Triple(v[0], v[1], v[2]);
            return true;
        }
        // Without a cell Fractional returns false, no later test matches "fxyz", and the item ends
        // as one that writes nothing.
        if (code == "fxyz" && Fractional(atom, v)) {
            text = Triple(v[0], v[1], v[2]);
            return true;
        }
        for (int k = 0; k < 3; ++k) {
            if (code == kAxes[k] && Cartesian(atom, v)) {
                text = Real(v[k]);
                return true;
            }
            if (code == kFracAxes[k] && Fractional(atom, v)) {
                text = Real(v[k]);
                return true;
            }
        }
        return false;
    }

    // What an e item writes for one atom; false when it writes nothing.
    bool ExtraValue(const wxString& code, kvo_atom* atom, wxString& text) const
    {
        const int step = in_.step;
        // Under an e item "fxyz" reads the atom's arrow, not fractional coordinates as under an a
        // item. The components are scaled by the length factor like positions; the moments and
        // charges below are not.
        if (code == "fxyz" || code == "mxyz") {
            const kvo_bond* arrow = code == "fxyz" ? atom->GetArrow(step) : atom->GetMArrow(step);
            if (!arrow) return false;
            const double f = st_.lengthFactor;
            text = Triple(arrow->GetDX() * f, arrow->GetDY() * f, arrow->GetDZ() * f);
            return true;
        }
        if (code == "m1") text = Real(atom->GetMagMom1(step));
        else if (code == "m2") text = Real(atom->GetMagMom2(step));
        else if (code == "c1") text = Real(atom->GetCharge1(step));
        else if (code == "c2") text = Real(atom->GetCharge2(step));
        else return false;
        return true;
    }

    // Each listed atom gives one line, even when none of its items has a value. Only the kinds s,
    // _, a and e act here: u, f, c, n and i items in such a line are passed over, so they neither
    // change the state nor hold back the line end.
    void AtomLines(const std::vector<Item>& items)
    {
        if (!in_.atoms) return;
        const wxArrayInt* counts = in_.speciesCounts;
        // Species number and count start afresh for each template line and run on from atom to
        // atom. With speciesCounts of 2 and 3, a line with one a(l#) numbers its atoms 1, 1, 2, 2,
        // 2.
        size_t species = 1;
        int count = 0;
        size_t i = 0;
        for (kvo_atom* atom : *in_.atoms) {
            // Taken before the Listed test, so that skipped atoms still use up their place in the
            // included array.
            const size_t index = i++;
            if (!Listed(index, atom)) continue;
            wxString text;
            for (const Item& item : items) {
                wxString value;
                // Kinds from 128 up become 0 before the cast. Otherwise a character such as U+0161
                // could be cut to its low byte 0x61 and be taken for an a item.
                switch (char(item.kind.GetValue() < 128 ? item.kind.GetValue() : 0)) {
                case 's': text += item.arg; break;
                case '_': text += " "; break;
                case 'a':
                    if (item.arg == "l") {
                        if (in_.symbol) text += in_.symbol(atom->GetType());
                    } else if (item.arg == "l#") {
                        // Past the last species the counter has nothing left to number.
                        if (!counts || species > counts->size()) break;
                        text += GomLineInt(long(species));
                        // The count moves with each l# item written; when it reaches the size of
                        // the current run, the next atom starts the next species.
                        if (++count == (*counts)[species - 1]) {
                            ++species;
                            count = 0;
                        }
                    } else if (item.arg == "#") {
                        text += GomLineInt(atom->GetNum());
                    } else if (item.arg == "t") {
                        text += GomLineInt(atom->GetType());
                    } else if (AtomValue(item.arg, atom, value)) {
                        text += value;
                    }
                    break;
                case 'e':
                    if (ExtraValue(item.arg, atom, value)) text += value;
                    break;
                default: break;
                }
            }
            out_ += text + "\n";
        }
    }

    // The per-atom block of an a or e item in a whole line; true when a line was written.
    bool Block(const Item& item)
    {
        // The result tells WholeLine whether line ends were already written. Atoms without a
        // value, such as those without an arrow, leave no empty line in the block.
        if (!in_.atoms) return false;
        bool wrote = false;
        size_t i = 0;
        for (kvo_atom* atom : *in_.atoms) {
            const size_t index = i++;
            if (!Listed(index, atom)) continue;
            wxString value;
            const bool has = item.kind == 'a' ? AtomValue(item.arg, atom, value) : ExtraValue(item.arg, atom, value);
            if (!has) continue;
            out_ += value + "\n";
            wrote = true;
        }
        return wrote;
    }

    void Unit(const wxString& arg)
    {
        if (arg.empty()) return;
        // Only the first character counts, and the factor is replaced, not multiplied, so repeated
        // u items do not add up. A length of 1.5 is written as 150 after P and as 0.15 after N; an
        // unknown letter keeps the current factor.
        switch (char(arg[0].GetValue() < 128 ? arg[0].GetValue() : 0)) {
        case 'A': st_.lengthFactor = 1.0; break;
        case 'B': st_.lengthFactor = kxAngstromToBohr; break;
        case 'P': st_.lengthFactor = 100.0; break;
        case 'N': st_.lengthFactor = 0.1; break;
        default: break;
        }
    }

    void Format(const wxString& arg)
    {
        if (arg.empty()) return;
        // The first character picks the format to set and the rest is its text: f(f%.3f) sets the
        // real format to "%.3f", f(l%.3Lf) the long one to "%.3Lf".
        const bool real = arg[0] == 'f';
        const bool longReal = arg[0] == 'l';
        if (!real && !longReal) return;
        const wxString format = arg.substr(1);
        // A refused text leaves the earlier format in force, so the run goes on with one that fits
        // its type.
        if (!kxGomFormatOk(format, longReal)) {
            kxGetUi().Message(wxString::Format(
                "The output template's format \"%s\" is not used: a format holds exactly one %s number "
                "conversion, such as %s.",
                format, longReal ? "long real" : "real", longReal ? "%.6Lf" : "%.6f"));
            return;
        }
        (real ? st_.realFormat : st_.longFormat) = format;
    }

    // Cell vector r (0 a, 1 b, 2 c) of the displayed block of cells, in the unit of the run.
    wxString CellVector(int r) const
    {
        // The cell is used without a test; Cell returns early when there is none, and a new caller
        // must check as well.
        const cryst* c = in_.cell;
        const long double n[3] = {Count(c->GetOMX(), c->GetUMX()), Count(c->GetOMY(), c->GetUMY()),
                                  Count(c->GetOMZ(), c->GetUMZ())};
        const long double f = n[r] * st_.lengthFactor;
        return LongTriple(c->boxVec[r][0] * f, c->boxVec[r][1] * f, c->boxVec[r][2] * f);
    }

    void Cell(const wxString& arg)
    {
        const cryst* c = in_.cell;
        // Without a cell the cell items have nothing to write.
        if (!c) return;
        const long double f = st_.lengthFactor;
        if (arg == "m3") {
            // Each of the three rows ends its own line, and WholeLine adds another end unless the
            // line also holds an i item.
            for (int r = 0; r < 3; ++r) out_ += CellVector(r) + "\n";
        } else if (arg == "m1") {
            out_ += CellVector(0) + " " + CellVector(1) + " " + CellVector(2);
        } else if (arg == "mx" || arg == "my" || arg == "mz") {
            // The letter gives the row: mx is 0, my is 1, mz is 2.
            out_ += CellVector(int(arg[1].GetValue()) - int('x'));
        } else if (arg == "x") {
            // The plain lengths are scaled by the unit but not by the number of displayed cells,
            // unlike the vectors from CellVector. Angles are written without the factor.
            out_ += Long(c->GetXLatt() * f);
        } else if (arg == "y") {
            out_ += Long(c->GetYLatt() * f);
        } else if (arg == "z") {
            out_ += Long(c->GetZLatt() * f);
        } else if (arg == "a") {
            out_ += Long(c->GetAlpha());
        } else if (arg == "b") {
            out_ += Long(c->GetBeta());
        } else if (arg == "g") {
            out_ += Long(c->GetGamma());
        } else if (arg == "xyzabg") {
            out_ += Long(c->GetXLatt() * f) + " " + Long(c->GetYLatt() * f) + " " + Long(c->GetZLatt() * f) + " " +
                    Long(c->GetAlpha()) + " " + Long(c->GetBeta()) + " " + Long(c->GetGamma());
        } else if (arg == "spc") {
            // A group number outside the table names no symbol.
            const int group = c->GetSpaceGroup();
            if (group < 0 || group >= SYMDB_ROWS) return;
            wxString symbol = wxString::FromUTF8(symdb[group].symbol);
            if (need_output_coma_replace) symbol.Replace(",", ".");
            out_ += symbol;
        } else if (arg == "ispc") {
            out_ += GomLineInt(c->GetSpaceGroup());
        } else if (arg == "orig") {
            out_ += GomLineInt(c->GetOrigin());
        }
    }

    wxString Joined(const wxArrayInt* list, const wxString& separator, const std::function<wxString(int)>& text) const
    {
        wxString joined;
        if (!list) return joined;
        for (size_t k = 0; k < list->size(); ++k) {
            // The separator goes before each entry but the first, so 2 and 3 with "," give "2,3"
            // with no comma at the end.
            if (k) joined += separator;
            joined += text((*list)[k]);
        }
        return joined;
    }

    void Numbers(const wxString& arg)
    {
        auto count = [](int n) { return GomLineInt(n); };
        auto symbol = [this](int z) { return in_.symbol ? in_.symbol(z) : wxString(); };
        // Holds symbol by reference, which is fine only because Joined calls it before Numbers
        // returns.
        auto quoted = [&symbol](int z) { return "\"" + symbol(z) + "\""; };
        if (arg == "at") out_ += Joined(in_.speciesCounts, " ", count);
        else if (arg == "at,") out_ += Joined(in_.speciesCounts, ",", count);
        else if (arg == "lat") out_ += Joined(in_.speciesTypes, " ", symbol);
        else if (arg == "lat,") out_ += Joined(in_.speciesTypes, ",", symbol);
        else if (arg == "\"lat\"") out_ += Joined(in_.speciesTypes, " ", quoted);
        else if (arg == "\"lat\",") out_ += Joined(in_.speciesTypes, ",", quoted);
        else if (arg == "nat") {
            // Adds up the species counts, 2 and 3 giving 5; without a list the item still writes
            // 0.
            long total = 0;
            if (in_.speciesCounts)
                for (int n : *in_.speciesCounts) total += n;
            out_ += GomLineInt(total);
        }
    }

    // Items act strictly from left to right, so a u or f item affects only what stands after it.
    void WholeLine(const std::vector<Item>& items)
    {
        bool noLineEnd = false;
        for (const Item& item : items) {
            switch (char(item.kind.GetValue() < 128 ? item.kind.GetValue() : 0)) {
            case 's': out_ += item.arg; break;
            case '_': out_ += " "; break;
            case 'u': Unit(item.arg); break;
            case 'c': Cell(item.arg); break;
            case 'i': noLineEnd = true; break;
            case 'f':
                // A line with an f item gets no line end, even when the format is refused. A u
                // item does not do this: u(B) alone writes an empty line, and "u(B)i" writes
                // nothing.
                Format(item.arg);
                noLineEnd = true;
                break;
            case 'a':
            case 'e':
                // The block has ended its own lines. When no atom had a value, the usual line end
                // below is still written.
                if (Block(item)) noLineEnd = true;
                break;
            case 'n': Numbers(item.arg); break;
            default: break;  // v items are remarks; other kinds write nothing
            }
        }
        if (!noLineEnd) out_ += "\n";
    }

    const kxGomInput& in_;
    kxGomState& st_;
    wxString& out_;
};

}  // namespace

// Formatted passes exactly one argument, so a second conversion or one of another type would make
// snprintf read something that was not passed. A "*" width is refused for the same reason: it is
// neither a digit nor an allowed letter.
bool kxGomFormatOk(const wxString& format, bool longReal)
{
    const std::string f(format.utf8_str());
    int conversions = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        // "%%" prints a percent sign and takes no argument, so both characters are skipped:
        // "%.1f%%" counts one conversion.
        if (i + 1 < f.size() && f[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t k = i + 1;
        while (k < f.size() && std::string("-+ #0").find(f[k]) != std::string::npos) ++k;
        // Width and precision of at most three digits each: no field can grow without bound.
        auto digits = [&] {
            size_t n = 0;
            while (k < f.size() && f[k] >= '0' && f[k] <= '9') ++k, ++n;
            return n;
        };
        // "%1234f" has four digits and is refused, while "%999.3f" passes.
        if (digits() > 3) return false;
        if (k < f.size() && f[k] == '.') {
            ++k;
            if (digits() > 3) return false;
        }
        if (longReal) {
            // Without the L the long double would be read as a double. For a real format an L
            // fails at the letter test below.
            if (k >= f.size() || f[k] != 'L') return false;
            ++k;
        } else if (k < f.size() && f[k] == 'l') {
            // printf treats %lf like %f, so a single l is allowed for a double.
            ++k;
        }
        // Also catches a text that ends inside a conversion, such as "%" or "%.3".
        if (k >= f.size() || std::string("fFeEgGaA").find(f[k]) == std::string::npos) return false;
        ++conversions;
        // Goes on from the conversion letter, so that the flags and digits already checked are not
        // looked at again.
        i = k;
    }
    return conversions == 1;
}

void kxGomLineOut(const wxString& line, const kxGomInput& in, kxGomState& state, wxString& out)
{
    // The Expander lives for this call only; what u and f items set stays behind in the caller's
    // state.
    Expander(in, state, out).Line(line);
}
