/*
 * Builds the text of a POV-Ray scene for a document's current record, and renders such a text by
 * running POV-Ray and opening the picture in a viewer. Make_PovScene first has the frame sort the
 * atoms; SceneWriter then reads the frame's sortList and sortIndex, whose positions are already
 * turned and centred, and leaves the finished text in outText. Cell edges and surfaces are not in
 * that list, so the writer turns them itself with the inverted view matrix. kxPovPreview works
 * apart from this, on a text and paths handed to it. The last part writes a fixed block of bytes
 * as a Cinema 4D file.
 */
#include "export/PovScene.h"

#include "base/DecimalFlags.h"
#include "base/kxRunProgram.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportAtoms.h"
#include "export/ExportCore.h"
#include "export/ExportText.h"
#include "model/IsoSurface.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/Quaternion.h"
#include "model/VolumeData.h"
#include "model/kvocubeplane.h"
#include "model/kvotriang.h"
#include "model/mol.h"
#include "base/PrivateFileWriter.h"
#include "preferences/PrefsData.h"

#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The version the scene's first line names.
constexpr int kPovSceneVersion[3] = {2, 1, 0};

// Written through Fixed when the preferences supply no head. These lines pass through no
// adjustment, so their commas and underscores are already the ones POV-Ray reads; sent through
// AdjustAB, max_trace_level would become max,trace,level.
const char* const kHead[] = {
    "#include \"colors.inc\"",
    "#include \"shapes.inc\"",
    "#include \"textures.inc\"",
    "#declare Photons=on;",
    "",
    "global_settings {",
    "  assumed_gamma 1.0",
    "  max_trace_level 5",
    "  #if (Photons)",
    "    photons {",
    "      spacing 0.02",
    "    }",
    "  #end",
    "radiosity {",
    "brightness 0.90",
    "count 100",
    "error_bound 1.8",
    "gray_threshold 0.0",
    "low_error_factor 0.5",
    "minimum_reuse 0.015",
    "nearest_count 5",
    "recursion_limit 1",
    "#if (version>3.1)",
    "adc_bailout 0.01/2",
    "max_sample 0.5",
    "media off",
    "normal off",
    "always_sample 1",
    "",
    "pretrace_start 0.08",
    "pretrace_end 0.04",
    "#end",
    "}",
    "}",
    "",
    "camera{",
    "",
    "location <1.0,1.0,20.0>",
    "look_at <0.0,0.0,0.0>}",
    "",
    "light_source { < 10,10,400> rgb 1.3}",
    "",
    "light_source { < -100,100,50>",
    "color rgb 1.3",
    "  photons {",
    "    refraction on",
    "    reflection on",
    "}",
    "}",
};

// Places the union ALL, which Write has declared and closed by then. POV-Ray's axes are
// left-handed and the camera of kHead stands on the +z side, where +x would fall on the left of
// the picture; the matrix negates x to put it on the right. A point (1,2,3) ends at (-1,2,3).
const char* const kTail[] = {
    "object{ ALL",
    "matrix <-1.000,0.000,0.000, 0.000,1.000,0.000, 0.000,0.000,1.000, 0.0,0.0,0.0>",
    "rotate<0,0,0>",
    "translate <0.0,0.0,0.0>",
    "no_shadow",
    "}",
};

// The shaft ends 9.5 radii before the tip and the cone begins 10 radii before it, so the two
// overlap by half a radius and leave no gap. With the radius 0.05 that Arrows passes, the head is
// 0.5 long and 0.15 wide at its base radius.
const char* const kArrowMacro[] = {
    "#declare vscale = 1.0; // use this value to scale vib-arrows;",
    "// macro Vector(Start,Dist,Radius,Scale)!",
    "#macro Vector(pkts,pktd,pktr,vscal)",
    "union{",
    "cylinder{ pkts, pkts + vscal * pktd - ( vnormalize(vscal * pktd)*9.5*pktr), pktr }",
    "cone{ pkts + vscal * pktd - ( vnormalize(vscal * pktd)*10*pktr), 3.0*pktr, pkts + vscal * pktd, 0 }}// end of union",
    "#end // end of macro Vector",
};

// The texts of the scene use "_" where POV-Ray wants a comma, and "/" and "ll" in the element
// names and the atom comments: the line adjustments turn them into the real characters, after a
// decimal comma of the number formatting (when the locale writes one) has become a point.
void Replace(std::string& s, char from, char to) { std::replace(s.begin(), s.end(), from, to); }

void AdjustA(std::string& s)
{
    if (need_output_coma_replace) Replace(s, ',', '.');
}

void AdjustAB(std::string& s)
{
    // The decimal commas must go first. "0,50_1,00" becomes "0.50_1.00" and then "0.50,1.00"; in
    // the other order the new separators would be turned into points as well.
    AdjustA(s);
    Replace(s, '_', ',');
}

void AdjustABC(std::string& s)
{
    // Each step makes a character that an earlier step would have replaced, so the order is fixed:
    // "_" must be gone before "/" becomes "_", and "/" before "ll" becomes "//". "Atom/C" ends as
    // "Atom_C" and "ll #5" as "// #5". Texts sent through here must not hold "ll" or "/" for
    // another purpose.
    AdjustAB(s);
    Replace(s, '/', '_');
    for (size_t at = s.find("ll"); at != std::string::npos; at = s.find("ll", at + 2)) s.replace(at, 2, "//");
}

