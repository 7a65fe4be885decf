#pragma once
// Objects and components come and go by the thousand in a scene change. The general heap
// coalesces every freed block, which costs more the more blocks there are; a pool keeps freed
// blocks by size for the next object instead, so mass destroys stay linear. Main thread only,
// as all game code is. Sanitizer builds use the plain heap, so use-after-free is still caught.
#include <cstddef>
#include <new>

namespace engine::detail {

void* PoolAllocate(std::size_t bytes, std::size_t alignment);
void PoolFree(void* p, std::size_t bytes, std::size_t alignment);

// Class-scope allocation through the pool, for the classes the world makes many of.
struct Pooled {
    static void* operator new(std::size_t n) {
        return PoolAllocate(n, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    }
    static void* operator new(std::size_t n, std::align_val_t a) {
        return PoolAllocate(n, static_cast<std::size_t>(a));
    }
    static void operator delete(void* p, std::size_t n) {
        PoolFree(p, n, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    }
    static void operator delete(void* p, std::size_t n, std::align_val_t a) {
        PoolFree(p, n, static_cast<std::size_t>(a));
    }
};

}  // namespace engine::detail
