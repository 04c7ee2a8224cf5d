/*
 * Gives the readers derived from it one shared set of tools for naming elements, starting steps,
 * making atoms and bonds, and expanding a crystal. The line buffer, the geometry helper and the
 * element table all come from the document and its main window. FileBond and MakeCrystal do
 * nothing until the reader has set the record's current step, so NewStep alone is not enough
 * before them.
 */
#include "import/QcImporter.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "import/ReadStructure.h"
#include "model/block_file.h"
#include "model/kvobond.h"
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
    // Without a main window or its preferences prefs stays null, and Element then answers -1 for
    // every symbol.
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

kvo_atom* kxQcImporter::PlainAtom(int type, double x, double y, double z)
{
    auto* a = new kvo_atom(type);
    a->SetPos(x, y, z, 0);
    a->SetOccupation(1.0);
    a->SetCharge1(0, 0);
    a->SetCharge2(0, 0);
    a->SetMagMom1(0, 0);
    a->SetMagMom2(0, 0);
    return a;
}

int kxQcImporter::AtomicNumber(long z) { return z >= 0 && z <= 109 ? int(z) : -1; }

bool kxQcImporter::Known(int type, std::string_view name)
{
    return kxKnownElement(*this, type, lineBuf.LineNumber(), name);
}

void kxQcImporter::FileBond(kvo_atom* i, kvo_atom* j, int type)
{
    if (!record->curGStep || !i || !j) return;
    auto* b = new kvo_bond;
    b->SetDynamic(false);
    b->SetType(type);
    b->SetScale(1.0);
    b->SetRadScale(1.0);
    b->SetAtomi(i);
    b->SetAtomj(j);
    b->SetAtomiNr(i->GetNum());
    b->SetAtomjNr(j->GetNum());
    // The atoms need their numbers and their positions of step 0 before this call, because the
    // bond takes both over here.
    helper.Calc_BondWinkel(b, 0, true);
    record->curGStep->bonds->Append(b);
}

void kxQcImporter::MakeCrystal()
{
    mol* m = record;
    if (!m->cell || !m->curGStep) return;
    // The main window builds the crystal only for the document's current record; any other record
    // takes the plain expansion below.
    if (doc && doc->frame && doc->CurMol() == m) {
        doc->frame->Make_Crystal(doc);
        return;
    }
    // Without a main window: the plain expansion, as the crystal builder would make it.
    helper.Generate_RotMat(m->cell.get());
    helper.Create_AtomPos(m->atoms.get(), m->curGStep->atomLagen.get(), m->cell.get(), 0.001, m->curStep - 1, true,
                          false, true, false);
    helper.Create_Gitter(m);
}
