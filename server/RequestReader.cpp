/*
 * A byte-by-byte state machine whose partial frame and in-frame flag survive between calls, so a
 * request split over several reads is joined and several requests in one read come out in order.
 */
#include "server/RequestReader.h"

#include "dbaccess/WireCodec.h"

namespace varnly::server {

using dbaccess::WireCodec;

bool RequestReader::Feed(std::string_view bytes, std::vector<std::string>& frames) {
    for (const char c : bytes) {
        if (c == WireCodec::kFrameStart) {
            partial_.clear();
            in_frame_ = true;
        } else if (!in_frame_ || c == '\0') {
            continue;
        } else if (c == WireCodec::kFrameEnd) {
            frames.push_back(std::move(partial_));
            // The move leaves the string's content unspecified, so it is emptied explicitly.
            partial_.clear();
            in_frame_ = false;
        } else {
            if (partial_.size() >= kMaxFrameLength) {
                return false;
            }
            partial_ += c;
        }
    }
    return true;
}

}  // namespace varnly::server
