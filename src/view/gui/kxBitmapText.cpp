#include "view/gui/kxBitmapText.h"

#include "view/BitmapGlyph.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <array>
#include <utility>
#include <cmath>
#include <vector>

namespace {

// The cell a glyph is drawn into to be read back: Helvetica 18's largest glyphs (accented
// capitals, descenders) are about 20 pixels wide and 26 high around their raster position.
constexpr int kCell = 48;
constexpr int kAt = 12;

int drawingScale = 1;
// The glyphs for drawingScale (empty at 1, where GLUT draws them itself).
std::array<kxBitmapGlyph, 256> glyphs;
int glyphsFor = 1;

bool TakeGlyphs(int factor)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The read must stay inside the window: its size is the viewport a view set for it.
    if (viewport[2] < kCell || viewport[3] < kCell) return false;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, kCell, 0, kCell, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, kCell, kCell);
    for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_FOG, GL_ALPHA_TEST,
                       GL_STENCIL_TEST, GL_COLOR_LOGIC_OP, GL_DITHER})
        glDisable(cap);
    // Only the cell is cleared, read and left cleared.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kCell, kCell);
    for (int i = 0; i < 6; ++i) glDisable(GL_CLIP_PLANE0 + i);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glClearColor(0, 0, 0, 1);
    glColor3f(1, 1, 1);
    std::vector<uint8_t> cover(size_t(kCell) * kCell);
    std::array<kxBitmapGlyph, 256> taken;
    for (int c = 1; c < 256; ++c) {
        glClear(GL_COLOR_BUFFER_BIT);
        glRasterPos2i(kAt, kAt);
        glutBitmapCharacter(GLUT_BITMAP_HELVETICA_18, c);
        glReadPixels(0, 0, kCell, kCell, GL_RED, GL_UNSIGNED_BYTE, cover.data());
        for (uint8_t& v : cover) v = v > 127 ? 1 : 0;
        taken[size_t(c)] = kxGlyphFromCover(cover.data(), kCell, kCell, kAt, kAt,
                                            glutBitmapWidth(GLUT_BITMAP_HELVETICA_18, c), factor);
    }
    glClear(GL_COLOR_BUFFER_BIT);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopClientAttrib();
    glPopAttrib();
    // A letter that covers nothing would be lost text: the read went wrong.
    if (taken[size_t('A')].width == 0) return false;
    glyphs = std::move(taken);
    return true;
}

}  // namespace

bool kxSetDrawingScale(double scale)
{
    const int factor = std::isfinite(scale) && scale >= 1.5 ? int(std::lround(scale)) : 1;
    bool changed = false;
    if (factor != drawingScale) {
        if (factor == 1 || glyphsFor == factor || TakeGlyphs(factor)) {
            if (factor > 1) glyphsFor = factor;
            drawingScale = factor;
            changed = true;
        }
    }
    glLineWidth(GLfloat(drawingScale));
    return changed;
}

int kxDrawingScale() { return drawingScale; }

void kxBitmapCharacter(unsigned char c)
{
    if (drawingScale == 1) {
        glutBitmapCharacter(GLUT_BITMAP_HELVETICA_18, c);
        return;
    }
    const kxBitmapGlyph& g = glyphs[c];
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBitmap(g.width, g.height, g.xorig, g.yorig, g.advance, 0, g.bits.empty() ? nullptr : g.bits.data());
    glPopClientAttrib();
}

void kxBitmapText(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    for (const char* c = utf8.data(); c && *c; ++c) kxBitmapCharacter(static_cast<unsigned char>(*c));
}
