#include "base/kxTextBuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

kxTextBuffer::~kxTextBuffer() { Release(); }

void kxTextBuffer::Release()
{
    if (map_) munmap(map_, mapSize_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    map_ = nullptr;
    mapSize_ = 0;
    forgotten_ = 0;
    std::string().swap(copy_);
    data_ = "";
    size_ = 0;
}

bool kxTextBuffer::Open(const std::string& path, std::string& error, bool regularOnly)
{
    Release();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "Could not open " + path;
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (regularOnly && !S_ISREG(st.st_mode))) {
        ::close(fd);
        error = "Could not read " + path;
        return false;
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        void* m = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (m != MAP_FAILED) {
            fd_ = fd;
            madvise(m, size_t(st.st_size), MADV_SEQUENTIAL);
            map_ = m;
            mapSize_ = size_t(st.st_size);
            data_ = static_cast<const char*>(m);
            size_ = mapSize_;
            return true;
        }
    }
    // Not mappable (empty, a pipe, ...): read it.
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            copy_.clear();
            error = "Could not read " + path;
            return false;
        }
        if (n == 0) break;
        copy_.append(buf, size_t(n));
    }
    ::close(fd);
    data_ = copy_.data();
    size_ = copy_.size();
    return true;
}

void kxTextBuffer::Assign(std::string text)
{
    Release();
    copy_ = std::move(text);
    data_ = copy_.data();
    size_ = copy_.size();
}

void kxTextBuffer::Forget(size_t offset)
{
    if (!map_) return;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t upTo = (offset < mapSize_ ? offset : mapSize_) / page * page;
    if (upTo <= forgotten_) return;
    // A private read-only mapping: dropped pages come back unchanged from the file.
    madvise(static_cast<char*>(map_) + forgotten_, upTo - forgotten_, MADV_DONTNEED);
    forgotten_ = upTo;
}

size_t kxTextBuffer::Read(size_t offset, char* dst, size_t n) const
{
    if (offset >= size_) return 0;
    n = std::min(n, size_ - offset);
    if (fd_ < 0) {
        std::memcpy(dst, data_ + offset, n);
        return n;
    }
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd_, dst + done, n - done, off_t(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;  // cut short since it was opened, or unreadable: the caller sees an end
        done += size_t(r);
    }
    return done;
}

void kxPreferHugePages(void* data, size_t bytes)
{
    const uintptr_t huge = uintptr_t(1) << 21;
    if (bytes < 4 * huge) return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(huge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
