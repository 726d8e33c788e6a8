#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnly::server {

// Cuts the bytes one client sends into request frames. A frame is what stands
// between STX and ETX; bytes outside frames are ignored, an STX inside a frame
// starts it afresh, and 0x00 bytes are dropped.
//
// A frame may hold at most kMaxFrameLength bytes. The longest request our
// client sends (eight location texts, or a 255-character field value) is far
// below it; a longer frame means the peer does not speak the protocol.
class RequestReader {
public:
    static constexpr size_t kMaxFrameLength = 16 * 1024;

    // Appends the body of every frame that ends within `bytes` to `frames`.
    // False when a frame grows past the limit: the reader is then unusable
    // and the client is to be dropped.
    bool Feed(std::string_view bytes, std::vector<std::string>& frames);

private:
    std::string partial_;
    bool in_frame_ = false;
};

}  // namespace varnly::server
