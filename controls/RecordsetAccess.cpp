/*
 * Anchors the interface's virtual table through its one out-of-line member.
 */
#include "controls/RecordsetAccess.h"

namespace varnly::controls {

RecordsetAccess::~RecordsetAccess() = default;

}  // namespace varnly::controls
