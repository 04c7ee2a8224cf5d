// The positions of a trajectory, one plain block of numbers per frame: x, y, z of atom 0, then of
// atom 1, and so on. A reader parses each frame straight into such a block and the store takes it
// over as it is, so a frame costs the 24 bytes of three doubles per atom and is written once.
//
// The atoms of the trajectory share the store: each knows its slot, and its positions of the steps
// 0 .. Frames() - 1 are the store's vectors at that slot (kvo_atom::AttachFrames). The store lives
// as long as an atom refers to it.
#pragma once

#include "model/veca.h"

#include <atomic>
#include <cstddef>
#include <vector>

class kxFrameStore {
public:
    explicit kxFrameStore(size_t atoms) : atoms_(atoms) {}
    ~kxFrameStore();
    kxFrameStore(const kxFrameStore&) = delete;
    kxFrameStore& operator=(const kxFrameStore&) = delete;

    // Takes the block of a frame (3 * Atoms() numbers) as the next step; false, leaving `xyz`
    // alone, when it is not of that size. Each component is clamped as a stored position is.
    bool AddFrame(std::vector<double>&& xyz);

    size_t Atoms() const { return atoms_; }
    size_t Frames() const { return frames_.size(); }
    // The position of an atom in a frame; both must be in range.
    veca* At(size_t frame, size_t slot) { return reinterpret_cast<veca*>(frames_[frame].data()) + slot; }
    // Bytes the blocks hold.
    size_t Bytes() const;

    // Shared by the atoms that refer to it; the last Release destroys the store.
    void Hold() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

private:
    size_t atoms_;
    std::vector<std::vector<double>> frames_;
    std::atomic<size_t> refs_{0};
};
