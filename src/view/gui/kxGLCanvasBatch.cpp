// Batched drawing of plain atom spheres and bond cylinders. A large scene is mostly opaque balls
// and single sticks; drawing each as its own call of the shared list costs a call per atom on
// software GL. The batch gathers them in model coordinates and draws them, a chunk of shapes a
// call, from the unit sphere and cylinder of the detail level, made once.
#include "view/gui/kxGLCanvasBatch.h"

#include "base/kxConstants.h"
#include "base/kxHugePages.h"
#include "view/HiddenSprites.h"
#include "view/ViewMath.h"

#include <algorithm>
#include <cstddef>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// A unit sphere with `slices` around z and `stacks` from pole to pole, as the quadric sphere is
// built: the grid points (normals equal positions) and the triangles between them.
void SphereMesh(int slices, int stacks, std::vector<float>& points, std::vector<GLuint>& triangles)
{
    for (int i = 0; i <= stacks; ++i)
        for (int j = 0; j <= slices; ++j) {
            const double rho = kxPi * i / stacks, theta = 2 * kxPi * j / slices;
            points.push_back(float(-std::sin(theta) * std::sin(rho)));
            points.push_back(float(std::cos(theta) * std::sin(rho)));
            points.push_back(float(std::cos(rho)));
        }
    auto at = [&](int i, int j) { return GLuint(i * (slices + 1) + j); };
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const GLuint a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // The first row meets the north pole in a, d; the last the south pole in b, c.
            if (i < stacks - 1) triangles.insert(triangles.end(), {a, b, c});
            if (i > 0) triangles.insert(triangles.end(), {a, c, d});
        }
}

// The closed unit cylinder along +z (radius 1, z from 0 to 1) with flat side normals: vertex
// positions and normals, and triangles counter-clockwise seen from outside (face culling keeps the
// outer side). Each side is a quad of its own four corners; each cap a fan around its centre.
void CylinderMesh(int sides, std::vector<float>& pos, std::vector<float>& nrm, std::vector<GLuint>& tris)
{
    auto add = [&](double x, double y, double z, double nx, double ny, double nz) {
        pos.insert(pos.end(), {float(x), float(y), float(z)});
        nrm.insert(nrm.end(), {float(nx), float(ny), float(nz)});
        return GLuint(pos.size() / 3 - 1);
    };
    for (int j = 0; j < sides; ++j) {
        const double t0 = 2 * kxPi * j / sides, t1 = 2 * kxPi * (j + 1) / sides, tm = (t0 + t1) / 2;
        const double x0 = std::sin(t0), y0 = std::cos(t0), x1 = std::sin(t1), y1 = std::cos(t1);
        const double nx = std::sin(tm), ny = std::cos(tm);
        const GLuint a = add(x0, y0, 0, nx, ny, 0), b = add(x1, y1, 0, nx, ny, 0), c = add(x1, y1, 1, nx, ny, 0),
                     d = add(x0, y0, 1, nx, ny, 0);
        tris.insert(tris.end(), {a, c, b, a, d, c});
    }
    for (int cap = 0; cap < 2; ++cap) {
        const double z = cap, nz = cap ? 1 : -1;
        const GLuint centre = add(0, 0, z, 0, 0, nz);
        const GLuint first = GLuint(pos.size() / 3);
        for (int j = 0; j < sides; ++j) {
            const double t = 2 * kxPi * j / sides;
            add(std::sin(t), std::cos(t), z, 0, 0, nz);
        }
        for (int j = 0; j < sides; ++j) {
            const GLuint p0 = first + GLuint(j), p1 = first + GLuint((j + 1) % sides);
            if (cap)
                tris.insert(tris.end(), {centre, p1, p0});
            else
                tris.insert(tris.end(), {centre, p0, p1});
        }
    }
}

uint64_t Hash(const void* data, size_t n, uint64_t seed)
{
    uint64_t h = 1469598103934665603ULL ^ seed;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ULL;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    return h ^ n;
}

uint64_t Hash(const std::vector<float>& data, uint64_t seed) { return Hash(data.data(), data.size() * sizeof(float), seed); }

