#pragma once

#include <cstddef>
#include <new>
#include <sys/mman.h>
#include <cstdint>
#include <vector>

// Memory for picture files and rasters. A photo is tens of megabytes, and
// faulting that in 4 KiB pages costs more than decoding it; large buffers are
// therefore mapped on their own, aligned to 2 MiB and offered to the kernel
// for transparent huge pages. Buffers of a few hundred kilobytes up to that
// (a working original is 1.7 MB) are mapped with all their pages at once,
// one call instead of a fault per page. Small buffers come from the
// ordinary heap.
template <class T>
struct LargeBufferAllocator {
    using value_type = T;

    static constexpr std::size_t HugePage = std::size_t{2} << 20;
    static constexpr std::size_t Page = 4096;
    static constexpr std::size_t PopulatedFrom = std::size_t{256} << 10;
    static constexpr std::size_t HugePagesFrom = 2 * HugePage;

    LargeBufferAllocator() = default;
    template <class U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < PopulatedFrom)
            return static_cast<T*>(::operator new(bytes));
        if (bytes < HugePagesFrom) {
            void* region = mmap(nullptr, roundedUp(bytes, Page), PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            if (region == MAP_FAILED)
                throw std::bad_alloc();
            return static_cast<T*>(region);
        }
        const std::size_t mapped = roundedUp(bytes, HugePage);
        // Over-map by one huge page so an aligned start can be cut out.
        void* region = mmap(nullptr, mapped + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region == MAP_FAILED)
            throw std::bad_alloc();
        auto* start = static_cast<char*>(region);
        const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(start) % HugePage;
        char* aligned = misalignment == 0 ? start : start + (HugePage - misalignment);
        if (aligned != start)
            munmap(start, static_cast<std::size_t>(aligned - start));
        const std::size_t tail = static_cast<std::size_t>(start + mapped + HugePage - (aligned + mapped));
        if (tail > 0)
            munmap(aligned + mapped, tail);
        madvise(aligned, mapped, MADV_HUGEPAGE);
        return reinterpret_cast<T*>(aligned);
    }

    void deallocate(T* pointer, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < PopulatedFrom)
            ::operator delete(pointer);
        else
            munmap(pointer, roundedUp(bytes, bytes < HugePagesFrom ? Page : HugePage));
    }

    template <class U>
    bool operator==(const LargeBufferAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    static std::size_t roundedUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) & ~(unit - 1); }
};

using LargeBuffer = std::vector<std::uint8_t, LargeBufferAllocator<std::uint8_t>>;
