// Only http and https addresses reach the browser.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/net/OpenUrl.h"

namespace {

TEST(OpenUrlTest, OnlyWebAddressesAreHandedOver) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/game", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},
        {"example.org", false},
        {"https://", false},
        {"", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"-https://example.org", false},
    };
    std::vector<std::string> opened;
    engine::SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    for (const Case& c : cases) {
        opened.clear();
        engine::DevLog::Clear();
        EXPECT_EQ(engine::OpenURL(c.url), c.opened) << c.url;
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.url;
        if (!c.opened) {
            const auto log = engine::DevLog::Take();
            ASSERT_EQ(log.size(), 1u) << c.url;
            EXPECT_NE(log[0].find("only http and https"), std::string::npos);
        }
    }
    engine::SetUrlOpener(nullptr);
}

}  // namespace