// The radius of an element under a drawing style.
double StyleRadius(double r, int style)
{
    // An element radius of 1.2 gives 0.12 for lines, 0.6 for ball and stick and 0.96 for the
    // modified form; a style not listed keeps the full radius. The negative value for hidden is a
    // mark that Atoms drops with its test for r <= 0.
    switch (style) {
    case DISPLAY_LINES: return r * 0.1;
    case DISPLAY_BALL_STICK: return r * 0.5;
    case DISPLAY_MOD_BALL_STICK: return r * 0.8;
    case DISPLAY_HIDDEN: return -1.0;
    default: return r;
    }
}

std::string PovSceneUtf8(const wxString& s) { return std::string(s.utf8_str()); }

struct PovScenePoint {
    double x = 0, y = 0, z = 0;
};

// POV-Ray refuses a cylinder whose two ends coincide, and the scene's numbers carry six decimals.
bool SameEnds(const PovScenePoint& a, const PovScenePoint& b)
{
    // The test is made on each axis by itself. The limit is ten units of the sixth decimal, so two
    // ends that pass it still differ once they are printed with %f.
    return std::fabs(a.x - b.x) < 1e-5 && std::fabs(a.y - b.y) < 1e-5 && std::fabs(a.z - b.z) < 1e-5;
}

// Writes one scene: construct it, call Write once and drop it, since out_ and elementTextures_ are
// filled and never reset. It keeps a reference to the exporter and bare pointers to the document
// and the record, which must outlive it.
class SceneWriter {
public:
    SceneWriter(kxExportCore& ex, KorvixMolecule* doc, mol* record) : ex_(ex), doc_(doc), m_(record)
    {
        // back_ is the inverse of the matrix built from the record's rotation, and Turn applies
        // it. It has to be filled before turnedCentre is computed below, as that already calls
        // Turn.
        float view[4][4];
        kx_build_rotmatrix(view, record->rotQuat);
        Matrix_Ops::invers_GLmatrix(back_, view);
        const double c[3] = {(record->extMin[0] + record->extMax[0]) / 2, (record->extMin[1] + record->extMax[1]) / 2,
                             (record->extMin[2] + record->extMax[2]) / 2};
        const double s[3] = {double(doc->shift[0]), double(doc->shift[1]), double(doc->shift[2])};
        const PovScenePoint turnedCentre = Turn(c[0], c[1], c[2]);
        // Added after Turn, this offset makes Corner turn a point about the centre of the record's
        // extent and then move it by the document's shift. If the centre turns to (0,1,0) and the
        // shift is zero, turned_ is (0,-1,0) and the centre lands on the origin. plain_ is added
        // before Turn instead, so the two cannot be exchanged.
        turned_ = {s[0] - turnedCentre.x, s[1] - turnedCentre.y, s[2] - turnedCentre.z};
        plain_ = {s[0] - c[0], s[1] - c[1], s[2] - c[2]};
        // curStep counts from 1, while the visibility tests of the atoms take a step counted from
        // 0.
        step_ = record->curStep - 1;
        const kxExportOptions& o = ex.options;
        // The scene borrows check boxes of the general export options. When both pbcBox entries
        // are checked, noCentral_ wins, because Elements and Atoms test it first.
        complex_ = kxExportOptions::Checked(o.pbcBox[1]);
        noCentral_ = kxExportOptions::Checked(o.pbcBox[0]);
        usePrefFiles_ = kxExportOptions::Checked(o.crystCoordBox);
    }

