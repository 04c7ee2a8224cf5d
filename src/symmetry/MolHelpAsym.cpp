// The asymmetric-unit inequalities of the setting records, evaluated at a position.
#include "model/MolHelp.h"

#include "symmetry/crystpref.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// A recursive-descent reader of one side: expression := ["-"] term {("+"|"-") term};
// term := number | [integer] letter | "(" expression ")" ["/" integer] | ("min"|"max") "(" list ")".
// Whatever it cannot read counts as 0 and ends the expression.
class ExprReader {
public:
    // Keeps a reference to the text, so the string must outlive the reader; Analyse_Expr holds it
    // in a local for that reason.
    ExprReader(const std::string& text, double x, double y, double z) : s_(text), v_{x, y, z} {}

    // Stops at the first character that is neither + nor -, without consuming it. That lets Term
    // call it recursively and then look for the comma or closing bracket itself.
    double Expression()
    {
        double sign = 1;
        if (Peek() == '-') {
            ++i_;
            sign = -1;
        } else if (Peek() == '+') {
            ++i_;
        }
        // A leading sign belongs to the first term only: with x = 0.25, "-x+1/2" gives -0.25 + 0.5
        // = 0.25.
        double value = sign * Term();
        while (Peek() == '+' || Peek() == '-') {
            double next = s_[i_++] == '+' ? 1.0 : -1.0;
            value += next * Term();
        }
        return value;
    }

private:
    char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }

    // Leaves *out untouched when no digit is found; Term relies on this to keep its default factor
    // of 1 for a bare letter.
    bool Integer(double* out)
    {
        size_t start = i_;
        double v = 0;
        while (i_ < s_.size() && std::isdigit((unsigned char)s_[i_])) v = v * 10 + (s_[i_++] - '0');
        if (i_ == start) return false;
        *out = v;
        return true;
    }

    double Term()
    {
        // compare throws if i_ is past the end of the text. Every advance of i_ steps over
        // characters already seen, so it stops at the size at most, where nothing matches.
        if (s_.compare(i_, 4, "min(") == 0 || s_.compare(i_, 4, "max(") == 0) {
            bool isMin = s_[i_ + 1] == 'i';
            i_ += 4;
            double best = Expression();
            while (Peek() == ',') {
                ++i_;
                double v = Expression();
                best = isMin ? std::min(best, v) : std::max(best, v);
            }
            if (Peek() == ')') ++i_;
            return best;
        }
        if (Peek() == '(') {
            ++i_;
            double v = Expression();
            if (Peek() == ')') ++i_;
            return v / Divisor();
        }
        double factor = 1;
        bool number = Integer(&factor);
        char c = Peek();
        if (c == 'x' || c == 'y' || c == 'z') {
            // The letters index v_ by their distance from 'x', so "2y" gives 2 * v_[1]. No divisor
            // is read after a letter; a divided coordinate needs brackets, as in "(x+1)/2".
            ++i_;
            return factor * v_[c - 'x'];
        }
        if (!number) return 0.0;
        return factor / Divisor();
    }

    double Divisor()
    {
        if (Peek() != '/') return 1.0;
        size_t keep = i_;
        ++i_;
        double d;
        if (!Integer(&d) || d == 0) {
            // Puts the slash back when no usable divisor follows. The value stays undivided, and
            // the unread slash ends the enclosing sum.
            i_ = keep;
            return 1.0;
        }
        return d;
    }

    const std::string& s_;
    double v_[3];
    size_t i_ = 0;
};

}  // namespace

double molhelp::Analyse_Expr(const veca* position, const wxString& expression)
{
    if (!position) return 0.0;
    std::string text = expression.ToStdString();
    // The reader has no notion of blanks and would stop at one, so they are removed first.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace((unsigned char)c); }),
               text.end());
    if (text.empty()) return 0.0;
    ExprReader reader(text, position->x, position->y, position->z);
    return reader.Expression();
}

bool molhelp::Analyse_AsymCell(const veca* position, const wxString& inequality, double tolerance)
{
    // Sides are told apart by blanks alone, so a side must not contain any: "0 <= x <= 1/2" gives
    // five tokens.
    wxArrayString t = wxStringTokenize(inequality, " \t", wxTOKEN_STRTOK);
    if (t.size() == 3) return Analyse_Expr(position, t[0]) <= Analyse_Expr(position, t[2]);
    if (t.size() != 5 || t[1] != "<=" || t[3] != "<=") return false;
    double lower = Analyse_Expr(position, t[0]);
    double upper = Analyse_Expr(position, t[4]);
    double middle = Analyse_Expr(position, t[2]);
    // The tolerance widens both bounds: with 0.001 and an upper bound of 1/2, 0.5005 passes and
    // 0.502 fails.
    return lower <= middle + tolerance && upper >= middle - tolerance;
}

int molhelp::Make_ASym_Cell(atomL* atoms, cryst* cell, atomL* target, int step)
{
    const crystprefL* settings = Get_SettingList();
    // Returning here leaves target as it was, whereas a missing record below returns 0 with target
    // already emptied.
    if (!atoms || !cell || !settings) return 0;
    // target is emptied before atoms is walked, so the two must be different lists.
    if (target) {
        // The list refers to atoms of `atoms`; it must never release them.
        target->Clear();
        target->DeleteContents(false);
    }
    const crystpref* rec = Get_CrystPref(*settings, cell->GetSpaceGroup(), 0, 0, 0);
    if (!rec) return 0;
    int count = 0;
    for (kvo_atom* a : *atoms) {
        if (!a) continue;
        veca f;
        a->GetCrystPos(cell, &f, step);
        // An atom counts only if every condition holds; a record without conditions accepts them
        // all.
        bool inside = true;
        for (const wxString& inequality : rec->asymUnit)
            // The tables end their lists with a separator: an empty text is no condition.
            if (!inequality.Strip(wxString::both).empty() && !Analyse_AsymCell(&f, inequality, 0.001)) {
                inside = false;
                break;
            }
        if (!inside) continue;
        ++count;
        if (target) target->Append(a);
    }
    return count;
}
