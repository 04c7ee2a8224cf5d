#include <gtest/gtest.h>

#include "base/kxSlabPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// A record size no other pool of the program uses, so that the test sees its own pool alone.
struct KxSlabPoolRecord {
    unsigned char bytes[1000];
};
using Pool = kxSlabPool<sizeof(KxSlabPoolRecord), alignof(KxSlabPoolRecord)>;

}  // namespace

// Records taken and given back in any order: distinct, aligned, writable; slabs made ahead on
// other threads are used before new ones, and the empty ones go back.
TEST(kxSlabPool, RecordsComeFromPreparedSlabsAndGoBack)
{
    Pool& pool = Pool::Shared();
    const size_t perSlab = [&] {
        // Records one slab holds: the first record of an empty pool needs one slab, and so on.
        size_t n = 1;
        while (pool.SlabsFor(n + 1) == 1) ++n;
        return n;
    }();
    ASSERT_GT(perSlab, 1000u);
    EXPECT_EQ(pool.SlabsFor(0), 0u);
    EXPECT_EQ(pool.SlabsFor(3 * perSlab), 3u);

    std::vector<std::thread> helpers;
    for (int t = 0; t < 3; ++t) helpers.emplace_back([&] { pool.Grow(1); });
    for (std::thread& h : helpers) h.join();
    EXPECT_EQ(pool.SlabsFor(3 * perSlab), 0u);
    EXPECT_EQ(pool.SlabsFor(3 * perSlab + 1), 1u);

    std::vector<void*> taken;
    for (size_t i = 0; i < 3 * perSlab; ++i) {
        void* p = pool.Take();
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(KxSlabPoolRecord), 0u);
        std::memset(p, int(i & 0xFF), sizeof(KxSlabPoolRecord));
        taken.push_back(p);
    }
    EXPECT_EQ(pool.SlabsFor(1), 1u);  // every prepared record is in use
    std::vector<void*> sorted = taken;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_GE(static_cast<char*>(sorted[i]) - static_cast<char*>(sorted[i - 1]), ptrdiff_t(sizeof(KxSlabPoolRecord)));

    std::shuffle(taken.begin(), taken.end(), std::mt19937(1));
    for (void* p : taken) pool.Give(p);
    // One slab stays for the next record; a prepared slab that was never used is let go by Trim.
    EXPECT_EQ(pool.SlabsFor(perSlab), 0u);
    EXPECT_EQ(pool.SlabsFor(perSlab + 1), 1u);
    pool.Grow(2);
    pool.Trim();
    EXPECT_EQ(pool.SlabsFor(perSlab + 1), 1u);

    // Records given back in the middle of a slab that was never filled are handed out again
    // before the slab's untouched rest, and never while they are in use.
    std::vector<void*> live;
    for (size_t i = 0; i < 100; ++i) live.push_back(pool.Take());
    std::vector<void*> back(live.begin() + 10, live.begin() + 20);
    for (void* p : back) pool.Give(p);
    live.erase(live.begin() + 10, live.begin() + 20);
    std::vector<void*> again;
    for (size_t i = 0; i < 30; ++i) again.push_back(pool.Take());
    std::vector<void*> reused(again.begin(), again.begin() + 10);
    std::sort(reused.begin(), reused.end());
    std::sort(back.begin(), back.end());
    EXPECT_EQ(reused, back);
    live.insert(live.end(), again.begin(), again.end());
    std::sort(live.begin(), live.end());
    EXPECT_EQ(std::adjacent_find(live.begin(), live.end()), live.end());
    for (void* p : live) pool.Give(p);
    EXPECT_EQ(pool.SlabsFor(perSlab), 0u);
}
