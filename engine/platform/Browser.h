#pragma once
// Opens a web address in the system browser, without a shell. Only https:// addresses with no
// spaces, quotes or control characters are opened; anything else is refused and logged.
#include <functional>
#include <string>

namespace engine {

class Browser {
public:
    static bool IsSafeUrl(const std::string& url);
    // True when the address was handed to the system.
    static bool OpenUrl(const std::string& url);
    // Tests record the addresses instead of opening them (nullptr restores the system browser).
    static void SetOpenerForTests(std::function<bool(const std::string&)> opener);
};

}  // namespace engine
