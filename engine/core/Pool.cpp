/*
 * Supplies the memory behind Pooled, either from one shared pool or, under AddressSanitizer,
 * straight from the heap. Both variants need the size and alignment given at allocation to be
 * repeated when freeing, because the pool finds the block's size class from them.
 */
#include "engine/core/Pool.h"

#include <memory_resource>

#if defined(__SANITIZE_ADDRESS__)
#define SLAMMED_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLAMMED_PLAIN_HEAP 1
#endif
#endif

namespace engine::detail {

#ifndef SLAMMED_PLAIN_HEAP
namespace {
std::pmr::unsynchronized_pool_resource& Pool() {
    // Never destroyed: objects may outlive every other static at exit.
    static auto* pool = new std::pmr::unsynchronized_pool_resource();
    return *pool;
}
}  // namespace

void* PoolAllocate(std::size_t bytes, std::size_t alignment) {
    return Pool().allocate(bytes, alignment);
}

void PoolFree(void* p, std::size_t bytes, std::size_t alignment) {
    // Null is filtered here because deallocate expects a block the pool handed out.
    if (p) Pool().deallocate(p, bytes, alignment);
}
#else
void* PoolAllocate(std::size_t bytes, std::size_t alignment) {
    return ::operator new(bytes, std::align_val_t(alignment));
}

void PoolFree(void* p, std::size_t bytes, std::size_t alignment) {
    (void)bytes;
    ::operator delete(p, std::align_val_t(alignment));
}
#endif

}  // namespace engine::detail
