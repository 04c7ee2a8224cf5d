/*
 * Splits a line at blanks into words that can be read as numbers, and adds two helpers on the
 * model: finding an atom by element and number, and giving a bond its direction from the positions
 * of its two atoms. Real and Int answer a missing field with 0, so callers need no size check
 * first.
 */
#include "native/NativeCommon.h"

#include "model/mol.h"
#include "model/AddHelp.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"

#include <cctype>
#include <cmath>

namespace kxnative {

Fields::Fields(const std::string& line)
{
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        // Trailing blanks end the loop here, so they add no empty field.
        if (i >= line.size()) break;
        size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        tok_.push_back(line.substr(start, i - start));
        pos_.push_back(start);
    }
}

double Fields::Real(size_t i) const
{
    return i < tok_.size() ? matof(wxString::FromUTF8(tok_[i].c_str())) : 0.0;
}

long Fields::Int(size_t i) const
{
    return i < tok_.size() ? long(matoi(wxString::FromUTF8(tok_[i].c_str()))) : 0;
}

bool Fields::IsNumber(size_t i) const
{
    if (i >= tok_.size() || tok_[i].empty()) return false;
    // isdigit is undefined for negative values, so a byte above 127 has to become unsigned first.
    unsigned char c = static_cast<unsigned char>(tok_[i][0]);
    if (std::isdigit(c)) return true;
    // Takes "-5", "+3" and "-.5", but not a lone "-" or ".".
    return (c == '-' || c == '+' || c == '.') && tok_[i].size() > 1 &&
           (std::isdigit(static_cast<unsigned char>(tok_[i][1])) || tok_[i][1] == '.');
}

kvo_atom* FindAtom(mol* m, int type, int number)
{
    if (!m || !m->atoms) return nullptr;
    for (kvo_atom* a : *m->atoms)
        if ((type == -1 || a->GetType() == type) && a->GetNum() == number) return a;
    return nullptr;
}

void BondDirection(kvo_bond* bond, int step)
{
    if (!bond || !bond->GetAtomi() || !bond->GetAtomj()) return;
    bond->SetDirection(*bond->GetAtomi()->GetPosRef(step), *bond->GetAtomj()->GetPosRef(step));
}

}  // namespace kxnative
