// The program's one random-number generator. It is seeded once, unpredictably, when first used;
// tests make it repeatable with SeedRandom.
#pragma once

#include <cstdint>
#include <random>

std::mt19937& RandomGenerator();
void SeedRandom(uint32_t seed);
// A value 0 .. 2147483647, the range the structure tools divide by 2147483647.0.
int RandomInt();
