// The view's texture services for slices and contour images, on the main window's GL context.
#pragma once

#include "base/kxGLResources.h"

#include <functional>
#include <utility>

class kxGLCanvas;

class kxGLTextures : public kxGLResources {
public:
    // `view` gives the context; a view that cannot make it current gets no textures.
    explicit kxGLTextures(std::function<kxGLCanvas*()> view) : view_(std::move(view)) {}

    int MaxTextureSize() override;
    int MaxClipPlanes() override;
    unsigned CreateTexture() override;
    void DeleteTexture(unsigned name) override;
    void Upload(unsigned name, const unsigned char* rgba, int edge, bool mipmapFilter) override;

private:
    bool Current();
    std::function<kxGLCanvas*()> view_;
};
