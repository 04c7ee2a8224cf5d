// A stand-in for the view's texture services: hands out names from `next`, records every call
// and keeps the last raster uploaded.
#pragma once

#include "base/kxGLResources.h"

#include <string>
#include <vector>

class FakeGLResources : public kxGLResources {
public:
    int maxSize = 4096;
    unsigned next = 1;
    std::vector<std::string> calls;
    std::vector<unsigned char> uploaded;
    int uploadedEdge = 0;

    int clipPlanes = 8;

    int MaxTextureSize() override { return maxSize; }
    int MaxClipPlanes() override { return clipPlanes; }
    unsigned CreateTexture() override
    {
        calls.push_back("create " + std::to_string(next));
        return next++;
    }
    void DeleteTexture(unsigned name) override { calls.push_back("delete " + std::to_string(name)); }
    void Upload(unsigned name, const unsigned char* rgba, int edge, bool mipmapFilter) override
    {
        calls.push_back("upload " + std::to_string(name) + " " + std::to_string(edge) + (mipmapFilter ? " mipmap" : ""));
        uploaded.assign(rgba, rgba + size_t(edge) * size_t(edge) * 4);
        uploadedEdge = edge;
    }
};