// Rotation matrix (row-major 3 x 3) of the arrow orientation: the same turns the view applies
// before drawing a list along +z.
void OrientMatrix(double dx, double dy, double dz, double alpha, double beta, double R[9])
{
    auto rot = [](double deg, int axis, double M[9]) {
        const double a = deg * kxDegToRad, c = std::cos(a), s = std::sin(a);
        for (int i = 0; i < 9; ++i) M[i] = (i % 4 == 0) ? 1.0 : 0.0;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        M[3 * u + u] = c;
        M[3 * u + v] = -s;
        M[3 * v + u] = s;
        M[3 * v + v] = c;
    };
    auto mul = [](const double A[9], const double B[9], double C[9]) {
        double T[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) T[3 * i + j] = A[3 * i] * B[j] + A[3 * i + 1] * B[3 + j] + A[3 * i + 2] * B[6 + j];
        std::memcpy(C, T, sizeof T);
    };
    double A[9], B[9];
    for (int i = 0; i < 9; ++i) R[i] = (i % 4 == 0) ? 1.0 : 0.0;
    const double tol = 1e-8;
    const bool hasX = std::fabs(dx) > tol, hasY = std::fabs(dy) > tol;
    if (hasX && hasY) {
        rot(beta, 2, A);
        rot(alpha, 1, B);
        mul(A, B, R);
    } else if (hasX) {
        rot(dx < 0 ? -alpha : alpha, 1, R);
    } else if (hasY) {
        rot(dy > 0 ? -alpha : alpha, 0, R);
    } else if (dz < 0) {
        rot(180.0, 0, R);
    }
}

// A sphere drawn as a point sprite: the vertex stage sizes the point to the sphere's screen
// diameter, the fragment stage cuts the disc, puts the sphere's depth into each pixel and lights
// it as the fixed pipeline lights a sphere (light 1, colour material for ambient and diffuse).
const char* const kSpriteVertex = R"(#version 120
uniform float viewportHeight;
varying vec3 centre;
varying float eyeRadius;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    eyeRadius = gl_MultiTexCoord0.x * length(gl_ModelViewMatrix[0].xyz);
    centre = eye.xyz;
    gl_ClipVertex = eye;
    gl_Position = gl_ProjectionMatrix * eye;
    gl_PointSize = eyeRadius * gl_ProjectionMatrix[1][1] * viewportHeight / gl_Position.w + 1.0;
    gl_FrontColor = gl_Color;
}
)";

const char* const kSpriteFragment = R"(#version 120
varying vec3 centre;
varying float eyeRadius;
void main()
{
    vec2 p = gl_PointCoord * 2.0 - 1.0;
    p.y = -p.y;
    float d2 = dot(p, p);
    if (d2 > 1.0) discard;
    vec3 n = vec3(p, sqrt(1.0 - d2));
    vec4 clip = gl_ProjectionMatrix * vec4(centre + eyeRadius * n, 1.0);
    gl_FragDepth = 0.5 * (gl_DepthRange.diff * clip.z / clip.w) + 0.5 * (gl_DepthRange.near + gl_DepthRange.far);
    vec3 c = gl_Color.rgb;
    vec3 L = normalize(gl_LightSource[1].position.xyz);
    float nl = max(dot(n, L), 0.0);
    vec3 colour = gl_FrontMaterial.emission.rgb + (gl_LightModel.ambient.rgb + gl_LightSource[1].ambient.rgb) * c
                  + nl * gl_LightSource[1].diffuse.rgb * c;
    if (nl > 0.0) {
        float nh = max(dot(n, normalize(gl_LightSource[1].halfVector.xyz)), 0.0);
        colour += pow(nh, gl_FrontMaterial.shininess) * gl_FrontMaterial.specular.rgb * gl_LightSource[1].specular.rgb;
    }
    gl_FragColor = vec4(colour, gl_Color.a);
}
)";

GLuint CompileStage(GLenum kind, const char* text)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint kxBatch::SpriteProgram()
{
    if (program_ || programFailed_) return program_;
    programFailed_ = true;
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, kSpriteVertex);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, kSpriteFragment);
    if (vs && fs) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok) {
            program_ = program;
            programFailed_ = false;
        } else {
            glDeleteProgram(program);
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program_;
}

