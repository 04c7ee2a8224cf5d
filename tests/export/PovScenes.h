// Small structures for the POV-Ray scene tests: a carbon with four hydrogens around it, bonded,
// centred on the origin (where the built-in camera looks), and switches for every kind of object
// the scene can hold. The texts and the renders are checked on the same structures.
#pragma once

#include "ExportWorld.h"
#include "export/ExportCore.h"
#include "model/IsoSurface.h"
#include "model/VolumeData.h"
#include "model/kvocubeplane.h"
#include "model/kvotriang.h"
#include "preferences/PrefsData.h"

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

struct PovWorld : ExportWorld {
    KorvixMolecule* doc = nullptr;
    mol* r = nullptr;
    std::vector<kvo_atom*> atoms;

    // The molecule, in ball-and-stick style, carbon's radius 0.77.
    PovWorld()
    {
        doc = NewDocument("methane");
        r = doc->CurMol();
        Prefs()->Set_AtomRadius(6, 0, 0.77);
        Prefs()->Set_AtomRadius(1, 0, 0.6);
        atoms.push_back(AddAtom(r, 6, 0, 0, 0));
        const double h = 0.9;
        const double corners[4][3] = {{h, h, h}, {-h, -h, h}, {-h, h, -h}, {h, -h, -h}};
        for (const auto& c : corners) atoms.push_back(AddAtom(r, 1, c[0], c[1], c[2]));
        for (size_t k = 1; k < atoms.size(); ++k) Bond(atoms[0], atoms[k], 1);
        for (int k = 0; k < 3; ++k) {
            r->extMin[k] = -h;
            r->extMax[k] = h;
        }
    }
    PrefsData* Prefs() { return core.atomPrefs->prefsData.get(); }

    kvo_bond* Bond(kvo_atom* a, kvo_atom* b, int type)
    {
        auto* bond = new kvo_bond;
        bond->SetAtomi(a);
        bond->SetAtomj(b);
        bond->SetType(type);
        r->curGStep->bonds->Append(bond);
        return bond;
    }

    // Every bond dashed.
    void Dashed()
    {
        for (kvo_bond* b : *r->curGStep->bonds) b->SetType(100);
    }
    // A cubic cell of edge 2.4 around the molecule, its frame shown.
    void Cell()
    {
        r->dataKind = DATA_CRYSTAL;
        r->cell = std::make_shared<cryst>();
        r->cell->SetLattice(2.4, 2.4, 2.4, 90, 90, 90);
        r->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        core.helper->Generate_RotMat(r->cell.get());
        core.helper->Create_Gitter(r);
        r->showCell = true;
        for (int k = 0; k < 3; ++k) {
            r->extMin[k] = 0;
            r->extMax[k] = 2.4;
        }
    }
    // A volumetric page with one surface piece: the triangles given (three corners each, inside
    // flag 1), shown or not.
    kxGridPage* IsoPage(const std::vector<std::vector<double>>& triangles, bool shown, const std::vector<double>& flags = {})
    {
        if (!r->surfData) r->surfData = std::make_unique<kxVolumeData>();
        r->surfData->pages.push_back(std::make_unique<kxGridPage>());
        kxGridPage* page = r->surfData->pages.back().get();
        page->showIso = shown;
        page->surfaces.push_back(std::make_unique<CIsoSurface>(doc, page));
        CIsoSurface& s = *page->surfaces.back();
        unsigned v = 0;
        for (const std::vector<double>& t : triangles) {
            for (int corner = 0; corner < 3; ++corner) {
                for (int k = 0; k < 3; ++k) s.m_vertex.push_back(t[size_t(3 * corner + k)]);
                s.m_vertex.push_back(flags.empty() ? 1.0 : flags[v]);
                s.m_triangleIndex.push_back(v++);
            }
        }
        s.m_triangleCount = unsigned(triangles.size());
        s.m_vertexCount = v;
        return page;
    }
    // One user triangle, one special triangle and one plane.
    void Faces()
    {
        auto* t = new kvo_triangles;
        t->Set_Verts(veca(-2, -2, -1), 0);
        t->Set_Verts(veca(2, -2, -1), 1);
        t->Set_Verts(veca(0, 2, -1), 2);
        doc->triangles->Append(t);
        auto* s = new kvo_triangles;
        s->Set_Verts(veca(-2, 2, -1.5), 0);
        s->Set_Verts(veca(2, 2, -1.5), 1);
        s->Set_Verts(veca(0, -2, -1.5), 2);
        s->Set_Color(0.2, 0.4, 0.9);
        r->spezialTriangles->Append(s);
        auto* q = new kvo_cubeplanes;
        q->Set_Verts(veca(-3, -3, -2), 0);
        q->Set_Verts(veca(3, -3, -2), 1);
        q->Set_Verts(veca(3, 3, -2), 2);
        q->Set_Verts(veca(-3, 3, -2), 3);
        doc->cubePlanes->Append(q);
    }
    // A vibration arrow at every atom, the arrows shown.
    void Arrows()
    {
        for (kvo_atom* a : atoms) {
            kvo_bond arrow;
            arrow.SetDX(0.5);
            arrow.SetDY(0.3);
            arrow.SetDZ(0.0);
            a->SetVArrow(arrow, -1);
        }
        r->showVibArrows = true;
    }
    // A head and a tail of the preference files, which "Use Pref Files" puts in place of the
    // built-in ones.
    void PrefHeadAndTail(bool tail)
    {
        preference* set0 = Prefs()->Return_Prefs(0);
        for (const char* line : {"#include \"colors.inc\"", "#include \"textures.inc\"",
                                 "camera { location <0,0,8> look_at <0,0,0> }", "light_source { <10,10,10> rgb 1 }",
                                 "background { color rgb <0.2,0.2,0.2> }"})
            set0->povray_head.Add(line);
        if (tail) set0->povray_tail.Add("object { ALL }");
    }

    // The scene with the frame's three boxes as given (an empty slot: the box is not there).
    std::string Scene(bool complex = false, bool noCentral = false, std::optional<bool> usePrefFiles = {})
    {
        kxExportCore ex(&core, doc);
        ex.options.pbcBox[1] = complex;
        ex.options.pbcBox[0] = noCentral;
        ex.options.crystCoordBox = usePrefFiles;
        ex.Make_PovScene();
        return std::string(ex.outText.utf8_str());
    }
};

// The lines of a text that start with `prefix`.
inline std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}
