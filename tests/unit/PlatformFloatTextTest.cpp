// The floating-point text conversions of the prize split.
#include "platform/FloatText.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct Read {
    const char* text;
    long double value;
};

const Read ReadTexts[] = {
    {"0", 0.0L},
    {"60", 60.0L},
    {"+5", 5.0L},
    {"-5", -5.0L},
    {"12.5", 12.5L},
    {".5", 0.5L},
    {"1.", 1.0L},
    {"  7  ", 7.0L},
    {"1e3", 1000.0L},
    {"1E-2", 0.01L},
    {"2.5e+1", 25.0L},
    {"007", 7.0L},
    // Beyond a double's range, still an extended value.
    {"1e400", 1e400L},
};

TEST(FloatText, ReadsNumbersInExtendedPrecision)
{
    for (const Read& c : ReadTexts) {
        long double value = -1;
        EXPECT_TRUE(TryStrToFloat(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // The extended reading of 0.1 is not the double's.
    EXPECT_NE(StrToFloat("0.1"), static_cast<long double>(0.1));
}

TEST(FloatText, RefusesWhatIsNoNumber)
{
    for (const char* text : {"", " ", "abc", "1,5", "1.5.2", "$10", "0x10", "1e", "e5", ".", "+", "5%", "1 000",
                             "inf", "nan", "INF", "1e99999", "\t5", "5\n"}) {
        long double value = 42;
        EXPECT_FALSE(TryStrToFloat(text, value)) << text;
        EXPECT_EQ(value, 42) << text;
    }
    try {
        StrToFloat("ten");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'ten' is not a valid floating point value");
    }
}

struct Shown {
    double value;
    const char* text;
};

const Shown ShownTexts[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {180.0, "180"},
    {199.8, "199.8"},
    {-15.0, "-15"},
    {0.1 + 0.2, "0.3"},
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {123456789012345.0, "123456789012345"},
    {999999999999999.0, "999999999999999"},
    {1e15, "1E15"},
    {1234567890123456.0, "1.23456789012346E15"},
    {1.5e20, "1.5E20"},
    {0.0001, "0.0001"},
    {0.00012, "0.00012"},
    {0.00001, "1E-5"},
    {-2.5e-7, "-2.5E-7"},
    {1000000.0, "1000000"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
};

TEST(FloatText, ShowsTheGeneralFormWithFifteenDigits)
{
    for (const Shown& c : ShownTexts)
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
}

} // namespace