    void Write()
    {
        // About the length of an atom line and of a bond line each.
        const kxCore* core = ex_.frame;
        const size_t bonds = m_->curGStep && m_->curGStep->bonds ? m_->curGStep->bonds->GetCount() : 0;
        out_.Reserve(8192 + 96 * core->sortList.size() + 112 * bonds);
        out_ << kxFormatC("// Generated using Korvix %d.%d.%d\n\n", kPovSceneVersion[0], kPovSceneVersion[1], kPovSceneVersion[2]);
        // The order follows POV-Ray's rule that a name is declared before it is used: element and
        // bond textures come before the union, and the union before the tail that places it.
        // Elements also fills elementTextures_, which Atoms reads.
        Head();
        Elements();
        Textures();
        out_ << "#declare ALL = union{\n";
        Atoms();
        Bonds();
        CellEdges();
        IsoSurfaces();
        Triangles();
        Arrows();
        out_ << "}\n";
        Tail();
        out_.TakeInto(ex_.outText);
    }

private:
    kxExportCore& ex_;
    KorvixMolecule* doc_;
    mol* m_;
    // Turn uses the upper left 3x3 part, so a translation in the fourth row or column would have
    // no effect.
    float back_[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    PovScenePoint turned_, plain_;
    int step_ = 0;
    bool complex_ = false, noCentral_ = false, usePrefFiles_ = false;
    std::vector<std::pair<int, std::string>> elementTextures_;
    kxTextOut out_;

    PovScenePoint Turn(double x, double y, double z) const
    {
        PovScenePoint r;
        double* o[3] = {&r.x, &r.y, &r.z};
        for (int i = 0; i < 3; ++i)
            *o[i] = double(back_[i][0]) * x + double(back_[i][1]) * y + double(back_[i][2]) * z;
        return r;
    }
    // A face corner: turned, then moved by the turned offset.
    PovScenePoint Corner(double x, double y, double z) const
    {
        const PovScenePoint r = Turn(x, y, z);
        return {r.x + turned_.x, r.y + turned_.y, r.z + turned_.z};
    }

    // May be null. The lookups below then fall back to an empty symbol, a middle grey and a radius
    // of 1, and the background and surface colours have fallbacks of their own.
    PrefsData* Prefs() const { return ex_.prefs; }
    // Two preference sets are in play: the exporter's set gives symbols, colours and radii of the
    // elements, the document's own set (ViewSet) gives the background and surface colours.
    unsigned Set() const { return unsigned(ex_.prefSet); }
    unsigned ViewSet() const { return unsigned(doc_->prefsIndex); }
    // Element symbols by number, looked up once each.
    mutable std::unordered_map<int, std::string> symbols_;
    // The reference points into the map and stays valid when later symbols are added, because an
    // unordered_map does not move its elements when it grows.
    const std::string& Symbol(int type) const
    {
        auto it = symbols_.find(type);
        if (it == symbols_.end())
            it = symbols_.emplace(type, Prefs() ? PovSceneUtf8(Prefs()->Get_AtomSymbol(type, Set())) : std::string()).first;
        return it->second;
    }
    rgbcolor Colour(int type) const { return Prefs() ? Prefs()->Get_AtomColor(type, Set()) : rgbcolor{0.5, 0.5, 0.5}; }
    double Radius(int type) const { return Prefs() ? Prefs()->Get_AtomRadius(type, Set()) : 1.0; }

    // Takes its text by value, so the adjustment works on a copy. AdjustABC is for lines with
    // element names or atom comments, AdjustAB for lines that write "_" for a comma, and AdjustA
    // for lines with neither.
    void Line(std::string s, void (*adjust)(std::string&))
    {
        adjust(s);
        out_ << s;
    }

    void Fixed(const char* const* lines, size_t n)
    {
        for (size_t i = 0; i < n; ++i) out_ << lines[i] << "\n";
    }

    // The preference file's lines when it is to be used and has any.
    bool FromPrefs(bool head)
    {
        // The custom lines are taken from preference set 0, whatever set the exporter uses, and
        // are written as they stand. False means that nothing was written and the caller must
        // write the built-in lines.
        if (!usePrefFiles_ || !Prefs()) return false;
        const preference* set0 = Prefs()->Return_Prefs(0);
        const wxArrayString& lines = head ? set0->povray_head : set0->povray_tail;
        if (lines.empty()) return false;
        for (const wxString& l : lines) out_ << PovSceneUtf8(l) << "\n";
        return true;
    }

    void Head()
    {
        // A head from the preferences replaces the background line as well, so such a head has to
        // bring its own background.
        if (FromPrefs(true)) return;
        Fixed(kHead, std::size(kHead));
        const rgbcolor b = Prefs() ? Prefs()->Get_BackColor(ViewSet()) : rgbcolor{0, 0, 0};
        Line(kxFormatC("background { color rgb < %.2f _ %.2f _ %.2f > }\n", b.r, b.g, b.b), AdjustAB);
    }

    void Tail()
    {
        if (!FromPrefs(false)) Fixed(kTail, std::size(kTail));
    }

    void Elements()
    {
        // An element is prepared in one of three ways. With noCentral_ nothing is written and the
        // texture text is kept for the atom lines; with complex_ a named texture is declared;
        // otherwise a whole sphere is declared, which the atom lines then just move into place.
        for (int t : doc_->azTypes) {
            const rgbcolor c = Colour(t);
            if (noCentral_) {
                std::string tex = kxFormatC(" texture {Shiny pigment {color red %f green %f blue %f}}", c.r, c.g, c.b);
                AdjustA(tex);
                elementTextures_.emplace_back(t, std::move(tex));
            } else if (complex_) {
                Line("#declare Atom/" + Symbol(t) +
                         kxFormatC(" = texture {Shiny pigment {color red %f green %f blue %f}}\n", c.r, c.g, c.b),
                     AdjustABC);
            } else {
                // The radius becomes part of the declaration here, taken from the record's drawing
                // style, since an object line of Atoms carries a position and no radius.
                const double r = StyleRadius(Radius(t), m_->displayStyle);
                Line("#declare Atom/" + Symbol(t) +
                         kxFormatC(" = union {sphere {<0.000 _ 0.000 _ 0.000>_ %f texture {Shiny pigment {color red "
                                   "%f green %f blue %f}}}}\n",
                                   r, c.r, c.g, c.b),
                     AdjustABC);
            }
        }
    }

    void Texture(const char* name, double r, double g, double b)
    {
        Line(kxFormatC("#declare %s = texture {Shiny pigment {color red %f green %f blue %f}}\n", name, r, g, b),
             AdjustA);
    }
    void SurfaceTexture(const std::string& name, double r, double g, double b)
    {
        Line(kxFormatC("#declare %s = texture {Shiny pigment {color red %.2f green %.2f blue %.2f transmit 0.2}}\n",
                       name.c_str(), r, g, b),
             AdjustA);
    }

    void Textures()
    {
        // These three names are referred to by Cylinder, Arrows and CellEdges; a name changed here
        // must be changed there too.
        Texture("Bond", m_->bondColor[0], m_->bondColor[1], m_->bondColor[2]);
        Texture("VBond", 1.0, 0.0, 0.0);
        Texture("GBond", m_->gitterColor[0], m_->gitterColor[1], m_->gitterColor[2]);
        if (m_->surfData)
            for (size_t k = 0; k < m_->surfData->PageCount(); ++k) {
                // The page number is part of the texture name. IsoSurfaces counts the same pages
                // in the same way and builds the same "IsoS" name, so neither loop may skip a
                // number without the other.
                const kxGridPage* page = m_->surfData->Page(k);
                SurfaceTexture("IsoS" + std::to_string(k), page->posColor[0], page->posColor[1], page->posColor[2]);
                SurfaceTexture("IsoNegS" + std::to_string(k), page->negColor[0], page->negColor[1],
                               page->negColor[2]);
            }
        // Tests the same three lists that Triangles walks. A face without a colour of its own
        // names IsoT, and POV-Ray stops at an undeclared name, so a new source of faces has to be
        // added in both places.
        const bool faces = (doc_->triangles && doc_->triangles->GetCount() > 0) ||
                           (m_->spezialTriangles && m_->spezialTriangles->GetCount() > 0) ||
                           (doc_->cubePlanes && doc_->cubePlanes->GetCount() > 0);
        if (faces) {
            const rgbcolor pos = Prefs() ? Prefs()->Get_SurfaceColor(ViewSet()) : rgbcolor{1, 0, 0};
            const rgbcolor neg = Prefs() ? Prefs()->Get_NegSurfaceColor(ViewSet()) : rgbcolor{0, 1, 0};
            SurfaceTexture("IsoT", pos.r, pos.g, pos.b);
            SurfaceTexture("IsoNegT", neg.r, neg.g, neg.b);
        }
    }

    const std::string* ElementTexture(int type) const
    {
        for (const auto& [t, text] : elementTextures_)
            if (t == type) return &text;
        return nullptr;
    }

    void Atoms()
    {
        const kxCore* core = ex_.frame;
        // sortIndex gives the order and sortList the entries. The positions there are already
        // turned and centred, which is why they are written without Turn.
        for (int e : core->sortIndex) {
            const _sortdef& entry = core->sortList[size_t(e)];
            kvo_atom* a = entry.atom;
            const veca& p = *entry.pos;
            const int t = a->GetType();
            if (t <= 0 || !a->GetBDShow(DSHOW_ATOM, step_)) continue;
            // A show value of 0 means the atom has no style of its own and follows the record.
            double r = StyleRadius(Radius(t), a->GetShow() != 0 ? a->GetShow() : m_->displayStyle);
            // The atom's own radius acts as a factor, with -1 standing for none. An element radius
            // of 1.2 in ball and stick gives 0.6, and a factor of 2 makes it 1.2; a factor of 0
            // leaves nothing to draw, and the next test skips the atom.
            if (a->GetRadius(-1) > -1) r *= a->GetRadius(-1);
            if (r <= 0) continue;
            std::string line;
            // A colour set on the atom itself comes before the three element modes, and its sphere
            // is written out in full because no declared texture matches it.
            if (const rgbcolor* c = a->GetColor()) {
                line = kxFormatC("sphere { <%f _ %f _ %f>_%f texture { Shiny pigment {color red %f green %f blue %f}}}\n",
                                 p.x, p.y, p.z, r, c->r, c->g, c->b);
            } else if (noCentral_) {
                const std::string head = kxFormatC("sphere { <%f _ %f _ %f>_%f ", p.x, p.y, p.z, r);
                if (const std::string* tex = ElementTexture(t))
                    line = head + *tex + " }\n";
                else
                    line = head + "texture { Atom/" + Symbol(t) + " } } \n";
            } else if (complex_) {
                // The "ll" becomes "//", which makes the atom number a comment up to the end of
                // the line. Nothing that POV-Ray must read may follow it on that line.
                line = kxFormatC("sphere { <%f _ %f _ %f>_%f texture { Atom/", p.x, p.y, p.z, r) + Symbol(t) +
                       kxFormatC(" } } ll #%d\n", a->GetNum());
            } else {
                line = "object { Atom/" + Symbol(t) +
                       kxFormatC(" translate <%f _ %f _ %f>} ll #%d \n", p.x, p.y, p.z, a->GetNum());
            }
            Line(std::move(line), AdjustABC);
        }
    }

    double BondRadius(const kvo_bond& b, const kvo_atom& ai, const kvo_atom& aj) const
    {
        // If neither end has a style of its own, the record's style counts; otherwise it is the
        // larger of the two style numbers, so an end with 0 gives way to the other.
        const int style =
            ai.GetShow() == 0 && aj.GetShow() == 0 ? m_->displayStyle : std::max(ai.GetShow(), aj.GetShow());
        double r = 0.1;
        switch (style) {
        case DISPLAY_HIDDEN:
        case DISPLAY_LINES: r = 0.03; break;
        case DISPLAY_SPACEFILL: r = 0.2; break;
        default: break;
        }
        // The factors multiply. A bond in the lines style starts at 0.03, the line form brings it
        // to 0.0045, and a scale of 2 to 0.009, before the record's bondScale. A bond scale of
        // 0.001 or less counts as not set.
        if (b.GetForm() & BONDFORM_LINE) r *= 0.15;
        if (b.GetRadScale() > 0.001) r *= b.GetRadScale();
        return r * m_->bondScale;
    }

    void Cylinder(const PovScenePoint& a, const PovScenePoint& b, double r, const rgbcolor* own)
    {
        if (SameEnds(a, b)) return;
        std::string line = kxFormatC("cylinder { <%f _ %f _ %f>_ <%f _ %f _ %f> %f texture { ", a.x, a.y, a.z, b.x, b.y,
                                     b.z, r);
        if (own)
            line += kxFormatC("Shiny pigment {color red %f green %f blue %f} } } \n", own->r, own->g, own->b);
        else
            line += "Bond } } \n";
        Line(std::move(line), AdjustAB);
    }

    // The first entry of each atom number among the atoms of the exported record: a bond's ends
    // are looked up there, not among the atoms of the document's other records.
    std::unordered_map<int, const veca*> RecordEntries() const
    {
        const kxCore* core = ex_.frame;
        std::unordered_map<const kvo_atom*, size_t> entryOf;
        entryOf.reserve(core->sortList.size());
        // emplace keeps the first entry when an atom stands in the list more than once.
        for (size_t e = 0; e < core->sortList.size(); ++e) entryOf.emplace(core->sortList[e].atom, e);
        std::unordered_map<int, size_t> byNumber;
        if (m_->atoms)
            for (const kvo_atom* a : *m_->atoms) {
                const auto it = entryOf.find(a);
                if (it == entryOf.end()) continue;
                // Several atoms may share a number; the one earliest in the sort list is kept.
                // With number 7 at entries 12 and 4, entry 4 gives the position. The pointers
                // returned lead to the positions the sort list refers to, so the map is good until
                // the list is built anew.
                auto [slot, added] = byNumber.emplace(a->GetNum(), it->second);
                if (!added && it->second < slot->second) slot->second = it->second;
            }
        std::unordered_map<int, const veca*> positions;
        positions.reserve(byNumber.size());
        for (const auto& [number, e] : byNumber) positions.emplace(number, core->sortList[e].pos);
        return positions;
    }

    void Bonds()
    {
        if (m_->noBonds || !m_->curGStep || !m_->curGStep->bonds || m_->curGStep->bonds->GetCount() == 0) return;
        const std::unordered_map<int, const veca*> ends = RecordEntries();
        for (const kvo_bond* b : *m_->curGStep->bonds) {
            if (!b) continue;
            const kvo_atom* ai = b->GetAtomi(false);
            const kvo_atom* aj = b->GetAtomj(false);
            if (!ai || !aj || !ai->GetBDShow(DSHOW_ATOM, step_) || !aj->GetBDShow(DSHOW_ATOM, step_) ||
                b->GetType() <= 0)
                continue;
            const double r = BondRadius(*b, *ai, *aj);
            if (r <= 0) continue;
            // The ends are taken from the sort list and not from the atoms' own positions, because
            // the list holds them turned and centred like the spheres. A bond with an end that is
            // not in the list is left out.
            const auto fi = ends.find(ai->GetNum());
            const auto fj = ends.find(aj->GetNum());
            if (fi == ends.end() || fj == ends.end()) continue;
            const PovScenePoint pi{fi->second->x, fi->second->y, fi->second->z};
            const PovScenePoint pj{fj->second->x, fj->second->y, fj->second->z};
            const PovScenePoint d{pj.x - pi.x, pj.y - pi.y, pj.z - pi.z};
            const double L = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // This branch comes before the test of the bond type, so a coloured bond is drawn in
            // one piece even when its type is 100 or more.
            if (m_->coloredBonds) {
                if (SameEnds(pi, pj)) continue;
                const rgbcolor ci = Colour(ai->GetType()), cj = Colour(aj->GetType());
                // The gradient runs from 0 to 1 over a unit length along the bond. Scaling by L
                // stretches it to the bond, and the translation puts its zero at the first atom:
                // on a bond of 1.5 the colour starts as ci and reaches cj at 1.5.
                std::string line = kxFormatC(
                    "cylinder { <%f _ %f _ %f>_ <%f _ %f _ %f> %f texture {Shiny pigment {gradient <%.2f_ %.2f_ "
                    "%.2f> color_map {[0.0 color <%.2f_%.2f_%.2f>][1 color <%.2f_%.2f_%.2f>] } scale %.2f translate "
                    "<%.2f_%.2f_%.2f>} finish {ambient 0.1 diffuse 0.9 phong 1.0} } } \n",
                    pi.x, pi.y, pi.z, pj.x, pj.y, pj.z, r, d.x, d.y, d.z, ci.r, ci.g, ci.b, cj.r, cj.g, cj.b, L, pi.x,
                    pi.y, pi.z);
                // Adjusted here and not through Line, because the text must be repaired between
                // the adjustment and the output: AdjustAB has also turned color_map into
                // "color,map".
                AdjustAB(line);
                // The keyword keeps its underscore.
                for (size_t at = line.find("color,map"); at != std::string::npos; at = line.find("color,map", at))
                    line[at + 5] = '_';
                out_ << line;
            } else if (b->GetType() >= 100) {
                // Pieces 0.2 long every 0.4 along the bond; the last one ends at pj at the latest.
                double u = 0;
                bool more = true;
                auto at = [&](double f) { return PovScenePoint{pi.x + f * d.x, pi.y + f * d.y, pi.z + f * d.z}; };
                auto fraction = [&](double length) {
                    double f = length / L;
                    if (f > 1) {
                        f = 1;
                        more = false;
                    }
                    return f;
                };
                // For L = 1.3 the pieces are 0 to 0.2, 0.4 to 0.6, 0.8 to 1.0 and 1.2 to 1.3: the
                // last end, 1.4, is cut to the bond's end and clears more. When L is 0 the loop is
                // not entered, so fraction never divides by zero.
                while (u < L && more) {
                    const PovScenePoint start = at(fraction(u));
                    u += 0.2;
                    const PovScenePoint end = at(fraction(u));
                    u += 0.2;
                    Cylinder(start, end, r, b->GetColor());
                }
            } else {
                Cylinder(pi, pj, r, b->GetColor());
            }
        }
    }

    void CellEdges()
    {
        if (!m_->showCell) return;
        // Brings gitterBonds up to date before they are read below; without a helper, the edges
        // already in the record are drawn.
        if (ex_.helper) ex_.helper->Calc_GitBonds(m_);
        if (!m_->gitterBonds) return;
        for (const kvo_bond* b : *m_->gitterBonds) {
            if (!b || b->GetType() < -99 || !b->GetAtomi() || !b->GetAtomj()) continue;
            const veca* a = b->GetAtomi()->GetPosRef(0);
            const veca* c = b->GetAtomj()->GetPosRef(0);
            // The edge ends are not in the sort list, so they are centred and turned here, with
            // the plain offset added before the turn.
            const PovScenePoint pa = Turn(a->x + plain_.x, a->y + plain_.y, a->z + plain_.z);
            const PovScenePoint pc = Turn(c->x + plain_.x, c->y + plain_.y, c->z + plain_.z);
            if (SameEnds(pa, pc)) continue;
            Line(kxFormatC("cylinder { <%f _ %f _ %f>_ <%f _ %f _ %f> %f texture { GBond } } \n", pa.x, pa.y, pa.z,
                           pc.x, pc.y, pc.z, 0.03),
                 AdjustAB);
        }
    }

    void Triangle(const PovScenePoint& a, const PovScenePoint& b, const PovScenePoint& c, const rgbcolor* own, const std::string& name)
    {
        // Corners carry two decimals, unlike the six of atoms and bonds, which keeps the many
        // surface lines short. A face's own colour gets the same transmit value as the declared
        // surface textures, so both kinds look equally transparent.
        std::string line = kxFormatC("triangle {<%.2f_%.2f_%.2f>_<%.2f_%.2f_%.2f>_<%.2f_%.2f_%.2f> texture {", a.x, a.y,
                                     a.z, b.x, b.y, b.z, c.x, c.y, c.z);
        if (own)
            line += kxFormatC("Shiny pigment {color red %.2f green %.2f blue %.2f transmit 0.2}} }\n", own->r, own->g,
                              own->b);
        else
            line += name + "}}\n";
        Line(std::move(line), AdjustAB);
    }

    void IsoSurfaces()
    {
        if (!m_->surfData) return;
        for (size_t k = 0; k < m_->surfData->PageCount(); ++k) {
            const kxGridPage* page = m_->surfData->Page(k);
            if (!page->showIso) continue;
            const std::string name = "IsoS" + std::to_string(k);
            for (const auto& piece : page->surfaces) {
                if (!piece) continue;
                const CIsoSurface& s = *piece;
                // A vertex takes four numbers, x, y, z and a mark that is tested below, and a
                // triangle takes three indices.
                const size_t vertices = s.m_vertex.size() / 4;
                // The smaller of the stated count and what the index array can hold, so that the
                // loop cannot read past the array.
                const size_t triangles = std::min<size_t>(s.m_triangleCount, s.m_triangleIndex.size() / 3);
                for (size_t t = 0; t < triangles; ++t) {
                    const unsigned* v = &s.m_triangleIndex[3 * t];
                    if (v[0] >= vertices || v[1] >= vertices || v[2] >= vertices) continue;
                    const double* x[3] = {&s.m_vertex[4 * size_t(v[0])], &s.m_vertex[4 * size_t(v[1])],
                                          &s.m_vertex[4 * size_t(v[2])]};
                    // A triangle is kept when at least one corner has a mark of exactly 1.0: marks
                    // 0, 0, 1 are drawn, 0, 0, 0 are not.
                    if (x[0][3] != 1.0 && x[1][3] != 1.0 && x[2][3] != 1.0) continue;
                    // The mesh lies at the grid's origin, where the view draws it.
                    PovScenePoint c[3];
                    for (int i = 0; i < 3; ++i)
                        c[i] = Corner(x[i][0] + s.m_gridOrigin[0], x[i][1] + s.m_gridOrigin[1],
                                      x[i][2] + s.m_gridOrigin[2]);
                    // Triangle prints two decimals, so corners at 1.231 and 1.234 would both read
                    // 1.23. Triangles with two corners this close on all three axes are dropped,
                    // as they could shrink to a line in the text.
                    auto close = [](const PovScenePoint& a, const PovScenePoint& b) {
                        return std::fabs(a.x - b.x) < 0.009 && std::fabs(a.y - b.y) < 0.009 &&
                               std::fabs(a.z - b.z) < 0.009;
                    };
                    if (close(c[0], c[1]) || close(c[0], c[2]) || close(c[2], c[1])) continue;
                    Triangle(c[0], c[1], c[2], s.m_color.get(), name);
                }
            }
        }
    }

    // A template because triangles and cube planes are different types that both offer Get_Verts,
    // of which the first three floats are read.
    template <class Face>
    PovScenePoint FaceCorner(Face* f, int i) const
    {
        const float* v = f->Get_Verts(i);
        return Corner(double(v[0]), double(v[1]), double(v[2]));
    }

    void Triangles()
    {
        for (trianglesL* list : {doc_->triangles.get(), m_->spezialTriangles.get()}) {
            if (!list) continue;
            for (kvo_triangles* t : *list)
                if (t) Triangle(FaceCorner(t, 0), FaceCorner(t, 1), FaceCorner(t, 2), t->Get_Color(), "IsoT");
        }
        if (!doc_->cubePlanes) return;
        for (kvo_cubeplanes* q : *doc_->cubePlanes) {
            if (!q) continue;
            const PovScenePoint A = FaceCorner(q, 0), B = FaceCorner(q, 1), C = FaceCorner(q, 2), D = FaceCorner(q, 3);
            // The four-cornered face is split along the diagonal from A to C, which covers it as
            // long as corners 0 to 3 go round its outline in order.
            Triangle(A, B, C, q->Get_Color(), "IsoT");
            Triangle(A, C, D, q->Get_Color(), "IsoT");
        }
    }

    void Arrows()
    {
        if (!m_->showVibArrows) return;
        // The macro is written inside the open union, ahead of the first arrow that calls it. It
        // goes through Fixed because its commas are real ones.
        Fixed(kArrowMacro, std::size(kArrowMacro));
        const kxCore* core = ex_.frame;
        for (int e : core->sortIndex) {
            const _sortdef& entry = core->sortList[size_t(e)];
            const kvo_atom* a = entry.atom;
            if (a->GetVArrowSize() == 0) continue;
            const veca& p = *entry.pos;
            for (auto it = a->GetVArrowIterStart(); it != a->GetVArrowIterEnd(); ++it) {
                const kvo_bond* arrow = *it;
                if (!arrow) continue;
                // The arrow is a displacement, so it is turned without either offset; its start is
                // the atom's position, already turned in the sort list.
                const PovScenePoint v = Turn(arrow->GetDX(), arrow->GetDY(), arrow->GetDZ());
                // POV-Ray cannot point an arrow of no length.
                if (SameEnds(v, PovScenePoint{})) continue;
                Line(kxFormatC("object { Vector ( <%f _ %f _ %f>_ <%f _ %f _ %f> _ %f _ vscale ) texture { VBond } } \n",
                               p.x, p.y, p.z, v.x, v.y, v.z, 0.05),
                     AdjustAB);
            }
        }
    }
};

}  // namespace

