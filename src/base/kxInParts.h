// Work split into parts that run side by side: part(0) on the calling thread, each other part on
// a thread of its own. A part whose thread cannot be started runs on the caller instead, so the
// work is always done and no thread is left unjoined.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

template <class F>
void kxRunInParts(size_t parts, F&& part)
{
    if (parts == 0) return;
    std::vector<std::thread> threads;
    threads.reserve(parts);  // emplace_back then cannot fail on the vector's own allocation
    for (size_t k = 1; k < parts; ++k) {
        try {
            threads.emplace_back([&part, k] { part(k); });
        } catch (...) {
            part(k);
        }
    }
    part(0);
    for (std::thread& t : threads) t.join();
}
