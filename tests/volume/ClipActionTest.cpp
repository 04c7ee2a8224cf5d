// The clipping settings of a page: the planes as the clipping window's commands leave them, and
// the sphere round a picked atom that the page's isosurface keeps, also once the atom is gone.
#include "model/GeometryFixture.h"

#include "document/kxFrameOps.h"
#include "model/VolumeData.h"
#include "support/FakeGLResources.h"
#include "volume/ClipAction.h"
#include "volume/SurfAction.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

namespace {

class ClipOps : public kxFrameOps {
public:
    FakeGLResources gl;
    int draws = 0;
    kxGLResources* GLResources() override { return &gl; }
    void DrawFrame() override { ++draws; }
};

// A cubic cell of 4 A with a page of a 3 x 2 x 2 grid whose low values lie at x index 0, and its
// clipping settings for a driver of 8 planes.
struct ClipPage {
    GeometryWorld w;
    ClipOps ops;
    kxGridPage* page = nullptr;
    std::vector<double> field = std::vector<double>(12, 1.0);
    kxSurfDocServices services{&w.doc};

    ClipPage()
    {
        w.core.ops = &ops;
        w.structure->cell = std::make_shared<cryst>();
        w.structure->cell->SetLattice(4, 4, 4, 90, 90, 90);
        w.structure->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        w.helper.Generate_RotMat(w.structure->cell.get());
        wxFileName file("CHGCAR");
        w.doc.Init_Module(SURF_CHGCAR, &file, 0);
        page = w.structure->surfData->Page(0);
        for (int i = 0; i < 12; i += 3) field[size_t(i)] = 0.0;
        page->data = field.data();
        page->gridSize[0] = 3;
        page->gridSize[1] = page->gridSize[2] = 2;
        page->dataMin = 0;
        page->dataMax = 1;
        page->readResult = 1;
        page->controls.showIso = true;
        services.OpenClipping(*page);
    }
    ~ClipPage() { w.core.ops = nullptr; }
    kxClipSettings& clip() { return *page->clip; }
    int Visible() const
    {
        int n = 0;
        for (const auto& piece : page->surfaces)
            for (unsigned i = 0; i < piece->m_vertexCount; ++i) n += piece->m_vertex[i * 4 + 3] == 1.0;
        return n;
    }
};

TEST(ClipAction, PlanesAsTheCommandsLeaveThem)
{
    struct Plane {
        double a, b, c, d, active;
    };
    struct Row {
        const char* what;
        std::function<void(kxClipSettings&)> controls;
        int id;
        int plane;  // the plane looked at
        Plane want;
    } rows[] = {
        {"Make with A = 1 and the slider at 50",
         [](kxClipSettings& c) {
             c.coefA = "1";
             c.coefB = "0";
             c.coefC = "0";
             c.distance = 50;
         },
         ID_CLIP_MAKE, 0, {1, 0, 0, 0.5, 0}},
        {"Make reads Active and empty fields as 0",
         [](kxClipSettings& c) {
             c.active = true;
             c.coefB = "2/4";
         },
         ID_CLIP_MAKE, 0, {0, 0.5, 0, 0, 1}},
        {"Active alone switches a plane never made", [](kxClipSettings& c) { c.active = true; }, ID_CLIP_ACTIVE, 0,
         {0, 1, 0, 0, 1}},
        {"the slider changes only D",
         [](kxClipSettings& c) {
             c.coefA = "7";
             c.distance = 20;
         },
         ID_CLIP_DISTANCE, 0, {0, 1, 0, 0.2, 0}},
        {"another plane chosen and made",
         [](kxClipSettings& c) {
             c.planeChoice = 7;
             c.coefC = "-1";
             c.distance = 100;
         },
         ID_CLIP_MAKE, 7, {0, 0, -1, 1, 0}},
        {"choosing a plane does not load it", [](kxClipSettings& c) { c.planeChoice = 3; }, ID_CLIP_PLANE_CHOICE, 3,
         {0, 1, 0, 0, 0}},
        {"Delete does nothing", [](kxClipSettings& c) { c.coefA = "5"; }, ID_CLIP_ATOM_DELETE, 0, {0, 1, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ClipPage p;
        ASSERT_EQ(p.clip().nClipPlanes, 8);
        ASSERT_EQ(p.clip().clipPlanes.size(), 8u);
        EXPECT_EQ(p.clip().planeChoice, 0);
        r.controls(p.clip());
        clip_actionC(*p.page, r.id, nullptr, p.services);
        const ClipPlane& plane = p.clip().clipPlanes[size_t(r.plane)];
        EXPECT_EQ(plane.coef[0], r.want.a);
        EXPECT_EQ(plane.coef[1], r.want.b);
        EXPECT_EQ(plane.coef[2], r.want.c);
        EXPECT_EQ(plane.coef[3], r.want.d);
        EXPECT_EQ(plane.active, r.want.active);
        EXPECT_EQ(p.ops.draws, 1);
        // No other plane is touched.
        for (int j = 0; j < 8; ++j)
            if (j != r.plane) { EXPECT_EQ(p.clip().clipPlanes[size_t(j)].coef[1], 1.0) << j; }
    }
}

TEST(ClipAction, AtomSphereNeedsAPickAndRebuildsTheSurface)
{
    ClipPage p;
    clip_actionC(*p.page, ID_CLIP_ATOM_MAKE, nullptr, p.services);
    EXPECT_EQ(p.w.rec.ui.Messages(), std::vector<wxString>{"Select central atom first!"});
    EXPECT_FALSE(p.clip().atomClip);
    EXPECT_EQ(p.ops.draws, 1);
    EXPECT_TRUE(p.page->surfaces.empty());

    // A sphere of radius 0 round an atom on one vertex of the wall at x = 1 A keeps that vertex.
    kvo_atom* atom = p.w.AddAtom(8, 1.0, 0.0, 0.0);
    p.clip().radius = "0.0";
    clip_actionC(*p.page, ID_CLIP_ATOM_MAKE, atom, p.services);
    ASSERT_TRUE(p.clip().atomClip);
    EXPECT_EQ(p.clip().atomClip->atom, atom);
    ASSERT_EQ(p.page->surfaces.size(), 1u);
    EXPECT_EQ(p.Visible(), 1);
    EXPECT_EQ(p.w.rec.ui.Messages().size(), 1u);
}

TEST(ClipAction, SphereOfAnAtomThatWentIsDropped)
{
    ClipPage p;
    kvo_atom* atom = p.w.AddAtom(8, 1.0, 0.0, 0.0);
    p.clip().radius = "0";
    clip_actionC(*p.page, ID_CLIP_ATOM_MAKE, atom, p.services);
    ASSERT_EQ(p.Visible(), 1);

    // The atom is taken out of the structure and freed (a rebuilt structure does so); moving the
    // iso slider afterwards must not read it.
    p.w.structure->atoms->Erase(p.w.structure->atoms->GetCount() - 1);
    kxSurfPageAction(*p.page, ID_SURF_LEVEL_SLIDER, 40, false, p.services);
    EXPECT_EQ(p.clip().atomClip->atom, nullptr);
    EXPECT_EQ(p.Visible(), 4);  // the whole wall again
}

TEST(ClipAction, NoSettingsNoAction)
{
    ClipPage p;
    p.page->clip.reset();
    clip_actionC(*p.page, ID_CLIP_MAKE, nullptr, p.services);
    EXPECT_EQ(p.ops.draws, 0);
}

}  // namespace
