// What a phone opens from a game reaches the system's opener; nothing else does.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/net/OpenUrl.h"

namespace {

TEST(OpenUrlTest, OnlyWebMailAndStoreAddressesAreHandedOver) {
    struct Case {
        std::string url;
        std::string handed;  // what the opener gets; empty: refused
    };
    const Case cases[] = {
        {"https://example.org/game", "https://example.org/game"},
        {"http://example.org", "http://example.org"},
        {"HTTPS://EXAMPLE.ORG", "https://EXAMPLE.ORG"},
        {"hTtP://user@example.org:8080/a?b#c", "http://user@example.org:8080/a?b#c"},
        {"mailto:a@b.c", "mailto:a@b.c"},
        {"MailTo:a@b.c?subject=Oi", "mailto:a@b.c?subject=Oi"},
        {"market://details?id=org.example.slammed", "market://details?id=org.example.slammed"},
        {"https://example.org/ñandú/速度", "https://example.org/ñandú/速度"},
        // schemes a game has no business opening
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"data:text/html,<script>x</script>", ""},
        {"intent://scan/#Intent;scheme=zxing;end", ""},
        {"ftp://example.org", ""},
        {"https+evil://example.org", ""},
        {"1http://example.org", ""},
        {"-https://example.org", ""},
        {" https://example.org", ""},
        {"example.org", ""},
        {":", ""},
        {"", ""},
        // no host or target
        {"https://", ""},
        {"https:example.org", ""},
        {"https://user@/x", ""},
        {"https://:80/x", ""},
        {"mailto:", ""},
        {"market://", ""},
        // blanks, controls, text that is not what it shows
        {"https://example.org/a b", ""},
        {"https://example.org/a\tb", ""},
        {"https://example.org/\n--flag", ""},
        {std::string("https://example.org/\0x", 21), ""},
        {"https://example.org/\x7f", ""},
        {"https://example.org/\u0085", ""},
        {"https://example.org/\u00a0", ""},
        {"https://example.org/\u3000", ""},
        {"https://example.org/\u202egpj.exe", ""},
        {"https://example.org/\u202a", ""},
        {"https://example.org/\u2066x\u2069", ""},
        {"https://example.org/\xc3", ""},              // cut short
        {"https://example.org/\xc0\xaf", ""},          // overlong '/'
        {"https://example.org/\xed\xa0\x80", ""},      // a surrogate
        {"https://example.org/\xf4\x90\x80\x80", ""},  // past U+10FFFF
        {"https://example.org/" + std::string(engine::kMaxUrlBytes, 'a'), ""},
    };
    std::vector<std::string> opened;
    // Stands in for the system's opener and records what it is given. It returns true, so a false
    // from OpenURL can only mean that the address was refused.
    engine::SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    for (const Case& c : cases) {
        // The record and the log are emptied for each address, so that what is found below belongs
        // to this case only.
        opened.clear();
        engine::DevLog::Clear();
        const bool handed = !c.handed.empty();
        EXPECT_EQ(engine::OpenURL(c.url), handed) << c.url;
        // Comparing the whole list also catches an address that was handed over twice, or handed
        // over although OpenURL returned false.
        EXPECT_EQ(opened, handed ? std::vector<std::string>{c.handed} : std::vector<std::string>{})
            << c.url;
        const auto log = engine::DevLog::Take();
        if (!handed) {
            // Fatal, because log[0] is read next. A refusal must leave exactly one entry, and the
            // loop below holds it to printable ASCII, so a line break or a direction mark in the
            // address cannot show up raw in the log.
            ASSERT_EQ(log.size(), 1u) << c.url;
            EXPECT_NE(log[0].find("only http and https"), std::string::npos);
            // The refused text is shown on one line, whatever it holds.
            for (const unsigned char ch : log[0]) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << c.url;
        } else {
            EXPECT_TRUE(log.empty()) << c.url;
        }
    }
    // The opener holds a reference to the local `opened`, so it must be removed before the test
    // returns.
    engine::SetUrlOpener(nullptr);
}

}  // namespace
