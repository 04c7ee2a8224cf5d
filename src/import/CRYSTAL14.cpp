#include "import/CRYSTAL14.h"
#include "base/kxLineSaid.h"

#include "base/kxTextBuffer.h"
#include "import/PCRYSTAL.h"

#include "base/kxUi.h"
#include "document/ImportMode.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "import/ReadStructure.h"
#include "model/block_file.h"
#include "model/kvobond.h"
#include "model/mol.h"
#include "symmetry/Symetry.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

block_file* CRYSTAL14ReaderOf(KorvixMolecule* doc) { return doc ? doc->inFile.get() : nullptr; }

// The text after the first colon of a line, up to a second colon.
std::string CRYSTAL14AfterColon(std::string_view line)
{
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::string();
    std::string_view rest = line.substr(colon + 1);
    return std::string(rest.substr(0, rest.find(':')));
}

}  // namespace

crystal::crystal(mol* record, KorvixMolecule* document, int mode)
    : import_func(record), doc(document), helper(document ? document->frame : nullptr), record(record),
      lineBuf(CRYSTAL14ReaderOf(document))
{
    if (mode == -1 || !record || !record->atoms || !record->steps || !lineBuf.File()) return;
    mol* m = record;
    m->showCell = true;
    m->curStep = 1;
    if (m->steps->IsEmpty()) {
        auto* step = new _gstep;
        helper.Init_GStep(step, nullptr);
        m->steps->Append(step);
        m->curGStep = step;
    }
    if (!m->curGStep) m->curGStep = m->steps->GetLast();
    helper.Clear_AtomL(m->curGStep->atomLagen.get(), true);
    m->cell = std::make_shared<cryst>();
    lineBuf.Rewind();
    const bool ok = mode == CRYSTAL_MODE_INPUT ? ReadInput() : ReadOutput();
    if (ok) Complete();
    // An optimisation shows its last whole geometry: a later one that cannot be read is told.
    if (ok && !damage_.empty() && !m->curGStep->atomLagen->IsEmpty())
        kxGetUi().Tell(kxDamagedLastFrameNote(size_t(blocks_ + 1), damage_));
}

bool crystal::TakeGroup(int group, int origin)
{
    cryst* cell = record->cell.get();
    cell->SetSpaceGroup(group);
    cell->SetOrigin(origin);
    centring_.clear();
    freeLengths_ = freeAngles_ = -1;
    // A group and origin without a setting record (an origin choice 2 of a group that has one
    // origin) has been told about; no crystal is built from it.
    // The constants are not known yet: the setting's own axes, never a guess from an empty cell.
    const bool found = helper.Get_NSymOpsStr(cell, group, &freeLengths_, &freeAngles_, origin, 0, false);
    cell->SetNaxis(0);
    if (!found) return false;
    const int row = std::abs(group) < SYMDB_ROWS ? std::abs(group) : 0;
    k_[3] = k_[4] = symdb[row].defAngle;
    k_[5] = symdb[row].defGamma;
    return true;
}

void crystal::AddAtom(int type, double x, double y, double z)
{
    auto* a = new kvo_atom(type);
    a->SetPos(x, y, z, 0);
    a->SetCharge2(0, 0);
    a->SetMagMom1(0, 0);
    a->SetMagMom2(0, 0);
    a->SetOccupation(1.0);
    record->curGStep->atomLagen->Append(a);
}

bool crystal::TakeSymbol(const std::string& symbol, int origin)
{
    wxString code, message;
    const int group = kxGroupOfSetting(wxString::FromUTF8(symbol), &code, &message);
    if (group < 1) {
        kxGetUi().Message(message);
        return false;
    }
    group_ = group;
    record->cell->settingCode = code;
    if (!TakeGroup(group_, origin)) return false;
    centring_ = kxTriclinicCentring(symbol, group_);
    return true;
}

void crystal::AddCentredCopies()
{
    atomL* atoms = record->curGStep->atomLagen.get();
    const size_t given = atoms->GetCount();
    for (const auto& t : centring_)
        for (size_t i = 0; i < given; ++i) {
            kvo_atom* a = atoms->Item(i);
            const veca* p = a->GetPosRef(0);
            AddAtom(a->GetType(), p->x + t[0], p->y + t[1], p->z + t[2]);
        }
}

