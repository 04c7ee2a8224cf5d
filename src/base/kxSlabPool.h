// Fixed-size records carved from 2 MB slabs. A big structure makes hundreds of thousands of small
// records (atoms, blocks of per-step values); taken one by one from the heap each costs an
// allocation, and the heap grows page by page, every page a fault of its own. Slabs are aligned
// to their size, so the slab of a record is found from its address alone, and all but the first
// are advised for huge pages, which turns 512 faults into one (the first is not, so that a small
// document does not hold a whole huge page per kind of record). Records that are made and let go
// again and again (bonds) take plain pages (kHugePages false): the system would compact memory to
// find a huge page for each new slab. A slab goes back to the system when its last
// record is given back (unless it is the only one left), so what was read together is released
// together.
#pragma once

#include "base/kxHugePages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>

template <size_t kSize, size_t kAlignment, bool kHugePages = true>
class kxSlabPool {
public:
    // The one pool of this record size; it outlives every static record.
    static kxSlabPool& Shared()
    {
        static kxSlabPool* pool = new kxSlabPool;
        return *pool;
    }

    void* Take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) Add(NewSlab(slabs_ > 0));
        Slab* slab = open_;
        Cell* c = slab->free;
        if (c) {
            slab->free = c->next;
        } else {
            c = reinterpret_cast<Cell*>(slab->fresh);
            slab->fresh += kCellBytes;
        }
        ++slab->used;
        --free_;
        if (Full(slab)) Unlink(slab);
        return c;
    }

    // The slabs still to be made for `records` more records than are free now.
    size_t SlabsFor(size_t records)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return records > free_ ? (records - free_ + kPerSlab - 1) / kPerSlab : 0;
    }

    // Adds `slabs` slabs. They are made, and their pages faulted in, on the calling thread, so
    // that a reader can have this done beside it while it reads what the records will hold;
    // several threads may do so at once.
    void Grow(size_t slabs)
    {
        for (size_t i = 0; i < slabs; ++i) {
            Slab* slab = NewSlab(true);
            std::lock_guard<std::mutex> lock(mutex_);
            Add(slab);
        }
    }

    // Returns the slabs that hold no record (but one), such as those prepared for records that
    // never came.
    void Trim()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Slab* slab = open_; slab;) {
            Slab* next = slab->next;
            if (slab->used == 0 && slabs_ > 1) Drop(slab);
            slab = next;
        }
    }

    void Give(void* p)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Cell* c = static_cast<Cell*>(p);
        Slab* slab = SlabOf(c);
        if (Full(slab)) Link(slab);
        c->next = slab->free;
        slab->free = c;
        ++free_;
        if (--slab->used == 0 && slabs_ > 1) Drop(slab);
    }

private:
    static constexpr size_t kSlabBytes = size_t(1) << 21;
    struct Cell {
        Cell* next;
    };
    // The head of a slab; the slabs with free cells form a list. Cells given back are kept in a
    // list; those never handed out lie from `fresh` to the slab's end, so that a new slab is not
    // written all over before its first record is made.
    struct Slab {
        size_t used = 0;
        Cell* free = nullptr;
        unsigned char* fresh = nullptr;
        Slab* prev = nullptr;
        Slab* next = nullptr;
    };
    static constexpr size_t kAlign = kAlignment < alignof(Cell) ? alignof(Cell) : kAlignment;
    static constexpr size_t kCellBytes =
        ((kSize < sizeof(Cell) ? sizeof(Cell) : kSize) + kAlign - 1) / kAlign * kAlign;
    static constexpr size_t kFirstCell = (sizeof(Slab) + kAlign - 1) / kAlign * kAlign;
    static constexpr size_t kPerSlab = (kSlabBytes - kFirstCell) / kCellBytes;
    static_assert(kPerSlab >= 8, "records this large belong on the heap");

    static bool Full(const Slab* slab)
    {
        return !slab->free && slab->fresh == reinterpret_cast<const unsigned char*>(slab) + kFirstCell + kPerSlab * kCellBytes;
    }

    static Slab* SlabOf(const void* p)
    {
        return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kSlabBytes - 1));
    }

    void Link(Slab* slab)
    {
        slab->prev = nullptr;
        slab->next = open_;
        if (open_) open_->prev = slab;
        open_ = slab;
    }

    void Unlink(Slab* slab)
    {
        if (slab->prev)
            slab->prev->next = slab->next;
        else if (open_ == slab)
            open_ = slab->next;
        if (slab->next) slab->next->prev = slab->prev;
        slab->prev = slab->next = nullptr;
    }

    // A slab with every cell free, not yet linked.
    static Slab* NewSlab(bool huge)
    {
        void* memory = std::aligned_alloc(kSlabBytes, kSlabBytes);
        if (!memory) throw std::bad_alloc();
        if (huge && kHugePages) ::madvise(memory, kSlabBytes, MADV_HUGEPAGE);
        kxPopulatePages(memory, kSlabBytes);
        Slab* slab = new (memory) Slab;
        slab->fresh = static_cast<unsigned char*>(memory) + kFirstCell;
        return slab;
    }

    void Add(Slab* slab)
    {
        ++slabs_;
        free_ += kPerSlab;
        Link(slab);
    }

    void Drop(Slab* slab)
    {
        Unlink(slab);
        free_ -= kPerSlab;
        slab->~Slab();
        std::free(slab);
        --slabs_;
    }

    std::mutex mutex_;
    Slab* open_ = nullptr;
    size_t slabs_ = 0;
    size_t free_ = 0;  // free cells of all slabs
};
