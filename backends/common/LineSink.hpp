#pragma once
// Where a backend's own text goes a line at a time: diagnostics, the debug trace, the input
// recorded as a headless script. A sink takes each line without its newline. A native backend
// hands over a stream (standard error, a file) through linesTo(); the page hands over the
// console's functions, and so links no stream at all.

#include <functional>
#include <iosfwd>
#include <string>

namespace backend {

using LineSink = std::function<void(const std::string& line)>;

// Writes each line to `out` with its newline and flushes it, so that a run that ends badly
// still leaves every line behind. `out` must outlive the sink.
LineSink linesTo(std::ostream& out);

}  // namespace backend