bool crystal::ReadInput()
{
    cryst* cell = record->cell.get();
    cell->SetSpaceGroup(1);
    cell->SetOrigin(1);
    group_ = 1;
    lineBuf.Next();
    lineBuf.FreeText();  // the title
    lineBuf.Next();
    if (!lineBuf.Has("crystal") && !lineBuf.Has("CRYSTAL")) {
        // A deck of a system periodic in one or two dimensions: told, rather than left to the
        // detection, which would find no structure in it.
        const std::string keyword = kxUpper(kxTokens(lineBuf.View()).Text(1));
        if (keyword == "POLYMER" || keyword == "SLAB" || keyword == "HELIX") {
            kxGetUi().Message("CRYSTAL input: " +
                              kxLineSaid(lineBuf.LineNumber(),
                                         wxString::Format("the geometry keyword \"%s\" (a system periodic in fewer than "
                                                          "three dimensions) is not read; CRYSTAL decks are.",
                                                          wxString::FromUTF8(keyword))));
            return false;
        }
        return true;
    }
    lineBuf.Next();
    kxTokens t(lineBuf.View());
    const int symbolFlag = t.Int(1), rhombohedral = t.Int(2), originFlag = t.Int(3);
    lineBuf.Next();
    // The third flag chooses the first (0) or the second (1) origin of the group. Larger values
    // announce a shift of the origin on a line of its own, which is not read here: the lines
    // after it would be read one place off, so such a deck is not taken.
    if (originFlag != 0 && originFlag != 1) return false;
    if (symbolFlag != 0) {
        if (!TakeSymbol(lineBuf.Text(), originFlag + 1)) return false;
    } else {
        group_ = kxInteger(lineBuf.View());
        if (!TakeGroup(group_, originFlag + 1)) return false;
    }

    lineBuf.Next();
    t.Split(lineBuf.View());
    size_t next = 1;
    k_[0] = t.Real(next++);
    const bool rhombohedralAxes = rhombohedral == 1 && group_ >= 142 && group_ <= 194;
    if (rhombohedralAxes) {
        // Rhombohedral axes: a and alpha, turned into the hexagonal cell.
        const double alpha = t.Real(next);
        double aH = 0, cH = 0, volume = 0;
        molhelp::r2hconv(k_[0], alpha, &aH, &cH, &volume);
        k_[0] = k_[1] = aH;
        k_[2] = cH;
        k_[3] = k_[4] = 90.0;
        k_[5] = 120.0;
    } else {
        if (freeLengths_ <= 0) k_[1] = k_[2] = k_[0];
        if (freeLengths_ == 1) k_[1] = k_[0], k_[2] = t.Real(next++);
        if (freeLengths_ >= 2) k_[1] = t.Real(next++), k_[2] = t.Real(next++);
        if (freeAngles_ == 1) {
            // The monoclinic angle is the one about the setting's unique axis: beta for b (every
            // group given by its number), gamma for c.
            const int row = std::abs(group_) < SYMDB_ROWS ? std::abs(group_) : 0;
            const int axis = cell->GetNaxis() == 1 ? 1 : 0;
            k_[std::string(symdb[row].axisName[axis]) == "c" ? 5 : 4] = t.Real(next++);
        } else if (freeAngles_ != 0) {
            for (int i = 3; i < 6; ++i) k_[i] = t.Real(next++);
        }
    }

    lineBuf.Next();
    const size_t countLine = lineBuf.LineNumber();
    const uint64_t count = uint64_t(std::max(0, kxInteger(lineBuf.View())));
    // Every atom the count gives has a row of its atomic number and three coordinates. A row cut
    // short, a keyword where a row should stand or a file that ends before the rows do would
    // leave atoms to be made up: the deck is refused, naming the line.
    auto refuse = [this](const wxString& said) {
        if (!refused) kxGetUi().Message("CRYSTAL input: " + said + ".");
        refused = true;
        return false;
    };
    // No more rows are looked for than the file has lines left.
    const uint64_t room = lineBuf.LineCount();
    for (uint64_t i = 0; i < count; ++i) {
        if (i >= room || !lineBuf.NextOfFile())
            return refuse(kxLineSaid(countLine, wxString::Format("the deck gives %llu atoms, but the file ends after %llu "
                                                                 "atom rows",
                                                                 (unsigned long long)count, (unsigned long long)i)));
        t.Split(lineBuf.View());
        long number = 0;
        if (t.Count() > 0 && !kxParseInt(t.Text(1), &number))
            return refuse(kxLineSaid(lineBuf.LineNumber(),
                                     wxString::Format("the deck gives %llu atoms, but \"%s\" stands in place of atom "
                                                      "row %llu",
                                                      (unsigned long long)count,
                                                      wxString::FromUTF8(std::string(t.Word(1).substr(0, 30))),
                                                      (unsigned long long)(i + 1))));
        kxStepDamage shortRow;
        if (!kxRowHas(t, 2, 3, lineBuf.LineNumber(), &shortRow)) return refuse(shortRow.words);
        double x = t.Real(2), y = t.Real(3), z = t.Real(4);
        if (rhombohedralAxes) {
            // From the rhombohedral axes to the obverse hexagonal ones, whose cell the group's
            // operators describe.
            const double xr = x, yr = y, zr = z;
            x = (2 * xr - yr - zr) / 3;
            y = (xr + yr - 2 * zr) / 3;
            z = (xr + yr + zr) / 3;
        }
        if (!kxKnownElement(*this, kxCrystalElement(t.Int(1)), lineBuf.LineNumber(), t.Word(1))) return false;
        AddAtom(kxCrystalElement(t.Int(1)), x, y, z);
    }
    // Keywords of the geometry block that cut a slab or a cluster from the crystal are not
    // applied: the bulk is shown, and the person is told once.
    std::string cuts;
    while (lineBuf.Next() && kxCrystalCutKeyword(lineBuf.Text(), &cuts)) {
    }
    if (!cuts.empty()) kxGetUi().Message(kxCrystalCutNote(cuts));
    return true;
}

