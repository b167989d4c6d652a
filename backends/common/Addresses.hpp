#pragma once
// Which addresses the desktop hands to the system to open.

#include <string>

namespace backend {

// Web addresses only (http or https, with a host, no spaces or control characters): the
// system opener would as happily run a local file or a scheme that nobody here can serve.
bool isOpenableAddress(const std::string& address);

}  // namespace backend
