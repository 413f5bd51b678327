#pragma once
// Text formats the screens share: place ordinals ("st", "nd", "rd", "th") and short money amounts
// ("1.2K", "100K", "1.2KK").
#include <map>
#include <string>
#include <string_view>

namespace skylane {

class Formatter {
public:
    // Suffix by last digit; every other digit (and 11 to 13) takes "th".
    static const std::map<int, std::string>& Orderings();
    static const std::string& PlaceToOrdinal(int value);
    // Below 1000 the amount with digit grouping; up to 99999 thousands cut to one decimal and "K";
    // above that the thousands formatted again, followed by "K".
    static std::string Money(int num);
    // What Money shows besides digits and punctuation: a label counting money rasterises it ahead.
    static constexpr std::u32string_view MoneyLetters = U"K";
};

}  // namespace skylane
