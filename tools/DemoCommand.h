#pragma once

#include <ostream>

#include "tools/CommandLine.h"

namespace varnly::tools {

// qdmtool demo DB [--items N] [--days D] [--seed S]: creates DB afresh with the
// retail schema and fills it with a demo shop (see FillDemoShop), then prints
// what it made and how to log in. The exit status is 0 on success.
int RunDemo(const ToolCommand& command, std::ostream& out, std::ostream& err);

}  // namespace varnly::tools
