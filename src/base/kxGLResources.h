// kxGLResources: the few services of the 3D view that the slice and contour builders and the
// clipping settings need. The view implements them with the current OpenGL context; tests count the calls.
#pragma once

class kxGLResources {
public:
    virtual ~kxGLResources() = default;
    // The largest texture edge the implementation takes (GL_MAX_TEXTURE_SIZE).
    virtual int MaxTextureSize() = 0;
    // How many user clip planes the implementation has (GL_MAX_CLIP_PLANES).
    virtual int MaxClipPlanes() = 0;
    // A new texture object; 0 when none could be made.
    virtual unsigned CreateTexture() = 0;
    virtual void DeleteTexture(unsigned name) = 0;
    // Loads a square RGBA raster of `edge` pixels (4 bytes each, rows one after the other) into
    // the texture with its mipmaps. `mipmapFilter` makes the minifying filter read the mipmaps;
    // otherwise both filters are linear on the raster itself.
    virtual void Upload(unsigned name, const unsigned char* rgba, int edge, bool mipmapFilter) = 0;
};
