#pragma once

namespace varnly::platform {

// Keeps freed memory in the process instead of giving the top of the heap
// back to the system at every large free. A commit builds and drops a few
// hundred kilobytes of page copies; giving them back and taking them again
// each time costs a system call and a TLB flush on every processor, more
// than the rest of a small commit. Process-wide; the first call does it.
void KeepFreedMemory();

}  // namespace varnly::platform