namespace {

// Fence objects (OpenGL 3.2, or the sync extension) let the sprite parts wait for one another.
bool HasFences()
{
    static const bool has = [] {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        int major = 0, minor = 0;
        if (version && std::sscanf(version, "%d.%d", &major, &minor) == 2 && (major > 3 || (major == 3 && minor >= 2)))
            return true;
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return extensions && std::strstr(extensions, "GL_ARB_sync") != nullptr;
    }();
    return has;
}

}  // namespace

bool kxBatch::SpritesFit() const
{
    if (spheres_.empty() || !cylinders_.empty() || !openCylinders_.empty()) return false;
    GLint poly[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, poly);
    if (poly[0] != GL_FILL || poly[1] != GL_FILL) return false;
    GLdouble P[16], M[16];
    glGetDoublev(GL_PROJECTION_MATRIX, P);
    glGetDoublev(GL_MODELVIEW_MATRIX, M);
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    GLfloat range[2] = {1, 1};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    const double limit = std::min<double>(kMaxSpriteDiameter, range[1]);
    const double scale = std::sqrt(M[0] * M[0] + M[1] * M[1] + M[2] * M[2]);
    const bool perspective = P[15] == 0.0;
    for (size_t i = 0; i < spheres_.size(); i += 8) {
        const float* a = &spheres_[i];
        double w = 1.0;
        if (perspective) {
            w = -(M[2] * a[0] + M[6] * a[1] + M[10] * a[2] + M[14]);
            if (w <= 0.1) return false;
        }
        if (a[3] * scale * P[5] * vp[3] / w + 1.0 > limit) return false;
    }
    return true;
}

namespace {

// A renderer that shades on the processor, where a point costs about as much whether it ends up
// seen or not; a graphics card draws a big scene faster than the processor can sort it out.
bool SoftwareRenderer()
{
    static const bool software = [] {
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!name) return false;
        for (const char* word : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
            if (std::strstr(name, word)) return true;
        return false;
    }();
    return software;
}

// Software GL bins the triangles it is given by screen tile and keeps the bins of everything
// queued but not yet rendered: the sticks of a 10,000-atom trajectory held some 13 MB that way
// for the length of one picture. Told what was drawn, the pacer hands a part of about
// kPartTriangles triangles over for rendering and, before it lets the next part be queued, waits
// for the part two before, so a few parts' bins are held while binning and rendering still
// overlap. The picture does not change; on a graphics card it does nothing.
class DrawPacer {
public:
    DrawPacer() : on_(SoftwareRenderer()) {}
    ~DrawPacer()
    {
        for (GLsync& s : done_)
            if (s) glDeleteSync(s);
    }
    DrawPacer(const DrawPacer&) = delete;
    DrawPacer& operator=(const DrawPacer&) = delete;
    // Counts `triangles` just drawn.
    void Drawn(size_t triangles)
    {
        if (!on_) return;
        pending_ += triangles;
        if (pending_ < kPartTriangles) return;
        pending_ = 0;
        GLsync& before = done_[part_ % 2];
        if (before) {
            glClientWaitSync(before, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(10) * 1000 * 1000 * 1000);
            glDeleteSync(before);
            before = nullptr;
        } else if (part_ > 0 && !HasFences()) {
            glFinish();
        }
        if (HasFences()) {
            before = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            glFlush();
        }
        ++part_;
    }

private:
    static constexpr size_t kPartTriangles = 4096;
    bool on_;
    size_t pending_ = 0;
    size_t part_ = 0;
    GLsync done_[2] = {nullptr, nullptr};
};

}  // namespace

