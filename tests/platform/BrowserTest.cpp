/*
 * Checks which addresses the browser helper accepts, and that OpenUrl passes on just those that
 * IsSafeUrl approves. A recording opener takes the place of the real one, so the test launches no
 * browser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Browser.h"

namespace browsertest {

using engine::Browser;

TEST(Browser, OnlyPlainHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool safe;
    } cases[] = {
        {"https://example.com/skylane/more-games", true},
        {"https://example.com", true},
        {"https://example.com/a?b=c&d=e#f", true},
        {"http://example.com/", false},
        {"HTTPS://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@evil.example/", false},
        {"https://example.com/a b", false},
        {"https://example.com/\"; rm -rf ~", false},
        {"https://example.com/$(reboot)'", false},
        {"https://example.com/\n", false},
        {" https://example.com/", false},
        {"", false},
    };
    std::vector<std::string> opened;
    // The opener refers to the local vector, so it is reset after the loop, before that vector
    // goes away.
    Browser::SetOpenerForTests([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    for (const Case& c : cases) {
        EXPECT_EQ(Browser::IsSafeUrl(c.url), c.safe) << c.url;
        EXPECT_EQ(Browser::OpenUrl(c.url), c.safe) << c.url;
    }
    Browser::SetOpenerForTests(nullptr);
    // Matches the three accepted entries in the table: a refused address never reaches the opener.
    EXPECT_EQ(opened.size(), 3u);
    // All of its characters are plain; at 3,020 characters it is refused for its length.
    EXPECT_FALSE(Browser::IsSafeUrl("https://example.com/" + std::string(3000, 'a')));
}

}  // namespace browsertest
