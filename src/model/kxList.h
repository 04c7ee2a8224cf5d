// Typed pointer lists of the structure model.
//
// Three kinds, so that ownership is visible in the type:
//   kxRefList<T>  refers to entries it never releases (copyable);
//   kxPtrList<T>  releases its entries only while its delete-contents switch is on
//                 (DeleteContents(true)); the switch can be turned on and off;
//   kxOwnList<T>  always releases its entries.
// Releasing means: an entry removed with Erase/DeleteObject/Clear, or still present when the list
// is destroyed, is deleted. Detach removes an entry without releasing it.
//
// The deleter of an entry is taken where the entry is appended, so a list may be declared, moved
// and destroyed where T is only declared (records of other areas such as volumetric data sets).
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
void kxDeleteEntry(T* p)
{
    delete p;
}

// Iterates over the T* of a list of entries {ptr, deleter}.
template <class T, class It>
class kxListIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    kxListIterator() = default;
    explicit kxListIterator(It it) : it_(it) {}
    T* operator*() const { return it_->ptr; }
    kxListIterator& operator++() { ++it_; return *this; }
    kxListIterator operator++(int) { kxListIterator t(*this); ++it_; return t; }
    kxListIterator& operator--() { --it_; return *this; }
    kxListIterator& operator+=(difference_type n) { it_ += n; return *this; }
    kxListIterator operator+(difference_type n) const { return kxListIterator(it_ + n); }
    difference_type operator-(const kxListIterator& o) const { return it_ - o.it_; }
    T* operator[](difference_type n) const { return it_[n].ptr; }
    bool operator==(const kxListIterator& o) const { return it_ == o.it_; }
    bool operator!=(const kxListIterator& o) const { return it_ != o.it_; }
    bool operator<(const kxListIterator& o) const { return it_ < o.it_; }
    It base() const { return it_; }

private:
    It it_{};
};

// A list of pointers that owns its entries only while its delete-contents switch is on.
template <class T>
class kxPtrList {
    struct Entry {
        T* ptr;
        void (*del)(T*);
    };

public:
    using iterator = kxListIterator<T, typename std::vector<Entry>::const_iterator>;
    using const_iterator = iterator;

    explicit kxPtrList(bool deleteContents = false) : owns_(deleteContents) {}
    ~kxPtrList() { Clear(); }
    kxPtrList(const kxPtrList&) = delete;
    kxPtrList& operator=(const kxPtrList&) = delete;
    kxPtrList(kxPtrList&& other) noexcept : items_(std::move(other.items_)), owns_(other.owns_)
    {
        other.items_.clear();
    }
    kxPtrList& operator=(kxPtrList&& other) noexcept
    {
        if (this != &other) {
            Clear();
            items_ = std::move(other.items_);
            owns_ = other.owns_;
            other.items_.clear();
        }
        return *this;
    }

    // Turns releasing of entries on or off (the entries already present included).
    void DeleteContents(bool on) { owns_ = on; }
    bool GetDeleteContents() const { return owns_; }

    size_t GetCount() const { return items_.size(); }
    size_t size() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    bool empty() const { return items_.empty(); }

    // The entry at `index`, or null outside the list.
    T* Item(size_t index) const { return index < items_.size() ? items_[index].ptr : nullptr; }
    T* operator[](size_t index) const { return Item(index); }
    T* GetFirst() const { return items_.empty() ? nullptr : items_.front().ptr; }
    T* GetLast() const { return items_.empty() ? nullptr : items_.back().ptr; }

    void Append(T* p) { items_.push_back(Entry{p, &kxDeleteEntry<T>}); }
    // Makes room for n entries in all, so that a list filled with a known number of entries
    // takes its memory once instead of doubling up to it.
    void Reserve(size_t n) { items_.reserve(n); }
    // Inserts before `index`; an index at or beyond the end appends.
    void Insert(size_t index, T* p)
    {
        if (index >= items_.size())
            Append(p);
        else
            items_.insert(items_.begin() + index, Entry{p, &kxDeleteEntry<T>});
    }

