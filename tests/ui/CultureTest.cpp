// Texts the player reads in their own culture: money without decimals, the price's shortest
// float text, and the countdown's one decimal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Culture.h"

using engine::Culture;

namespace {

#define NBSP "\xc2\xa0"

class CultureTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Culture::Current();
        engine::DevLog::Clear();
    }
    void TearDown() override {
        Culture::Set(saved_);
        engine::DevLog::Clear();
    }
    std::string saved_;
};

TEST_F(CultureTest, FormsInThreeCultures) {
    struct Case {
        const char* culture;
        const char* currency[4];  // 0, 1000, 36000, -990000
        const char* general[4];   // 1500, 0.1, 1e7, 3.25
        const char* one;          // 1
    };
    const Case cases[] = {
        {"en-US",
         {"$0", "$1,000", "$36,000", "-$990,000"},
         {"1500", "0.1", "1E+07", "3.25"},
         "1.0"},
        {"pt-BR",
         {"R$" NBSP "0", "R$" NBSP "1.000", "R$" NBSP "36.000", "-R$" NBSP "990.000"},
         {"1500", "0,1", "1E+07", "3,25"},
         "1,0"},
        {"de-DE",
         {"0" NBSP "\u20ac", "1.000" NBSP "\u20ac", "36.000" NBSP "\u20ac",
          "-990.000" NBSP "\u20ac"},
         {"1500", "0,1", "1E+07", "3,25"},
         "1,0"},
    };
    const float amounts[] = {0, 1000, 36000, -990000};
    const float prices[] = {1500, 0.1f, 1e7f, 3.25f};
    for (const Case& c : cases) {
        Culture::Set(c.culture);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Culture::Currency(amounts[i]), c.currency[i])
                << c.culture << " " << amounts[i];
            EXPECT_EQ(Culture::General(prices[i]), c.general[i]) << c.culture << " " << prices[i];
        }
        EXPECT_EQ(Culture::OneDecimal(1), c.one) << c.culture;
    }
    // Byte for byte: "R$", U+00A0 as C2 A0, then the digits.
    Culture::Set("pt-BR");
    const std::string money = Culture::Currency(36000);
    ASSERT_EQ(money.size(), 10u);
    EXPECT_EQ(std::memcmp(money.data(),
                          "R$\xc2\xa0"
                          "36.000",
                          10),
              0);
    EXPECT_TRUE(engine::DevLog::Take().empty());
}

TEST_F(CultureTest, GeneralFormReadsBackAsTheSameFloat) {
    Culture::Set("en-US");
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.3f, "0.3"},
        {1.0f / 3, "0.33333334"},
        {16777216.0f, "1.6777216E+07"},
        {9999999.0f, "9999999"},
        {0.00001f, "0.00001"},
        {0.000001f, "1E-06"},
        {-2.5f, "-2.5"},
        {-0.0f, "0"},
        {3.4028235e38f, "3.4028235E+38"},
        {1.5e-45f, "1E-45"},
    };
    for (const Case& c : cases) {
        const std::string text = Culture::General(c.value);
        EXPECT_EQ(text, c.text) << c.value;
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.value) << text;
    }
    // Not numbers still give a text rather than nothing or a crash.
    EXPECT_FALSE(Culture::General(std::numeric_limits<float>::quiet_NaN()).empty());
    EXPECT_FALSE(Culture::Currency(std::numeric_limits<float>::infinity()).empty());
}

TEST_F(CultureTest, RoundingAndSignOfMoney) {
    Culture::Set("en-US");
    EXPECT_EQ(Culture::Currency(0.5f), "$1");   // halves away from zero
    EXPECT_EQ(Culture::Currency(-0.4f), "$0");  // no "-$0"
    EXPECT_EQ(Culture::Currency(-0.0f), "$0");
    EXPECT_EQ(Culture::Currency(1234567.0f), "$1,234,567");
    EXPECT_EQ(Culture::OneDecimal(0.25f), "0.3");
    // The same amount in another culture is not the last text again.
    Culture::Set("de-DE");
    EXPECT_EQ(Culture::Currency(1234567.0f), "1.234.567" NBSP "\u20ac");
}

TEST_F(CultureTest, UnknownTagFallsBackToEnUsWithOneLogLinePerTag) {
    const std::string longTag(1000, 'a');
    for (const char* tag : {"xx-ZZ", "!!not a tag", "en-QQ", longTag.c_str()}) {
        Culture::Set(tag);
        EXPECT_EQ(Culture::Currency(36000), "$36,000") << tag;
        EXPECT_EQ(Culture::OneDecimal(1), "1.0") << tag;
        const auto log = engine::DevLog::Take();
        ASSERT_EQ(log.size(), 1u) << tag;
        EXPECT_NE(log[0].find("en-US"), std::string::npos) << log[0];
        EXPECT_LT(log[0].size(), 200u);  // a huge tag is not copied whole
        Culture::Set(tag);
        Culture::Currency(1);
        EXPECT_TRUE(engine::DevLog::Take().empty()) << tag << " logged twice";
    }
    // Locale variables spell tags with an underscore; a tag without a region takes its likely one.
    Culture::Set("pt_BR");
    EXPECT_EQ(Culture::Currency(1000), "R$" NBSP "1.000");
    Culture::Set("pt");
    EXPECT_EQ(Culture::Currency(1000), "R$" NBSP "1.000");
    EXPECT_TRUE(engine::DevLog::Take().empty());
}

}  // namespace