void kxBatch::LeaveOutHidden()
{
    // Worth its pass only for a scene of many spheres on software GL, and sound only while the
    // nearest fragment decides each pixel.
    leftOut_ = 0;
    const size_t count = spheres_.size() / 8;
    if (count < kHiddenRuleFrom || !hiddenRule_ || !SoftwareRenderer()) return;
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    GLint depthFunc = 0, depthBits = 0, samples = 0, planes = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    if (!glIsEnabled(GL_DEPTH_TEST) || !depthWrite || (depthFunc != GL_LESS && depthFunc != GL_LEQUAL) ||
        depthBits <= 0 || samples != 0 || glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_ALPHA_TEST))
        return;
    for (GLint i = 0; i < planes; ++i)
        if (glIsEnabled(GLenum(GL_CLIP_PLANE0 + i))) return;
    // Each opaque fragment must replace what it covers: no logic op, no clamped depths, and
    // blending (if on) that gives the source itself at alpha 1.
    if (glIsEnabled(GL_COLOR_LOGIC_OP) || glIsEnabled(GL_DEPTH_CLAMP)) return;
    if (glIsEnabled(GL_BLEND)) {
        GLint srcRgb = 0, dstRgb = 0, srcAlpha = 0, dstAlpha = 0, eqRgb = 0, eqAlpha = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqAlpha);
        auto replaces = [](GLint src, GLint dst) {
            return (src == GL_SRC_ALPHA && dst == GL_ONE_MINUS_SRC_ALPHA) || (src == GL_ONE && dst == GL_ZERO);
        };
        if (eqRgb != GL_FUNC_ADD || eqAlpha != GL_FUNC_ADD || !replaces(srcRgb, dstRgb) || !replaces(srcAlpha, dstAlpha))
            return;
    }
    kxSpriteScreen screen;
    glGetDoublev(GL_MODELVIEW_MATRIX, screen.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, screen.projection);
    glGetIntegerv(GL_VIEWPORT, screen.viewport);
    GLdouble range[2] = {0, 1};
    glGetDoublev(GL_DEPTH_RANGE, range);
    screen.depthNear = range[0];
    screen.depthFar = range[1];
    screen.depthBits = depthBits;
    // The same scene seen the same way (a window uncovered, a picture saved) hides the same.
    uint64_t key = Hash(screen.modelview, sizeof screen.modelview, 0);
    key = Hash(screen.projection, sizeof screen.projection, key);
    key = Hash(screen.viewport, sizeof screen.viewport, key);
    key = Hash(range, sizeof range, key ^ uint64_t(depthBits));
    key = Hash(spheres_, key);
    if (!hiddenValid_ || key != hiddenKey_) {
        hiddenValid_ = false;
        try {
            kxFindHiddenSprites(spheres_, screen, hiddenWork_);
        } catch (const std::bad_alloc&) {
            return;  // no room for the rule's working space: every sprite is drawn
        }
        hiddenKey_ = key;
        hiddenValid_ = true;
    }
    leftOut_ = hiddenWork_.count;
    // The gathered array is gathered anew for every picture: it can lose them in place.
    kxRemoveHiddenSprites(spheres_, hiddenWork_);
}

bool kxBatch::DrawSprites()
{
    if (!SpritesFit() || !SpriteProgram()) return false;
    // The points are drawn from the gathered array itself: it is gathered anew for every picture
    // anyway, and a copy into a GL buffer would cost a big scene more than its drawing.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    LeaveOutHidden();
    const uintptr_t base = reinterpret_cast<uintptr_t>(spheres_.data());
    const GLboolean smooth = glIsEnabled(GL_POINT_SMOOTH);
    glDisable(GL_POINT_SMOOTH);
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glEnable(GL_POINT_SPRITE);
    glUseProgram(program_);
    glUniform1f(glGetUniformLocation(program_, "viewportHeight"), GLfloat(vp[3]));
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei stride = 8 * sizeof(float);
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(base));
    glTexCoordPointer(1, GL_FLOAT, stride, reinterpret_cast<const void*>(base + 3 * sizeof(float)));
    glColorPointer(4, GL_FLOAT, stride, reinterpret_cast<const void*>(base + 4 * sizeof(float)));
    // Software GL bins the points it is given by screen tile before it renders them, and keeps
    // the bins of every part that is queued but not yet rendered: 200,000 atoms held some 30 MB
    // more in one call, and still about 45 MB in parts that were only flushed. A part is binned
    // only once the part two before it is rendered, so at most two parts' bins are held while
    // binning and rendering still overlap.
    const GLsizei points = GLsizei(spheres_.size() / 8);
    const GLsizei chunk = 8192;
    const bool fences = HasFences();
    GLsync done[2] = {nullptr, nullptr};
    for (GLsizei first = 0, part = 0; first < points; first += chunk, ++part) {
        GLsync& before = done[part % 2];
        if (before) {
            glClientWaitSync(before, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(10) * 1000 * 1000 * 1000);
            glDeleteSync(before);
            before = nullptr;
        } else if (first > 0 && !fences) {
            glFinish();
        }
        glDrawArrays(GL_POINTS, first, std::min(chunk, points - first));
        if (fences && first + chunk < points) {
            before = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            glFlush();
        }
    }
    for (GLsync& s : done)
        if (s) glDeleteSync(s);
    glPopClientAttrib();
    glUseProgram(0);
    glDisable(GL_POINT_SPRITE);
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
    if (smooth) glEnable(GL_POINT_SMOOTH);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void kxBatch::Begin(int lod, size_t spheres)
{
    spheres_.clear();
    cylinders_.clear();
    openCylinders_.clear();
    // Growing by doubling would hold up to twice the scene while it is gathered.
    const size_t before = spheres_.capacity();
    spheres_.reserve(8 * spheres);
    if (spheres_.capacity() != before) kxAdviseHugePages(spheres_.data(), spheres_.capacity() * sizeof(float));
    lod_ = lod;
}