    // Position of the first entry equal to p, or -1.
    int IndexOf(const T* p) const
    {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].ptr == p) return int(i);
        return -1;
    }
    bool Contains(const T* p) const { return IndexOf(p) >= 0; }

    // Removes the entry at `index`, releasing it when the list owns its entries.
    bool Erase(size_t index)
    {
        if (index >= items_.size()) return false;
        Entry e = items_[index];
        items_.erase(items_.begin() + index);
        if (owns_ && e.ptr) e.del(e.ptr);
        return true;
    }
    bool Erase(iterator it) { return Erase(size_t(it.base() - items_.cbegin())); }
    // Removes the first entry equal to p, releasing it when the list owns its entries.
    bool DeleteObject(T* p)
    {
        int i = IndexOf(p);
        return i >= 0 && Erase(size_t(i));
    }
    // Removes the entry at `index` without releasing it; returns it (null outside the list).
    T* Detach(size_t index)
    {
        if (index >= items_.size()) return nullptr;
        T* p = items_[index].ptr;
        items_.erase(items_.begin() + index);
        return p;
    }
    // Removes every entry, releasing them when the list owns its entries.
    void Clear()
    {
        std::vector<Entry> old;
        old.swap(items_);
        if (owns_)
            for (const Entry& e : old)
                if (e.ptr) e.del(e.ptr);
    }

    iterator begin() const { return iterator(items_.cbegin()); }
    iterator end() const { return iterator(items_.cend()); }

private:
    std::vector<Entry> items_;
    bool owns_;
};

// A list that always owns its entries.
template <class T>
class kxOwnList : public kxPtrList<T> {
public:
    kxOwnList() : kxPtrList<T>(true) {}
    kxOwnList(kxOwnList&&) noexcept = default;
    kxOwnList& operator=(kxOwnList&&) noexcept = default;
    void DeleteContents(bool) = delete;
};

// A list of references: it never releases its entries and copies as a list of the same pointers.
template <class T>
class kxRefList {
public:
    using iterator = typename std::vector<T*>::const_iterator;
    using const_iterator = iterator;

    size_t GetCount() const { return items_.size(); }
    size_t size() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    bool empty() const { return items_.empty(); }
    T* Item(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    T* operator[](size_t index) const { return Item(index); }
    void Append(T* p) { items_.push_back(p); }
    // Makes room for n entries in all.
    void Reserve(size_t n) { items_.reserve(n); }
    void Insert(size_t index, T* p)
    {
        if (index >= items_.size())
            items_.push_back(p);
        else
            items_.insert(items_.begin() + index, p);
    }
    int IndexOf(const T* p) const
    {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == p) return int(i);
        return -1;
    }
    bool Contains(const T* p) const { return IndexOf(p) >= 0; }
    bool Erase(size_t index)
    {
        if (index >= items_.size()) return false;
        items_.erase(items_.begin() + index);
        return true;
    }
    bool DeleteObject(T* p)
    {
        int i = IndexOf(p);
        return i >= 0 && Erase(size_t(i));
    }
    void Clear() { items_.clear(); }
    iterator begin() const { return items_.cbegin(); }
    iterator end() const { return items_.cend(); }

private:
    std::vector<T*> items_;
};

// A list of one of the kinds above that takes one pointer until its first entry arrives: records
// with many instances (atoms) keep lists that are nearly always empty this way. It reads like the
// list it wraps; an empty one iterates over nothing.
template <class L>
class kxLazyList {
public:
    using iterator = typename L::iterator;
    using const_iterator = iterator;
    using value_type = std::remove_pointer_t<decltype(std::declval<L>().Item(0))>;

    kxLazyList() = default;
    kxLazyList(const kxLazyList&) = delete;
    kxLazyList& operator=(const kxLazyList&) = delete;

    size_t GetCount() const { return list_ ? list_->GetCount() : 0; }
    size_t size() const { return GetCount(); }
    bool IsEmpty() const { return !list_ || list_->IsEmpty(); }
    bool empty() const { return IsEmpty(); }
    value_type* Item(size_t index) const { return list_ ? list_->Item(index) : nullptr; }
    value_type* operator[](size_t index) const { return Item(index); }
    value_type* GetFirst() const { return Item(0); }
    value_type* GetLast() const { return list_ && !list_->IsEmpty() ? list_->Item(list_->GetCount() - 1) : nullptr; }
    void Append(value_type* p) { Made().Append(p); }
    void Insert(size_t index, value_type* p) { Made().Insert(index, p); }
    int IndexOf(const value_type* p) const { return list_ ? list_->IndexOf(p) : -1; }
    bool Contains(const value_type* p) const { return IndexOf(p) >= 0; }
    bool Erase(size_t index) { return list_ && list_->Erase(index); }
    bool DeleteObject(value_type* p) { return list_ && list_->DeleteObject(p); }
    // Removes every entry (releasing them as the wrapped list does) and gives the memory back.
    void Clear() { list_.reset(); }
    iterator begin() const { return list_ ? list_->begin() : Empty().begin(); }
    iterator end() const { return list_ ? list_->end() : Empty().end(); }
    // The wrapped list, made when it is not there yet.
    L& Made()
    {
        if (!list_) list_ = std::make_unique<L>();
        return *list_;
    }

private:
    static const L& Empty()
    {
        static const L empty;
        return empty;
    }
    std::unique_ptr<L> list_;
};
