// Numbers as the runtime writes them: whole numbers plainly, others in the fewest digits that
// read back as the same double.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "runtime/core/Number.hpp"

namespace {

// Negative zero loses its sign. 0.1 + 0.2 needs all 17 digits to read back as the same double,
// while 0.4 needs one. 1e14 is still written out in full, but 1e21 gets an exponent.
TEST(FormatNumber, WholeNumbersPlainlyOthersShortestExact) {
    struct Case {
        double v;
        const char* text;
    };
    for (Case c : {Case{0, "0"}, Case{-0.0, "0"}, Case{480, "480"}, Case{-7, "-7"}, Case{1e14, "100000000000000"},
                   Case{0.4, "0.4"}, Case{115.5, "115.5"}, Case{-2.25, "-2.25"}, Case{0.1 + 0.2, "0.30000000000000004"},
                   Case{1.0 / 3, "0.3333333333333333"}, Case{123456.789, "123456.789"}, Case{1e-7, "1e-07"},
                   Case{1e21, "1e+21"}, Case{std::nan(""), "NaN"},
                   Case{-std::numeric_limits<double>::infinity(), "-Infinity"}}) {
        EXPECT_EQ(rt::formatNumber(c.v), c.text) << c.text;
    }
}

// The whole text must be a number, so a space at either end is refused. Digits may be missing on
// one side of the point but not on both: ".5" and "5." pass, "." does not. A plus sign is accepted
// only in the exponent, and "1e999", too large for a double, gives no value instead of infinity.
TEST(ParseDecimal, PlainDecimalsOnly) {
    struct Case {
        const char* text;
        std::optional<double> v;
    };
    for (Case c : {Case{"12", 12}, Case{"-3.5", -3.5}, Case{".5", 0.5}, Case{"5.", 5}, Case{"1e3", 1000},
                   Case{"2E-2", 0.02}, Case{"1e+2", 100}, Case{"0", 0}, Case{"", std::nullopt},
                   Case{".", std::nullopt}, Case{"-", std::nullopt}, Case{"+1", std::nullopt},
                   Case{" 1", std::nullopt}, Case{"1 ", std::nullopt}, Case{"0x10", std::nullopt},
                   Case{"inf", std::nullopt}, Case{"nan", std::nullopt}, Case{"1e", std::nullopt},
                   Case{"1e-", std::nullopt}, Case{"1e999", std::nullopt}, Case{"1.2.3", std::nullopt},
                   Case{"--1", std::nullopt}}) {
        EXPECT_EQ(rt::parseDecimal(c.text), c.v) << '"' << c.text << '"';
    }
}

}  // namespace
