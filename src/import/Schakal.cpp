#include "import/Schakal.h"

#include "base/kxLineSaid.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "symmetry/Symetry.h"

#include <cstdlib>
#include <memory>

schakal::schakal(mol* m, KorvixMolecule* document, int mode) : kxQcImporter(m, document)
{
    if (mode == -1 || !m || !m->atoms || !lineBuf.File()) return;
    m->showCell = true;
    if (!m->steps || m->steps->IsEmpty()) {
        m->curGStep = NewStep();
        helper.Clear_AtomL(m->atoms.get(), false);
    }
    if (!m->curGStep) m->curGStep = m->steps->GetLast();
    helper.Clear_AtomL(m->curGStep->atomLagen.get(), false);
    auto cell = std::make_shared<cryst>();
    cell->SetOrigin(1);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    m->cell = cell;

    double k[6] = {0, 0, 0, 90, 90, 90};
    wxString symbol;
    bool hasSymbol = false;
    int number = 1;
    kxTokens t;
    while (lineBuf.NextOfFile()) {
        t.Split(lineBuf.View());
        if (lineBuf.Has("CELL")) {
            for (size_t i = 0; i < 6; ++i) k[i] = t.Has(i + 2) ? t.Real(i + 2) : 0.0;
        } else if (lineBuf.Has("ATOM")) {
            if (!Known(Element(t.Word(2)), t.Word(2))) return;
            // A row short of a coordinate (a file cut inside it) would place its atom at 0 there,
            // and the group would copy it to places the file never gave: the file is refused,
            // naming the row's line (a cut last row is then left out by the opening).
            kxStepDamage shortRow;
            if (!kxRowHas(t, 3, 3, lineBuf.LineNumber(), &shortRow)) {
                kxGetUi().Message(kxLineSaidAlone(shortRow.words));
                helper.Clear_AtomL(m->curGStep->atomLagen.get(), true);
                return;
            }
            kvo_atom* a = PlainAtom(Element(t.Word(2)), t.Real(3), t.Real(4), t.Real(5));
            a->SetNum(number++);
            // A sixth word such as "o0.5" gives the occupation after its first character.
            const std::string_view occupation = t.Word(6);
            if (!occupation.empty() && static_cast<unsigned char>(occupation[0]) > ' ')
                a->SetOccupation(kxNumber(occupation.substr(1)));
            m->curGStep->atomLagen->Append(a);
        } else if (lineBuf.Has("SP ")) {
            const std::string_view line = lineBuf.View();
            const std::string_view rest = line.substr(line.find("SP ") + 3);
            symbol = wxString::FromUTF8(rest.data(), rest.size());
            hasSymbol = true;
        }
    }
    if (m->curGStep->atomLagen->IsEmpty()) return;

    cell->SetLattice(k[0], k[1], k[2], k[3], k[4], k[5]);
    if (!hasSymbol || !SetUpGroup(symbol)) {
        if (!hasSymbol) kxGetUi().Message("Schakal file: no \"SP \" line gives the space group.", "Message");
        helper.Clear_AtomL(m->curGStep->atomLagen.get(), true);
        m->cell.reset();
        return;
    }
    MakeCrystal();
    const int row = std::abs(cell->GetSpaceGroup()) < SYMDB_ROWS ? std::abs(cell->GetSpaceGroup()) : 0;
    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
    m->info += wxString("Spcgrp ") + symdb[row].symbol + "\n";
}

bool schakal::SetUpGroup(const wxString& symbol)
{
    cryst* cell = record->cell.get();
    const wxString normal = Make_SymGrp(symbol);
    int origin = 1, axis = 0, choice = -1, namedAxis = -1;
    char code[8] = {0};
    const int group = GetSpcGrpNr(normal, &origin, &axis, code, &choice, &namedAxis);
    if (group < 1 || group > 230) {
        kxGetUi().Message("Schakal file: no space group is named \"" + normal + "\".", "Message");
        return false;
    }
    // The file is written in the first origin choice; of a monoclinic group it names the cell
    // choice and unique axis by its spelling, b and the first cell otherwise. A rhombohedral group
    // takes rhombohedral axes only for a rhombohedral cell.
    origin = choice > 0 ? choice : 1;
    cell->SetSpaceGroup(group);
    cell->SetOrigin(origin);
    cell->settingCode = wxString::FromUTF8(code);
    if (group >= 3 && group <= 15) {
        axis = namedAxis >= 0 ? namedAxis : 0;
        cell->SetNaxis(axis);
    } else {
        cell->SetNaxis(0);
        helper.Check_Rhombohedral(cell);
        axis = cell->GetNaxis();
    }
    if (!helper.Get_NSymOpsStr(cell, group, nullptr, nullptr, origin, axis, false)) return false;
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    helper.Generate_RotMat(cell);
    // The file gives origin choice 1; a group with a second origin is kept in that one, with the
    // operators of that origin. The choices of a monoclinic group are cells, not origins: they stay.
    if (group > 15 && symdb[group].originCount > 1 && cell->GetOrigin() == 1) {
        cell->SetOrigin(helper.Change_Origin(record, true, false));
        if (!helper.Get_NSymOpsStr(cell, group, nullptr, nullptr, cell->GetOrigin(), cell->GetNaxis(), false))
            return false;
    }
    return true;
}
