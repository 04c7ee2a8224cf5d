#include "import/QcImporter.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/block_file.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <memory>

kxQcImporter::kxQcImporter(mol* record, KorvixMolecule* document)
    : import_func(record),
      doc(document),
      helper(document ? document->frame : nullptr),
      record(record),
      lineBuf(document ? document->inFile.get() : nullptr)
{
    kxCore* core = document ? document->frame : nullptr;
    if (core && core->atomPrefs) prefs = core->atomPrefs->prefsData.get();
}

int kxQcImporter::Element(std::string_view symbol) const
{
    if (!prefs || symbol.empty()) return -1;
    return prefs->ident_atom(wxString::FromUTF8(symbol.data(), symbol.size()), unsigned(doc ? doc->prefsIndex : 0));
}

_gstep* kxQcImporter::NewStep()
{
    if (!record->steps) record->steps = std::make_unique<gstepL>();
    auto* s = new _gstep;
    helper.Init_GStep(s, nullptr);
    record->steps->Append(s);
    return s;
}

wxFileName kxQcImporter::SourceFile() const
{
    if (record && record->fileName) return *record->fileName;
    return wxFileName(lineBuf.File() ? lineBuf.File()->GetPath() : wxString());
}