bool crystal::ReadOutput()
{
    mol* m = record;
    enum Act { None, Group, Conventional, Irreducible, Energy, Primitive, Asymmetric, Charges, Spins };
    kxTokens t;
    const uint64_t room = lineBuf.LineCount();
    // A run of zeros passed over leaves out the geometry whose text it cuts: from the first line
    // that sets its cell, group or atoms after the table of the geometry before it to the next.
    lineBuf.File()->LeaveOutCutSteps([open = true](std::string_view l) mutable {
        auto has = [&](const char* key) { return l.find(key) != std::string_view::npos; };
        const bool table = has("NUMBER OF IRREDUCIBLE ATOMS IN THE CONVENTIONAL CELL:") ||
                           has("ATOMS IN THE ASYMMETRIC UNIT");
        const bool sets = table || has("SPACE GROUP") ||
                          has("LATTICE PARAMETERS  (ANGSTROMS AND DEGREES) - CONVENTIONAL CELL") ||
                          has("LATTICE PARAMETERS  (ANGSTROMS AND DEGREES) - PRIMITIVE CELL");
        const bool starts = sets && open;
        if (sets) open = table;
        return starts;
    });
    // A line read ahead, after a table, to see that the table holds no more rows than it announced.
    bool again = false;
    while (again || lineBuf.Next()) {
        again = false;
        Act act = None;
        if (lineBuf.Has("SPACE GROUP")) act = Group;
        if (lineBuf.Has("LATTICE PARAMETERS  (ANGSTROMS AND DEGREES) - CONVENTIONAL CELL")) act = Conventional;
        if (lineBuf.Has("NUMBER OF IRREDUCIBLE ATOMS IN THE CONVENTIONAL CELL:")) act = Irreducible;
        if (lineBuf.Has("TOTAL ENERGY(")) act = Energy;
        if (lineBuf.Has("LATTICE PARAMETERS  (ANGSTROMS AND DEGREES) - PRIMITIVE CELL")) act = Primitive;
        if (lineBuf.Has("ATOMS IN THE ASYMMETRIC UNIT")) act = Asymmetric;
        if (lineBuf.Has("TOTAL ATOMIC CHARGES:")) act = Charges;
        if (lineBuf.Has("TOTAL ATOMIC SPINS  :")) act = Spins;
        switch (act) {
        case None: break;
        case Group: {
            if (!TakeSymbol(CRYSTAL14AfterColon(lineBuf.View()), m->cell->GetOrigin())) return false;
            break;
        }
        case Conventional:
        case Primitive:
            lineBuf.Skip(2);
            t.Split(lineBuf.View());
            for (int i = 0; i < 6; ++i) k_[i] = t.Real(size_t(i) + 1);
            if (act == Primitive) {
                group_ = 1;
                if (!TakeGroup(1, m->cell->GetOrigin())) return false;
                // The lattice of the primitive cell stands as printed.
                for (int i = 0; i < 6; ++i) k_[i] = t.Real(size_t(i) + 1);
            }
            break;
        case Irreducible:
        case Asymmetric: {
            t.Split(CRYSTAL14AfterColon(lineBuf.View()));
            const uint64_t count = uint64_t(std::max(0, t.Int(1)));
            const char* start = act == Irreducible ? "ATOM AT. N." : "***************";
            // A listing cut before its table leaves no atoms that could go with the cell read;
            // after a whole table, it is a geometry the end of the file cuts.
            bool found = true;
            while (found && !lineBuf.Has(start)) found = lineBuf.Next();
            if (!found && blocks_ == 0) {
                helper.Clear_AtomL(m->curGStep->atomLagen.get(), true);
                return true;
            }
            // The rows are read whole first: a later table with a row that cannot be read, or cut
            // by the end of the file, ends the reading with the geometry before it shown.
            const size_t first = act == Irreducible ? 2 : 3;
            const size_t coords = act == Irreducible ? 3 : 5;
            std::vector<std::pair<int, std::array<double, 3>>> rows;
            if (!found) damage_ = kxStepDamage::FileCut();
            for (uint64_t i = 0; found && i < std::min(count, room); ++i) {
                if (!lineBuf.NextOfFile()) {
                    if (blocks_ > 0) damage_ = kxStepDamage::FileCut();
                    break;
                }
                t.Split(lineBuf.View());
                const int type = kxCrystalElement(t.Int(first));
                if (blocks_ > 0 && (type < 0 || type >= 110 || !t.Has(coords + 2))) {
                    damage_ = kxStepDamage::Said(lineBuf.LineNumber(), kxNoElementMessage(lineBuf.LineNumber(), t.Word(first)));
                }
                std::array<double, 3> p{0, 0, 0};
                if (damage_.empty() && !kxKnownElement(*this, type, lineBuf.LineNumber(), t.Word(first))) return false;
                if (damage_.empty() && !kxRowReals(t, coords, 3, lineBuf.LineNumber(), p.data(), &damage_) &&
                    (lineBuf.Ended() || !lineBuf.NextOfFile()))
                    damage_ = kxStepDamage::FileCut();
                if (!damage_.empty()) break;
                rows.push_back({type, p});
            }
            if (damage_.empty() && blocks_ > 0 && rows.size() == count && lineBuf.NextOfFile()) {
                // One row more than the table announced is a damaged table, not the next line.
                again = true;
                kxTokens more(lineBuf.View());
                double p[3];
                kxStepDamage none;
                long index = 0;
                if (more.Has(coords + 2) && kxParseInt(std::string(more.Word(1)), &index) &&
                    kxRowReals(more, coords, 3, lineBuf.LineNumber(), p, &none))
                    damage_ = kxStepDamage::At(lineBuf.LineNumber(), wxString::Format("a row more than the %zu atoms of the table", size_t(count)));
            }
            if (!damage_.empty()) {
                if (blocks_ == 0) {
                    // A damaged first table refuses the file with its line.
                    kxTellStepDamage(*this, 0, damage_);
                    damage_.clear();
                    return false;
                }
                // The geometry before it is what is shown, with its own cell.
                for (int i = 0; i < 6; ++i) k_[i] = kept_[i];
                group_ = keptGroup_;
                m->cell->SetOrigin(keptOrigin_);
                return true;
            }
            if (act == Asymmetric) helper.Clear_AtomL(m->curGStep->atomLagen.get(), true);
            for (const auto& r : rows) AddAtom(r.first, r.second[0], r.second[1], r.second[2]);
            ++blocks_;
            for (int i = 0; i < 6; ++i) kept_[i] = k_[i];
            keptGroup_ = group_;
            keptOrigin_ = m->cell->GetOrigin();
            break;
        }
        case Energy: ReadEnergy(); break;
        case Charges:
            WalkAtoms([&](kvo_atom* a, double p) { a->SetCharge1(a->GetType() - p, 0); });
            m->hasCharge1 = true;
            m->charge1Name = "total atomic charge";
            break;
        case Spins: {
            kvo_bond arrow;
            WalkAtoms([&](kvo_atom* a, double s) {
                a->SetMagMom2(s, 0);
                arrow.SetDX(0);
                arrow.SetDY(0);
                arrow.SetDZ(s);
                helper.Calc_BondWinkel(&arrow, 0, 0, s, -1);
                arrow.SetType(BOND_MAGMOM_ARROW);
                a->SetMArrow(arrow, 0);
            });
            m->hasMagMom2 = true;
            break;
        }
        }
    }
    return true;
}