void kxExportCore::Make_PovScene()
{
    // Without a document or a record, outText keeps what it held before.
    if (!molecule || !mol) return;
    // What Prepare_Export does, less its own sorted list, which the scene's list replaces at once:
    // shown atoms and the cell's points, turned and centred, in list order.
    kxSort_Atoms(frame, molecule, true, false, true, false, true);
    // Refreshes the document's element list, which Elements walks, so it has to run before the
    // writer.
    if (frame) frame->Get_AzTypes(molecule);
    outText.clear();
    SceneWriter(*this, molecule, mol).Write();
}

bool kxPovPaths::AllSet() const
{
    // Tests for empty texts and nothing more. The "." that kxReadPovPaths gives without
    // preferences counts as set here, while kxPovPreview refuses it.
    return !viewer.empty() && !povray.empty() && !include.empty() && !height.empty() && !width.empty();
}

kxPovPaths kxReadPovPaths(const PrefsData* prefs, int set)
{
    kxPovPaths p;
    if (!prefs) return {".", ".", ".", ".", "."};
    // A negative set is raised to 0 before the conversion, as -1 would turn into a huge unsigned
    // index.
    const unsigned n = unsigned(std::max(set, 0));
    p.viewer = prefs->Get_Path(PATH_PPM_VIEWER, n);
    p.povray = prefs->Get_Path(PATH_POVRAY, n);
    p.include = prefs->Get_Path(PATH_POVRAY_INC, n);
    p.height = prefs->Get_Path(PATH_POVRAY_HEIGHT, n);
    p.width = prefs->Get_Path(PATH_POVRAY_WIDTH, n);
    return p;
}

