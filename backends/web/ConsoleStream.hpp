#pragma once
// An output stream whose every line goes to one of the console's functions: the platform
// writes its trace and diagnostics as lines to streams, and the page has a console instead.

#include <ostream>
#include <streambuf>
#include <string>

namespace web {

class ConsoleStream : public std::ostream {
public:
    explicit ConsoleStream(void (*sink)(const std::string&)) : std::ostream(&buffer_), buffer_(sink) {}

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(void (*sink)(const std::string&)) : sink_(sink) {}

    protected:
        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
            if (c == '\n') {
                sink_(line_);
                line_.clear();
            } else {
                line_ += char(c);
            }
            return c;
        }

    private:
        void (*sink_)(const std::string&);
        std::string line_;
    };
    Buffer buffer_;
};

}  // namespace web
