// Values of one kind kept per geometry step for one atom (positions, display words, charges).
//
// Most atoms have a value for step 0 only, so that one lives inside the record without a heap
// allocation. Steps 1, 2, ... go into blocks of 16 that are never moved once made, so the address
// of a value stays good while later steps are added; keys outside that dense range (negative,
// or far beyond the steps present) go into a side map whose nodes do not move either.
//
// Atoms come by the hundred thousand, so the record is the inline value and one word: the pointer
// to the other steps, whose two low bits carry the state of the inline value.
#pragma once

#include "base/kxSlabPool.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

template <class T>
class kxStepValues {
public:
    kxStepValues() = default;
    ~kxStepValues() { delete RestOf(); }
    kxStepValues(const kxStepValues&) = delete;
    kxStepValues& operator=(const kxStepValues&) = delete;

    // The value of the step, or null; creates nothing.
    T* Find(int step)
    {
        if (step == 0 && (bits_ & kHasFirst)) return &first_;
        Rest* rest = RestOf();
        if (!rest) return nullptr;
        if (step > 0 && size_t(step - 1) < rest->blocks.size() * kBlock) {
            Block* b = rest->blocks[size_t(step - 1) / kBlock].get();
            unsigned bit = unsigned(step - 1) % kBlock;
            if (b && (b->present >> bit & 1u)) return &b->v[bit];
        }
        if (rest->side.empty()) return nullptr;
        auto it = rest->side.find(step);
        return it == rest->side.end() ? nullptr : &it->second;
    }
    const T* Find(int step) const { return const_cast<kxStepValues*>(this)->Find(step); }

    // The value of the step, made (value-initialised) when missing; *made tells which.
    T& Get(int step, bool* made = nullptr)
    {
        if (T* found = Find(step)) {
            if (made) *made = false;
            return *found;
        }
        if (made) *made = true;
        if (step == 0 && !(bits_ & kFirstRetired)) {
            first_ = T();
            bits_ |= kHasFirst;
            return first_;
        }
        Rest& rest = MadeRest();
        ++rest.count;
        // Dense blocks for steps 1.. that are at most a few blocks beyond what is there.
        if (step > 0 && size_t(step - 1) < (rest.blocks.size() + 4) * kBlock && step < (1 << 24)) {
            size_t index = size_t(step - 1) / kBlock;
            if (index >= rest.blocks.size()) rest.blocks.resize(index + 1);
            auto& block = rest.blocks[index];
            if (!block) block = std::make_unique<Block>();
            unsigned bit = unsigned(step - 1) % kBlock;
            block->present |= uint16_t(1u << bit);
            block->v[bit] = T();
            return block->v[bit];
        }
        return rest.side[step];
    }

    size_t Count() const
    {
        const Rest* rest = RestOf();
        return ((bits_ & kHasFirst) ? 1 : 0) + (rest ? rest->count : 0);
    }

    // Makes room for the steps below `steps` in one go, so that a reader that knows its number of
    // frames does not grow the table of blocks step by step.
    void Reserve(int steps)
    {
        if (steps <= 1 || steps >= (1 << 24)) return;
        MadeRest().blocks.reserve((size_t(steps) - 1 + kBlock - 1) / kBlock);
    }

    // The pool of the blocks of steps (sixteen steps of one atom each), for a reader that makes
    // room for many at once; its Trim lets go of those never used.
    static auto& BlockPool() { return kxSlabPool<sizeof(Block), alignof(Block)>::Shared(); }

    // Forgets every value. With `keep`, values that live outside the record are handed to *keep
    // instead of being released, and the inline value of step 0 is not used again, so addresses
    // handed out before stay readable.
    void Clear(std::vector<std::shared_ptr<void>>* keep = nullptr)
    {
        if (keep && (bits_ & kHasFirst)) bits_ |= kFirstRetired;
        bits_ &= ~kHasFirst;
        Rest* rest = RestOf();
        bits_ &= kFlags;
        if (!rest) return;
        if (keep)
            keep->push_back(std::shared_ptr<void>(std::unique_ptr<Rest>(rest)));
        else
            delete rest;
    }

    // Calls f(step, value) for each stored value: step 0, the dense steps in order, then the others.
    template <class F>
    void ForEach(F f)
    {
        if (bits_ & kHasFirst) f(0, first_);
        Rest* rest = RestOf();
        if (!rest) return;
        for (size_t b = 0; b < rest->blocks.size(); ++b) {
            Block* block = rest->blocks[b].get();
            if (!block) continue;
            for (unsigned bit = 0; bit < kBlock; ++bit)
                if (block->present >> bit & 1u) f(int(b * kBlock + bit + 1), block->v[bit]);
        }
        for (auto& entry : rest->side) f(entry.first, entry.second);
    }
    template <class F>
    void ForEach(F f) const
    {
        const_cast<kxStepValues*>(this)->ForEach([&f](int step, T& v) { f(step, static_cast<const T&>(v)); });
    }

    // True when p is the address of one of the values held now.
    bool Holds(const T* p) const
    {
        bool found = false;
        ForEach([&](int, const T& v) { found = found || &v == p; });
        return found;
    }

private:
    static constexpr unsigned kBlock = 16;
    static constexpr uintptr_t kHasFirst = 1;
    static constexpr uintptr_t kFirstRetired = 2;
    static constexpr uintptr_t kFlags = kHasFirst | kFirstRetired;
    struct Block {
        T v[kBlock];
        uint16_t present = 0;

        // Blocks come from shared slabs: a trajectory makes one per atom and sixteen steps.
        static void* operator new(size_t size)
        {
            return size == sizeof(Block) ? kxSlabPool<sizeof(Block), alignof(Block)>::Shared().Take()
                                         : ::operator new(size);
        }
        static void operator delete(void* p, size_t size) noexcept
        {
            if (size == sizeof(Block))
                kxSlabPool<sizeof(Block), alignof(Block)>::Shared().Give(p);
            else
                ::operator delete(p);
        }
    };
    struct Rest {
        std::vector<std::unique_ptr<Block>> blocks;
        std::map<int, T> side;
        size_t count = 0;  // values held here, step 0 included once it left the record
    };
    static_assert(alignof(Rest) > kFlags, "the low bits of the pointer carry the flags");

    Rest* RestOf() const { return reinterpret_cast<Rest*>(bits_ & ~kFlags); }
    Rest& MadeRest()
    {
        if (Rest* rest = RestOf()) return *rest;
        Rest* rest = new Rest;
        bits_ |= reinterpret_cast<uintptr_t>(rest);
        return *rest;
    }

    T first_{};
    uintptr_t bits_ = 0;  // Rest* of the other steps | kHasFirst | kFirstRetired
};