namespace {

std::string PovSceneLocal(const wxString& s) { return std::string(s.fn_str()); }

// A picture size: digits only, above 0, small enough to be one.
bool PositiveSize(const wxString& text)
{
    // The digit test comes before ToLong, which would also accept a sign. "640" passes, "+5" and
    // "12a" fail on a character, "000" fails on its value, and six digits limit the size to
    // 999999.
    if (text.empty() || text.length() > 6) return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9') return false;
    long v = 0;
    return text.ToLong(&v) && v > 0;
}

wxString InFolder(const wxString& folder, const char* name)
{
    // An empty folder gives the bare name; joined with "/" it would point to the root folder.
    return folder.empty() ? wxString(name) : folder + "/" + name;
}

}  // namespace

bool kxPovPreview(const kxPovPaths& paths, const wxString& text, const wxString& folder)
{
    // These three can be checked alike, since "." and an empty text both mean not set. The sizes
    // have a stricter test of their own below, and all of it happens before any file is touched.
    const std::pair<const char*, const wxString*> programs[] = {
        {"povray_path", &paths.povray}, {"povray_inc", &paths.include}, {"ppm_viewer", &paths.viewer}};
    for (const auto& [key, value] : programs)
        if (*value == "." || value->empty()) {
            kxGetUi().Message(wxString("The POV-Ray preview needs the path \"") + key +
                              "\" in the preferences; it is not set.");
            return false;
        }
    if (!PositiveSize(paths.height) || !PositiveSize(paths.width)) {
        kxGetUi().Message("The POV-Ray preview needs a picture height (povray_h) and width (povray_w) of a whole "
                          "number of pixels above 0; the preferences hold \"" +
                          paths.height + "\" and \"" + paths.width + "\".");
        return false;
    }
    // The blanks keep every line as long as it was.
    wxString scene = text;
    scene.Replace("'", " ");
    // UTF-8 keeps every character the person typed; the scene's own text is plain ASCII.
    const wxScopedCharBuffer bytes = scene.utf8_str();
    const wxString scenePath = InFolder(folder, kxPovSceneFile);
    const wxString picturePath = InFolder(folder, kxPovPictureFile);
    wxString failure;
    if (!kxWriteTextFile(scenePath, std::string(bytes.data(), bytes.length()), &failure)) {
        kxGetUi().WriteFailed(failure);
        return false;
    }
    // An old picture must not pass for the new one.
    std::remove(PovSceneLocal(picturePath).c_str());
    // Holds POV-Ray's output for the failure report and has to live until the last lines are read
    // from it. If it could not be made, the run goes ahead and the report has no lines.
    kxPrivateFolder logs("korvix-povray");
    kxRunRequest run;
    // The scene and the picture are given by bare name, which works because the working folder is
    // set to the same folder below. The arguments form a list, so a blank in a path does not split
    // it. -D keeps POV-Ray from opening a window of its own.
    run.argv = {PovSceneLocal(paths.povray),
                std::string("+I") + kxPovSceneFile,
                std::string("+O") + kxPovPictureFile,
                "+L" + PovSceneLocal(paths.include),
                "+WL9",
                "-D",
                "+GW",
                "+H" + PovSceneLocal(paths.height),
                "+W" + PovSceneLocal(paths.width),
                "+FN"};
    run.workDir = PovSceneLocal(folder);
    if (logs.Valid()) {
        run.stdoutPath = logs.File("output.txt");
        run.stderrPath = logs.File("messages.txt");
    }
    const kxRunResult result = kxRunProgram(run);
    // A good exit status is not enough: the picture must exist too, and as the old one was removed
    // before the run, a file found here comes from this run.
    if (!result.Succeeded() || !wxFileName::FileExists(picturePath)) {
        wxString why;
        // The tests go from the earliest failure to the latest: not started, ended by a signal,
        // ended with a status. What remains is a run that ended well and left no picture.
        if (!result.started)
            why = "it could not be started (" + wxString::FromUTF8(result.error.c_str()) + ")";
        else if (!result.exited)
            why = wxString::Format("it was ended by signal %d", result.signal);
        else if (result.exitStatus != 0)
            why = wxString::Format("it ended with status %d", result.exitStatus);
        else
            why = "it wrote no picture";
        wxArrayString lines;
        if (logs.Valid()) {
            std::vector<std::string> last = kxLastLines(logs.File("messages.txt"), 20);
            // The ordinary output is a second choice, read when the message stream left nothing.
            if (last.empty()) last = kxLastLines(logs.File("output.txt"), 20);
            for (const std::string& l : last) lines.Add(wxString::FromUTF8(l.c_str()));
        }
        kxGetUi().LastLines("POV-Ray", "POV-Ray did not render \"" + scenePath + "\": " + why + ".", lines);
        return false;
    }
    kxRunRequest view;
    // The viewer also gets the bare name and therefore needs the same working folder. True is
    // returned once it has started, with no check of what it does afterwards.
    view.argv = {PovSceneLocal(paths.viewer), kxPovPictureFile};
    view.workDir = run.workDir;
    const kxRunResult shown = kxStartProgram(view);
    if (!shown.started) {
        kxGetUi().Message("Could not start the viewer \"" + paths.viewer + "\" (" +
                          wxString::FromUTF8(shown.error.c_str()) + ").");
        return false;
    }
    return true;
}