template <class Apply>
void crystal::WalkAtoms(Apply apply)
{
    atomL* atoms = record->curGStep->atomLagen.get();
    lineBuf.Next();
    kxTokens t(lineBuf.View());
    size_t next = 1;
    for (size_t i = 0; i < atoms->GetCount(); ++i) {
        apply(atoms->Item(i), t.Real(next++));
        if (next > t.Count() && i + 1 < atoms->GetCount()) {
            if (!lineBuf.Next()) break;
            t.Split(lineBuf.View());
            next = 1;
        }
    }
}

void crystal::ReadEnergy()
{
    mol* m = record;
    const std::string_view line = lineBuf.View();
    // "TOTAL ENERGY(DFT)(AU)( 12) -6.2E+02 ...": the method, the unit, the cycle count, the value.
    const size_t open = line.find('(');
    const size_t close = line.find(')', open);
    if (close == std::string_view::npos) return;
    const std::string_view tag = line.substr(open + 1, close - open - 1);
    const size_t unitEnd = line.find(')', close + 1);
    if (unitEnd == std::string_view::npos) return;
    std::string_view unit = line.substr(close + 1, unitEnd - close - 1);
    while (!unit.empty() && unit[0] == ' ') unit.remove_prefix(1);
    if (!unit.empty()) unit.remove_prefix(1);
    const size_t cycleEnd = line.find(')', unitEnd + 1);
    if (cycleEnd == std::string_view::npos) return;
    const kxTokens rest(line.substr(cycleEnd + 1));
    const wxString name = "E(" + wxString::FromUTF8(tag.data(), tag.size()) + "/" +
                          wxString::FromUTF8(unit.data(), unit.size()) + ")";
    const double value = rest.Real(1);
    if (!m->hasEnergy1) {
        m->energy1Name = name;
        m->curGStep->energy1 = value;
        m->hasEnergy1 = true;
    } else {
        m->energy2Name = name;
        m->curGStep->energy2 = value;
        m->hasEnergy2 = true;
    }
}