void kxBatch::AddSphere(double x, double y, double z, double r, const float rgba[4])
{
    spheres_.insert(spheres_.end(), {float(x), float(y), float(z), float(r), rgba[0], rgba[1], rgba[2], rgba[3]});
}

void kxBatch::AddCylinder(double x, double y, double z, double dx, double dy, double dz, double alpha, double beta,
                          double radius, double length, const float rgba[4], const kxStickPlace& place)
{
    double R[9];
    OrientMatrix(dx, dy, dz, alpha, beta, R);
    // The start moves by R times (across radii sideways, `from` of the length along).
    const int side = place.alongY ? 1 : 0;
    const double sideways = place.across * radius, along = place.from * length;
    x += R[side] * sideways + R[2] * along;
    y += R[3 + side] * sideways + R[5] * along;
    z += R[6 + side] * sideways + R[8] * along;
    length *= place.part;
    // Columns of the linear map: R times diag(radius, radius, length).
    std::vector<float>& to = place.cull ? cylinders_ : openCylinders_;
    if (place.cull && to.capacity() == 0) to.reserve(25 * kCylindersAtATime);
    to.insert(to.end(), {float(x), float(y), float(z), float(R[0] * radius), float(R[3] * radius), float(R[6] * radius),
                         float(R[1] * radius), float(R[4] * radius), float(R[7] * radius), float(R[2] * length),
                         float(R[5] * length), float(R[8] * length), float(R[0]), float(R[3]), float(R[6]),
                         float(R[1]), float(R[4]), float(R[7]), float(R[2]), float(R[5]), float(R[8]), rgba[0],
                         rgba[1], rgba[2], rgba[3]});
    // Sticks alone are drawn as they come, a few thousand at a time, instead of all gathered
    // first: the depth test leaves the picture as it was, and the gathered array stays small.
    if (spheres_.empty() && to.size() >= 25 * kCylindersAtATime) {
        Flush();
        cylinders_.clear();
        openCylinders_.clear();
    }
}

const kxBatch::Shape& kxBatch::UnitShape(bool sphere)
{
    Shape& shape = sphere ? sphereShape_ : cylinderShape_;
    if (shape.lod == lod_ && !shape.tris.empty()) return shape;
    shape = Shape();
    shape.lod = lod_;
    if (sphere) {
        const kxSphereDetail d = SphereDetail(lod_);
        SphereMesh(d.slices, d.stacks, shape.pos, shape.tris);
        shape.nrm = shape.pos;  // normals equal positions on the unit sphere
    } else {
        CylinderMesh(CylinderSides(lod_), shape.pos, shape.nrm, shape.tris);
    }
    // The triangles of a chunk of shapes, each shape's own numbered after the one before.
    const size_t verts = shape.pos.size() / 3;
    shape.perChunk = std::max<size_t>(1, kChunkVertices / std::max<size_t>(1, verts));
    shape.chunkTris.reserve(shape.perChunk * shape.tris.size());
    for (size_t k = 0; k < shape.perChunk; ++k)
        for (GLuint t : shape.tris) shape.chunkTris.push_back(GLuint(k * verts) + t);
    return shape;
}