// The number after each row is the offset of its first byte; nine rows of 16 make 144 bytes. The
// array's length comes from kxCinema4DSize, so the table and that constant have to change
// together.
const unsigned char kxCinema4DHeader[kxCinema4DSize] = {
    0x46, 0x4F, 0x52, 0x4D, 0x8C, 0x00, 0x00, 0x00, 0x4D, 0x43, 0x34, 0x44, 0x50, 0x4C, 0x54, 0x46,  //   0
    0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x4F, 0x42, 0x4A, 0x35, 0x3C, 0x00, 0x00, 0x00,  //  16
    0x28, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //  32
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //  48
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x46, 0x65, 0x04, 0x04, 0x00, 0x00, 0x1B,  //  64
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55, 0x4D, 0x47, 0x34, 0x34, 0x00, 0x00, 0x00,  //  80
    0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,  //  96
    0x90, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00,  // 112
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90, 0x01, 0x00, 0x00,  // 128
};

bool kxWriteCinema4D(const wxString& path, wxString* failure)
{
    // The length is passed along because the table holds zero bytes: built as a C string, the text
    // would end after the first five.
    return kxWriteTextFile(path, std::string(reinterpret_cast<const char*>(kxCinema4DHeader), kxCinema4DSize), failure);
}

bool kxExportCore::Do_Cinema4DOut()
{
    if (!molecule) return false;
    Prepare_Export();
    // A bare file name is made absolute against the current working folder, so the message can
    // name the full path.
    const wxString path = wxFileName("kern.c4d").GetAbsolutePath();
    wxString failure;
    if (kxWriteCinema4D(path, &failure)) {
        // The file goes into the working folder under a fixed name: the person is told where.
        kxGetUi().Message("The Cinema4D file was written to \"" + path + "\".");
        return true;
    }
    kxGetUi().WriteFailed(failure);
    return false;
}
