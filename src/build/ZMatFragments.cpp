/*
 * Parses a fragment file into a list of small Z-matrices. The first line has to hold the header
 * text; after it, kxReadFragments looks for "Frag " lines and reads atom lines until an end mark,
 * a blank line or the end of the file. References are resolved by label against the atoms already
 * read, so they can only point backwards.
 */
#include "build/ZMatFragments.h"

#include "model/AddHelp.h"
#include "model/block_file.h"
#include "preferences/PrefsData.h"

#include <vector>

const char kFragmentHeader[] = "Korvix Fragmentfile 1.";

namespace {

// Blank-separated tokens; a run of blanks is one separator, a tab belongs to its token.
std::vector<wxString> ZMatFragmentsTokens(const wxString& line)
{
    std::vector<wxString> out;
    wxString cur;
    for (wxUniChar c : line) {
        if (c == ' ') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

_fraga_d* FindLabel(const fragaL& atoms, const wxString& label)
{
    // With a repeated label the earliest atom wins.
    for (_fraga_d* a : atoms)
        if (a->label == label) return a;
    return nullptr;
}

}  // namespace

int kxReadFragments(block_file& in, const PrefsData& prefs, int set, fragmL* out)
{
    if (!out) return 0;
    std::vector<char> buffer(200, '\0');
    in.SetLine(unsigned(buffer.size()), buffer.data());
    // Each line whole, however long it is.
    auto next = [&] {
        if (!in.getline()) return false;
        kxWholeLine(in, buffer);
        return true;
    };
    if (!next() || !wxString::FromUTF8(buffer.data()).Contains(kFragmentHeader)) return 0;

    int read = 0;
    while (next()) {
        const wxString line = wxString::FromUTF8(buffer.data());
        if (!line.Contains("Frag ")) continue;
        auto* frag = new _fragm_d;
        frag->number = int(out->GetCount()) + 1;
        const std::vector<wxString> named = ZMatFragmentsTokens(line.AfterFirst(':'));
        // Only the first word behind the colon becomes the name.
        if (line.Contains(":") && !named.empty()) frag->name = named.front();
        while (next()) {
            const std::vector<wxString> t = ZMatFragmentsTokens(wxString::FromUTF8(buffer.data()));
            if (t.empty() || t.front().Contains("END")) break;
            auto* atom = new _fraga_d;
            atom->number = int(frag->atoms.GetCount()) + 1;
            atom->label = t.front();
            atom->type = prefs.ident_atom(atom->label, unsigned(set));
            // Pairs of (reference, value) follow the label: one for the second atom, two for the
            // third, three from the fourth on. A missing token is empty.
            const int pairs = atom->number - 1 < 3 ? atom->number - 1 : 3;
            double* values[3] = {&atom->dist, &atom->angle, &atom->dihed};
            for (int p = 0; p < pairs; ++p) {
                // Token 0 is the label, so pair p starts at 1 + 2p: in "H2 C1 1.09 H1 109.47" pair
                // 1 takes tokens 3 and 4.
                const size_t r = size_t(1 + 2 * p), v = r + 1;
                if (r < t.size()) atom->refs[p] = FindLabel(frag->atoms, t[r]);
                if (v < t.size()) *values[p] = matof(t[v]);
            }
            // Appended only after its references were looked up, so an atom cannot refer to
            // itself.
            frag->atoms.Append(atom);
        }
        frag->atomCount = int(frag->atoms.GetCount());
        // A fragment without atoms, or one cut off by the end of the file, is still added.
        out->Append(frag);
        ++read;
    }
    return read;
}