void kxBatch::Flush()
{
    if (spheres_.empty() && cylinders_.empty() && openCylinders_.empty()) return;
    if (DrawSprites()) return;
    DrawPacer pacer;
    // Each ball and stick is the shared unit shape of the detail level, placed: a chunk of them at
    // a time is written into one small array and drawn from it, so the scene never exists as
    // a mesh per atom. The numbers are those of a mesh built for the whole scene at once, and the
    // triangles come in the same order, so the picture is the same.
    struct Vertex {
        float p[3], n[3];
        unsigned char c[4];
    };
    auto rgba = [](const float* f, unsigned char* out) {
        for (int c = 0; c < 4; ++c) out[c] = static_cast<unsigned char>(std::lround(std::clamp(f[c], 0.0f, 1.0f) * 255.0f));
    };
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    std::vector<Vertex> verts;
    // Draws `count` shapes of a kind from `first` on, `place` writing the vertices of one.
    auto drawShapes = [&](const Shape& shape, size_t count, const auto& place) {
        const size_t nv = shape.pos.size() / 3;
        verts.resize(shape.perChunk * nv);
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &verts[0].p);
        glNormalPointer(GL_FLOAT, sizeof(Vertex), &verts[0].n);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &verts[0].c);
        for (size_t first = 0; first < count; first += shape.perChunk) {
            const size_t n = std::min(shape.perChunk, count - first);
            for (size_t s = 0; s < n; ++s) place(first + s, &verts[s * nv]);
            glDrawElements(GL_TRIANGLES, GLsizei(n * shape.tris.size()), GL_UNSIGNED_INT, shape.chunkTris.data());
            pacer.Drawn(n * shape.tris.size() / 3);
        }
    };
    const Shape& sphere = UnitShape(true);
    const size_t sphereVerts = sphere.pos.size() / 3;
    drawShapes(sphere, spheres_.size() / 8, [&](size_t s, Vertex* out) {
        const float* a = &spheres_[8 * s];
        unsigned char c4[4];
        rgba(a + 4, c4);
        for (size_t v = 0; v < sphereVerts; ++v) {
            const float* u = &sphere.pos[3 * v];
            for (int c = 0; c < 3; ++c) {
                out[v].p[c] = a[c] + a[3] * u[c];
                out[v].n[c] = u[c];
            }
            std::memcpy(out[v].c, c4, 4);
        }
    });
    const Shape& cyl = UnitShape(false);
    const size_t cylVerts = cyl.pos.size() / 3;
    auto drawCylinders = [&](const std::vector<float>& list) {
        drawShapes(cyl, list.size() / 25, [&](size_t s, Vertex* out) {
            const float* b = &list[25 * s];
            unsigned char c4[4];
            rgba(b + 21, c4);
            for (size_t v = 0; v < cylVerts; ++v) {
                const float* p = &cyl.pos[3 * v];
                const float* n = &cyl.nrm[3 * v];
                for (int c = 0; c < 3; ++c) {
                    out[v].p[c] = b[c] + b[3 + c] * p[0] + b[6 + c] * p[1] + b[9 + c] * p[2];
                    out[v].n[c] = b[12 + c] * n[0] + b[15 + c] * n[1] + b[18 + c] * n[2];
                }
                std::memcpy(out[v].c, c4, 4);
            }
        });
    };
    drawCylinders(cylinders_);
    if (!openCylinders_.empty()) {
        const GLboolean culled = glIsEnabled(GL_CULL_FACE);
        glDisable(GL_CULL_FACE);
        drawCylinders(openCylinders_);
        if (culled) glEnable(GL_CULL_FACE);
    }
    glPopClientAttrib();
}

void kxBatch::Invalidate() { hiddenValid_ = false; }
