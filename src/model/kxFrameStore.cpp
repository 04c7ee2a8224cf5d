#include "model/kxFrameStore.h"

#include <cstddef>

static_assert(offsetof(veca, x) == 0 && offsetof(veca, y) == sizeof(double) && offsetof(veca, z) == 2 * sizeof(double),
              "a vector is its three numbers in order");

kxFrameStore::~kxFrameStore()
{
    // The vectors of the blocks are never destroyed one by one: their flipped copies go here.
    if (!veca::AnyFlipped()) return;
    for (size_t f = 0; f < frames_.size(); ++f)
        for (size_t a = 0; a < atoms_; ++a) At(f, a)->ClearFlippos();
}

bool kxFrameStore::AddFrame(std::vector<double>&& xyz)
{
    if (xyz.size() != 3 * atoms_) return false;
    for (size_t a = 0; a < atoms_; ++a) {
        double* p = xyz.data() + 3 * a;
        // As a position stored for a new step: the vector clamps and notes what is no number.
        const veca v(p[0], p[1], p[2]);
        p[0] = v.x;
        p[1] = v.y;
        p[2] = v.z;
    }
    xyz.shrink_to_fit();
    frames_.push_back(std::move(xyz));
    return true;
}

size_t kxFrameStore::Bytes() const
{
    size_t bytes = frames_.capacity() * sizeof(frames_[0]);
    for (const auto& f : frames_) bytes += f.capacity() * sizeof(double);
    return bytes;
}
