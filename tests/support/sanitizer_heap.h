// AddressSanitizer's view of the heap, for tests that check sizes and leaks exactly. The three
// calls are the sanitizer allocator's public interface; they are declared here because GCC's
// packages ship the runtime without its headers. SPLINORA_SANITIZER_HEAP is 1 only under ASan.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define SPLINORA_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPLINORA_SANITIZER_HEAP 1
#endif
#endif

#ifdef SPLINORA_SANITIZER_HEAP
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();  // bytes in live blocks, as requested
int __sanitizer_get_ownership(const volatile void* p);   // p starts a live block of this allocator
std::size_t __sanitizer_get_allocated_size(const volatile void* p);  // the size asked for at p
}
#endif
