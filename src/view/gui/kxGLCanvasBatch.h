// One batch of opaque spheres and single cylinders, drawn as small shaded point sprites straight
// from the gathered array (on software GL without those that others hide), or else as the unit
// sphere and cylinder of the detail level, placed a chunk at a time.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "view/HiddenSprites.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Where a stick of a bond sits: moved `across` radii sideways, along the bond's own y axis
// when `alongY`, else its x axis (the sticks of a double or triple bond), and covering the
// part [from, from + part] of the bond's length (a dash); drawn without face culling unless
// `cull`.
struct kxStickPlace {
    double across = 0.0;
    bool alongY = false;
    double from = 0.0;
    double part = 1.0;
    bool cull = true;
};

class kxBatch {
public:
    // Starts gathering for a frame at a level of detail, with room for `spheres` spheres.
    void Begin(int lod, size_t spheres = 0);
    void AddSphere(double x, double y, double z, double r, const float rgba[4]);
    // A cylinder of the given radius and length from (x, y, z), oriented like a bond of direction
    // (dx, dy, dz) with polar angle alpha and azimuth beta (degrees), placed as `place` says.
    void AddCylinder(double x, double y, double z, double dx, double dy, double dz, double alpha, double beta,
                     double radius, double length, const float rgba[4], const kxStickPlace& place = kxStickPlace());
    // Draws what was gathered.
    void Flush();
    void Invalidate();
    // Largest screen diameter, in pixels, of a sphere drawn as a lit disc instead of a mesh.
    static constexpr double kMaxSpriteDiameter = 64.0;
    // Scenes of this many spheres or more, drawn by software GL, leave out the sprites that no
    // pixel would show.
    static constexpr size_t kHiddenRuleFrom = 4096;
    // Turns that off and on (pictures with and without it are compared in tests).
    void LeaveOutHiddenSprites(bool on) { hiddenRule_ = on; }
    // How many sprites the last picture left out.
    size_t LeftOut() const { return leftOut_; }

private:
    // Draws the gathered spheres as shaded point sprites when the polygons are filled and every
    // sphere is small on screen; false when meshes must draw them.
    bool DrawSprites();
    bool SpritesFit() const;
    // Takes out of the gathered spheres those that no pixel would show, when the rule applies.
    void LeaveOutHidden();
    GLuint SpriteProgram();
    GLuint program_ = 0;
    bool programFailed_ = false;
    bool hiddenRule_ = true;
    size_t leftOut_ = 0;
    std::vector<float> spheres_;
    std::vector<float> cylinders_, openCylinders_;  // drawn with and without face culling
    uint64_t hiddenKey_ = 0;
    bool hiddenValid_ = false;
    kxHiddenSpriteWork hiddenWork_;
    int lod_ = 0;
    // The unit shape of the detail level (sphere or closed cylinder) and the triangles of a chunk
    // of such shapes, made once per level.
    struct Shape {
        int lod = -1;
        std::vector<float> pos, nrm;
        std::vector<GLuint> tris;
        size_t perChunk = 1;
        std::vector<GLuint> chunkTris;
    };
    const Shape& UnitShape(bool sphere);
    // Sticks gathered before they are drawn, when the batch holds no spheres.
    static constexpr size_t kCylindersAtATime = 4096;
    // Vertices written and drawn at a time (about 0.2 MB).
    static constexpr size_t kChunkVertices = 8192;
    Shape sphereShape_, cylinderShape_;
};
