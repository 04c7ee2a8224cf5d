/*
 * Builds a crystal from the unit cell atom list and the crystallographic to Cartesian matrix of an
 * output, then attaches the cube files beside it. The constructor scans the lines once and hands
 * each heading it knows to ReadAtoms or ReadMatrixBlock, which read on from the shared line buffer
 * to the end of their block. Atoms stay in cell coordinates in the step's atomLagen, so the two
 * blocks may come in either order; Make_Crystal runs after the scan. Cubes are only registered
 * there, and Read_IsoData loads one when its page asks for it.
 */
#include "import/CRITIC.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "import/ReadStructure.h"
#include "model/VolumeData.h"
#include "model/mol.h"
#include "symmetry/Symetry.h"

#include <wx/filename.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace {


// Judges by the start of the word alone: "-.5" and "1a" count as numbers, "Na" and an empty word
// do not.
bool CRITICIsNumber(std::string_view word)
{
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.remove_prefix(1);
    // "inf" and "nan" stand where numbers stand: read as numbers, they refuse the file instead of
    // shifting the columns so that the line reads as a label.
    std::string lower(word);
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == "inf" || lower == "infinity" || lower == "nan") return true;
    if (!word.empty() && word[0] == '.') word.remove_prefix(1);
    return !word.empty() && word[0] >= '0' && word[0] <= '9';
}

}  // namespace

critic2::critic2(kxCore* frame, KorvixMolecule* document, mol* record, int mode) : kxQcImporter(record, document)
{
    (void)frame;
    if (mode != 0 || !record || !record->atoms || !lineBuf.File()) return;
    mol* m = record;
    m->showCell = true;
    m->curStep = 1;
    // The atoms need a step to go into, so an empty record gets its first one here.
    if (!m->steps || m->steps->GetCount() == 0) m->curGStep = NewStep();
    if (!m->curGStep) m->curGStep = m->steps->Item(0);
    helper.Clear_AtomL(m->curGStep->atomLagen.get(), true);
    auto cell = std::make_shared<cryst>();
    cell->SetSpaceGroup(1);
    cell->SetOrigin(1);
    m->cell = cell;
    // These values stand when no matrix is read: lengths of 0, which mean a cell left unsaid.
    double constants[6] = {0, 0, 0, 90.0, 90.0, 90.0};

    lineBuf.Rewind();
    while (lineBuf.Next()) {
        if (lineBuf.Has("+ List of atoms in the unit cell (cryst")) {
            ReadAtoms();
        } else if (lineBuf.Has("+ Cartesian/crystallographic") && lineBuf.Has("transformation matrices")) {
            double rows[3][3];
            // A block that was not read whole leaves the cell as it was; a later whole one
            // replaces an earlier.
            if (ReadMatrixBlock(rows)) {
                kxConstantsFromCell(rows, constants);
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) cell->boxVec[i][j] = rows[i][j];
                cell->SetLattice(constants[0], constants[1], constants[2], constants[3], constants[4], constants[5]);
                cell->SetLatticeTyp(6);
                cell->SetBoxshape(BOXSHAPE_VECTORS);
                // Must come before cellMat is filled, so that the file's own vectors are what
                // remains there and what the inverse is made from.
                helper.Generate_RotMat(cell.get());
                // Cell coordinates turn into Cartesian ones through the vectors as the file gives them.
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j) cell->cellMat[i][j] = i < 3 && j < 3 ? rows[i][j] : (i == j ? 1 : 0);
                helper.invers_matrix(cell->invCellMat, cell->cellMat);
            }
        }
        if (lineBuf.Exhausted()) break;
    }
    cell->SetLattice(constants[0], constants[1], constants[2], constants[3], constants[4], constants[5]);
    // Group 0 goes with the symdb[0] symbol reported below.
    cell->SetSpaceGroup(0);
    if (m->curGStep->atomLagen->GetCount() == 0) return;
    if (doc && doc->frame) doc->frame->Make_Crystal(doc);
    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
    m->info += wxString("Spcgrp ") + symdb[0].symbol + "\n";

    wxFileName file = SourceFile();
    std::vector<wxFileName> cubes;
    if (!kxCompanionFiles(&file, "*.cube", &cubes)) return;
    if (m->fileName) *m->fileName = file;
    for (wxFileName& c : cubes)
        if (doc) doc->Init_Module(SURF_GAUSSIAN_CUBE, &c, 256);
    if (m->surfData)
        for (const auto& page : m->surfData->pages)
            m->info += wxString(page->dataKind == SURF_GAUSSIAN_CUBE ? "Gaussian Cube" : "Unkwn") + "-Module\n";
}

