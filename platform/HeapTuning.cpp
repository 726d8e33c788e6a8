#include "platform/HeapTuning.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace varnly::platform {

void KeepFreedMemory() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // Up to this much free memory stays at the top of the heap, and a
        // heap that grows takes this much more at once.
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
    });
#endif
}

}  // namespace varnly::platform
