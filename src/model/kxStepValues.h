// Values of one kind kept per geometry step for one atom (positions, display words, charges).
//
// Most atoms have a value for step 0 only, so that one lives inside the record without a heap
// allocation. Steps 1, 2, ... go into blocks of 16 that are never moved once made, so the address
// of a value stays good while later steps are added; keys outside that dense range (negative,
// or far beyond the steps present) go into a side map whose nodes do not move either.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

template <class T>
class kxStepValues {
public:
    kxStepValues() = default;
    kxStepValues(const kxStepValues&) = delete;
    kxStepValues& operator=(const kxStepValues&) = delete;

    // The value of the step, or null; creates nothing.
    T* Find(int step)
    {
        if (step == 0 && hasFirst_) return &first_;
        if (!rest_) return nullptr;
        if (step > 0 && size_t(step - 1) < rest_->blocks.size() * kBlock) {
            Block* b = rest_->blocks[size_t(step - 1) / kBlock].get();
            unsigned bit = unsigned(step - 1) % kBlock;
            if (b && (b->present >> bit & 1u)) return &b->v[bit];
        }
        if (rest_->side.empty()) return nullptr;
        auto it = rest_->side.find(step);
        return it == rest_->side.end() ? nullptr : &it->second;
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
        ++count_;
        if (step == 0 && !firstRetired_) {
            first_ = T();
            hasFirst_ = true;
            return first_;
        }
        if (!rest_) rest_ = std::make_unique<Rest>();
        // Dense blocks for steps 1.. that are at most a few blocks beyond what is there.
        if (step > 0 && size_t(step - 1) < (rest_->blocks.size() + 4) * kBlock && step < (1 << 24)) {
            size_t index = size_t(step - 1) / kBlock;
            if (index >= rest_->blocks.size()) rest_->blocks.resize(index + 1);
            auto& block = rest_->blocks[index];
            if (!block) block = std::make_unique<Block>();
            unsigned bit = unsigned(step - 1) % kBlock;
            block->present |= uint16_t(1u << bit);
            block->v[bit] = T();
            return block->v[bit];
        }
        return rest_->side[step];
    }

    size_t Count() const { return count_; }

    // Forgets every value. With `keep`, values that live outside the record are handed to *keep
    // instead of being released, and the inline value of step 0 is not used again, so addresses
    // handed out before stay readable.
    void Clear(std::vector<std::shared_ptr<void>>* keep = nullptr)
    {
        if (keep && hasFirst_) firstRetired_ = true;
        hasFirst_ = false;
        if (keep && rest_) keep->push_back(std::shared_ptr<void>(std::move(rest_)));
        rest_.reset();
        count_ = 0;
    }

    // Calls f(step, value) for each stored value: step 0, the dense steps in order, then the others.
    template <class F>
    void ForEach(F f)
    {
        if (hasFirst_) f(0, first_);
        if (!rest_) return;
        for (size_t b = 0; b < rest_->blocks.size(); ++b) {
            Block* block = rest_->blocks[b].get();
            if (!block) continue;
            for (unsigned bit = 0; bit < kBlock; ++bit)
                if (block->present >> bit & 1u) f(int(b * kBlock + bit + 1), block->v[bit]);
        }
        for (auto& entry : rest_->side) f(entry.first, entry.second);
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
    struct Block {
        T v[kBlock];
        uint16_t present = 0;
    };
    struct Rest {
        std::vector<std::unique_ptr<Block>> blocks;
        std::map<int, T> side;
    };

    T first_{};
    bool hasFirst_ = false;
    bool firstRetired_ = false;
    uint32_t count_ = 0;
    std::unique_ptr<Rest> rest_;
};
