/*
 * Wraps a stream, held by reference, as a line sink.
 */
#include "backends/common/LineSink.hpp"

#include <ostream>

namespace backend {

LineSink linesTo(std::ostream& out) {
    return [&out](const std::string& line) { out << line << '\n' << std::flush; };
}

}  // namespace backend