void crystal::Complete()
{
    mol* m = record;
    // Nothing read: the record stays empty, and the file is not taken for a CRYSTAL one.
    if (m->curGStep->atomLagen->IsEmpty()) return;
    cryst* cell = m->cell.get();
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    // Decks and listings always write their cell, so a length of 0 is a wrong number, not a cell
    // left unsaid (which is what zero lengths mean to the check that accepts a record). It is
    // kept as no number, so that the file is refused for it like any other unusable length.
    for (int i = 0; i < 3; ++i)
        if (k_[i] == 0) k_[i] = std::numeric_limits<double>::quiet_NaN();
    cell->SetLattice(k_[0], k_[1], k_[2], k_[3], k_[4], k_[5]);
    cell->SetSpaceGroup(group_);
    freeLengths_ = freeAngles_ = -1;
    // Rhombohedral groups take rhombohedral axes only for a cell with a = b = c and equal angles.
    cell->SetNaxis(0);
    helper.Check_Rhombohedral(cell);
    if (!helper.Get_NSymOpsStr(cell, group_, &freeLengths_, &freeAngles_, cell->GetOrigin(), cell->GetNaxis(), false)) {
        helper.Clear_AtomL(m->curGStep->atomLagen.get(), true);
        return;
    }
    helper.Generate_RotMat(cell);
    AddCentredCopies();
    if (m->atoms->IsEmpty())
        helper.Create_AtomPos(m->atoms.get(), m->curGStep->atomLagen.get(), cell, 0.001, m->curStep - 1, false, false,
                              false, false);
    helper.Create_Gitter(m);
    if (doc) {
        helper.Calc_AllBonds(m, 0, doc->prefsIndex);
        if (doc->frame) doc->frame->Make_Crystal(doc);
    }
    const int row = std::abs(group_) < SYMDB_ROWS ? std::abs(group_) : 0;
    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
    m->info += wxString("Spcgrp ") + symdb[row].symbol + "\n";
}