void critic2::ReadAtoms()
{
    // A line of two characters or fewer ends the block.
    while (lineBuf.Next() && !lineBuf.Exhausted() && lineBuf.Length() > 2) {
        std::string_view line = lineBuf.View();
        const size_t start = line.find_first_not_of(' ');
        // Column headings and notes of the block.
        if (start != std::string_view::npos && line[start] == '#') continue;
        const kxTokens t(line);
        // "0 0 0.5 Na" has a label as word 4, so x is word 1. In "1 0 0 0.5 2 Na 11" word 4 is
        // 0.5, so x is word 2 and the search from word 5 passes over the species number 2 to reach
        // "Na".
        if (t.Count() < 4) continue;
        // "x y z label ..." or, as later versions print it, "number x y z [species] label Z".
        const bool numbered = CRITICIsNumber(t.Word(4));
        const size_t first = numbered ? 2 : 1;
        std::string label;
        for (size_t k = numbered ? 5 : 4; k <= t.Count() && label.empty(); ++k)
            if (!numbered || !CRITICIsNumber(t.Word(k))) label = t.Text(k);
        // Underscores that pad a short symbol become blanks before the element lookup: "O_" gives
        // "O ".
        if (label.size() > 1 && label[1] == '_') label[1] = ' ';
        if (label.size() > 2 && label[2] == '_') label[2] = ' ';
        if (!Known(Element(label), label)) return;
        auto* a = new kvo_atom(Element(label));
        a->SetPos(t.Real(first), t.Real(first + 1), t.Real(first + 2), 0);
        a->SetCharge2(0.0, 0);
        a->SetMagMom1(0.0, 0);
        a->SetMagMom2(0.0, 0);
        a->SetOccupation(1.0);
        record->curGStep->atomLagen->Append(a);
    }
}

// Reads on to the end of the block, so the last whole matrix wins; `rows` is written only once
// three lines have been read.
bool critic2::ReadMatrixBlock(double rows[3][3])
{
    bool complete = false;
    while (lineBuf.Next() && !lineBuf.Exhausted() && lineBuf.Length() > 2) {
        if (!lineBuf.HasNoCase("crys to car (xcar = b * xcrys")) continue;
        // The unit stands on the heading line itself; without "bohr" the numbers are taken as
        // Angstrom.
        const double factor = lineBuf.HasNoCase("bohr") ? kxBohr : 1.0;
        double b[3][3];
        int read = 0;
        for (; read < 3; ++read) {
            lineBuf.Next();
            const kxTokens t(lineBuf.View());
            if (t.Count() < 3) break;
            for (int j = 0; j < 3; ++j) b[read][j] = t.Real(size_t(j) + 1) * factor;
        }
        // A blank line here has already ended the block; after any other short line the search for
        // a heading goes on.
        if (read < 3) {
            if (lineBuf.Length() <= 2) break;
            continue;
        }
        // xcar = B xcrys: the columns of B are the cell vectors.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) rows[i][j] = b[j][i];
        complete = true;
    }
    return complete;
}

int critic2::Read_IsoData(mol* rec, kxGridPage* page)
{
    if (!rec || !page) return -1;
    page->isoValue = 0.5;
    // A page already filled keeps its data, and the record's cell and atoms are not touched again.
    if (page->data) return 1;
    kxCube cube;
    // Comes before any change to the record, so a failed read leaves its cell and atoms alone.
    if (!kxReadCubeOrTell(page->dataFile, &cube, true)) return -1;
    std::shared_ptr<cryst> cell = kxCellOfCube(helper, cube);
    cell->SetDisIso(cube.origin[0], cube.origin[1], cube.origin[2]);
    // The new cell must be in place before Create_Gitter, which works from the record.
    rec->cell = cell;
    helper.Create_Gitter(rec);
    // curStep counts from 1 and step indices from 0; the clamp keeps a curStep of 0 at the first
    // step.
    kxCubeAtomsOnto(rec, cube, std::max(0, rec->curStep - 1));
    if (doc) kxOps(doc->frame).calculateMoleculeExtents(doc);
    kxCubeToPages(rec, page, &cube);
    return 1;
}
