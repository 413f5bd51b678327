/*
 * Turns whole numbers into short texts; Money calls itself for amounts of 100000 and up, and each
 * such round appends one more K.
 */
#include "game/screens/Formatter.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace skylane {

const std::map<int, std::string>& Formatter::Orderings() {
    static const std::map<int, std::string> table = {{1, "st"}, {2, "nd"}, {3, "rd"}};
    return table;
}

const std::string& Formatter::PlaceToOrdinal(int value) {
    static const std::string th = "th";
    // 21 leaves the digit 1 and gives "st", while 111 leaves 11 and gives "th". A negative
    // remainder matches no key, so it gives "th" too.
    int v = value % 100;  // keeps the sign of value, as does the last digit below
    if (v == 11 || v == 12 || v == 13) return th;
    auto it = Orderings().find(v % 10);
    return it == Orderings().end() ? th : it->second;
}

namespace {
std::string Grouped(int num) {
    // Widened first, since the lowest int has no positive counterpart in int.
    std::string digits = std::to_string(std::abs((long long)num));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return num < 0 ? "-" + out : out;
}
}  // namespace

std::string Formatter::Money(int num) {
    if (num > 99999) return Money(num / 1000) + "K";
    if (num < 1000) return Grouped(num);
    // Cut, not rounded: 1999 becomes 19.99, then 19, and reads "1.9K".
    double x = std::trunc((num / 1000.0) * 10.0) / 10.0;
    std::string s = fmt::format("{:.1f}", x);
    if (s.size() == 1) s += ".0";
    return s + "K";
}

}  // namespace skylane
