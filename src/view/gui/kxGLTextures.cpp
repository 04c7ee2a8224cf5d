#include "view/gui/kxGLTextures.h"

#include "view/gui/kxGLCanvas.h"

#include <GL/glu.h>

bool kxGLTextures::Current()
{
    kxGLCanvas* v = view_ ? view_() : nullptr;
    return v && v->MakeCurrent();
}

int kxGLTextures::MaxTextureSize()
{
    GLint size = 0;
    if (Current()) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // Every OpenGL implementation takes 64; a view that cannot answer gets that.
    return size > 0 ? int(size) : 64;
}

int kxGLTextures::MaxClipPlanes()
{
    GLint planes = 0;
    if (Current()) glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    // OpenGL guarantees six.
    return planes > 0 ? int(planes) : 6;
}

unsigned kxGLTextures::CreateTexture()
{
    if (!Current()) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

void kxGLTextures::DeleteTexture(unsigned name)
{
    if (name == 0 || !Current()) return;
    const GLuint n = name;
    glDeleteTextures(1, &n);
}

void kxGLTextures::Upload(unsigned name, const unsigned char* rgba, int edge, bool mipmapFilter)
{
    if (name == 0 || !rgba || edge <= 0 || !Current()) return;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (!mipmapFilter) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, edge, edge, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, edge, edge, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
}
