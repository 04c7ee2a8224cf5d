/*
 * Works in two passes over shared member state. Read_Input first collects uppercased statements in
 * statements_, merging include files on the way, then walks that list to follow brace depth and
 * section, handing each statement with an equals sign to Read_Line. Read_Line fills names_ and
 * values_ in step, so one index serves both. Values stay text: no arithmetic is done.
 */
#include "import/SPHINX.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/block_file.h"

#include <wx/tokenzr.h>

namespace {

// A value grown past this by substitutions keeps the names it still holds: a file whose every
// statement doubles the one before must not fill the memory.
constexpr size_t kMaxValueLength = 65536;

void AppendPieces(const wxString& text, wxArrayString* out)
{
    wxStringTokenizer pieces(text, ";", wxTOKEN_STRTOK);
    while (pieces.HasMoreTokens()) out->Add(pieces.GetNextToken());
}

}  // namespace

sphinx::sphinx(mol* record, KorvixMolecule* document, int) : import_func(record), doc(document) {}

void sphinx::Read_Input()
{
    depth_ = 0;
    block_file* file = doc ? doc->inFile.get() : nullptr;
    if (!file) return;
    kxLineBuffer lineBuf(file);
    wxString include;
    while (lineBuf.Next()) {
        if (lineBuf.Length() == 0) continue;
        const wxString asRead = wxString::FromUTF8(lineBuf.Text());
        // Keywords and names are matched in upper case; an include path is cut from asRead
        // instead, as file names can depend on case.
        const wxString line = asRead.Upper();
        if (!line.Contains("INCLUDE")) {
            if (!line.Contains("{")) {
                AppendPieces(line, &statements_);
                continue;
            }
            // Every brace becomes a statement of its own.
            wxString split = line;
            // "BASIS{A0=1;}" gives the four statements "BASIS", "{", "A0=1" and "}", so the second
            // pass counts one level per brace.
            split.Replace("{", "\n{\n");
            split.Replace("}", "\n}\n");
            wxStringTokenizer parts(split, "\n", wxTOKEN_STRTOK);
            while (parts.HasMoreTokens()) AppendPieces(parts.GetNextToken(), &statements_);
            continue;
        }
        if (asRead.Contains("<")) {
            include = asRead.AfterFirst('<').BeforeFirst('>');
        } else if (asRead.Contains("\"")) {
            include = asRead.AfterFirst('"').BeforeFirst('"');
        }
        if (include.empty()) continue;
        if (!line.Contains("{")) {
            file->merge(include);
        } else {
            statements_.Add(line.BeforeFirst('{'));
            statements_.Add("{");
            file->merge(include, "}");
        }
    }
    depth_ = 0;
    for (const wxString& statement : statements_) {
        if (statement.Contains("{")) ++depth_;
        if (statement.Contains("}")) --depth_;
        if (statement.Contains("=")) Read_Line(statement);
        static const char* const kSections[] = {"PSEUDOPOT", "STRUCTURE", "BASIS", "PWHAMILTONIAN", "INITIALGUESS",
                                                "MAIN"};
        // The first match in table order wins and holds until another section is named; a closing
        // brace does not reset it.
        for (int i = 0; i < 6; ++i)
            if (statement.Contains(kSections[i])) {
                section_ = i + 1;
                break;
            }
    }
}

void sphinx::Read_Line(wxString statement)
{
    if (statement.Contains("{")) {
        ++depth_;
        Read_Line(statement.AfterFirst('{'));
        return;
    }
    wxArrayString pieces;
    AppendPieces(statement, &pieces);
    for (const wxString& piece : pieces) {
        if (piece == "}") {
            --depth_;
            continue;
        }
        wxString name = piece.BeforeFirst('=');
        name.Trim(true).Trim(false);
        if (name.StartsWith("//")) continue;
        wxString value = piece.AfterFirst('=');
        value.Trim(true).Trim(false);
        // Names are tried in the order they were assigned, each on the text the earlier ones left:
        // after "A0=10", "2*A0" becomes "2*10". Names of one character are skipped, as they would
        // match inside other words.
        for (size_t i = 0; i < names_.GetCount(); ++i) {
            const wxString& known = names_[i];
            if (known.length() <= 1 || !value.Contains(known)) continue;
            wxString replaced = value;
            replaced.Replace(known, values_[i]);
            // A result of exactly 65536 characters is still taken; a longer one is dropped and no
            // further name is tried.
            if (replaced.length() > kMaxValueLength) break;
            value = replaced;
        }
        // Entered only after the substitution, so "AA=AA+1" following "AA=1" stores "1+1".
        names_.Add(name);
        values_.Add(value);
    }
}
