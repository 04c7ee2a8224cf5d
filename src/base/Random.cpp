/*
 * SeedRandom and RandomInt share one lazily built generator, so reseeding restarts the sequence.
 */
#include "base/Random.h"

#include <chrono>

std::mt19937& RandomGenerator()
{
    static std::mt19937 generator([] {
        std::random_device device;
        auto now = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::seed_seq seq{device(), device(), now};
        return std::mt19937(seq);
    }());
    return generator;
}

void SeedRandom(uint32_t seed) { RandomGenerator().seed(seed); }

// Dropping the lowest of 32 bits keeps the int non-negative: 4294967295 gives 2147483647.
int RandomInt() { return static_cast<int>(RandomGenerator()() >> 1); }
