#include "platform/Convert.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Accepted {
    const char* text;
    int32_t value;
};

const Accepted AcceptedTexts[] = {
    {"0", 0},
    {"42", 42},
    {"007", 7},
    {"+5", 5},
    {"-5", -5},
    {"-0", 0},
    {"   12", 12},
    {"  -12", -12},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"000000000002147483647", 2147483647},
    {"$10", 16},
    {"$ff", 255},
    {"$Ab", 171},
    {"x1F", 31},
    {"X1f", 31},
    {"0x10", 16},
    {"0X10", 16},
    {"-$10", -16},
    {"+0x10", 16},
    {" $7FFFFFFF", 2147483647},
    // Hexadecimal is a 32-bit pattern: the top bit makes it negative.
    {"$80000000", INT32_MIN},
    {"$FFFFFFFF", -1},
    {"-$FFFFFFFF", 1},
    {"$000000001", 1}, // leading zeros do not count against the 8 digits
};

const char* const RefusedTexts[] = {
    "",
    " ",
    "+",
    "-",
    "$",
    "x",
    "0x",
    "-$",
    "12 ",       // trailing blank
    "1 2",
    "\t12",      // only spaces count as leading blanks
    "12\n",
    "1.0",
    "1e3",
    "abc",
    "$G",
    "0x1G",
    "--1",
    "+-1",
    "- 1",
    "2147483648",
    "-2147483649",
    "99999999999999999999",
    "$100000000",  // more than 32 bits
    "0x0x1",
    "00x1",
    "$-1",
};

} // namespace

TEST(IntegerConversion, AcceptsDecimalAndHexadecimalForms) {
    for (const auto& c : AcceptedTexts) {
        int32_t value = 12345;
        EXPECT_TRUE(TryStrToInt(c.text, value)) << "'" << c.text << "'";
        EXPECT_EQ(value, c.value) << "'" << c.text << "'";
        EXPECT_EQ(StrToInt(c.text), c.value) << "'" << c.text << "'";
    }
}

TEST(IntegerConversion, RefusesOtherTextAndKeepsValue) {
    for (const char* text : RefusedTexts) {
        int32_t value = 12345;
        EXPECT_FALSE(TryStrToInt(text, value)) << "'" << text << "'";
        EXPECT_EQ(value, 12345) << "'" << text << "'";
    }
}

TEST(IntegerConversion, ErrorQuotesTheWholeText) {
    for (const char* text : RefusedTexts) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(IntegerConversion, EmbeddedNulIsRefused) {
    int32_t value = 0;
    EXPECT_FALSE(TryStrToInt(std::string_view("12\0", 3), value));
}

TEST(IntegerConversion, IntToStrGivesPlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(300), "300");
    EXPECT_EQ(IntToStr(-1), "-1");
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
    EXPECT_EQ(IntToStr(INT64_MAX), "9223372036854775807");
}

TEST(IntegerConversion, IntToStrRoundTrips) {
    for (int32_t v : {0, 1, -1, 29, 2147483647, INT32_MIN}) EXPECT_EQ(StrToInt(IntToStr(v)), v);
}

TEST(IntegerConversion, WholeNumberFaultTellsRangeFromForm) {
    const char* const outOfRange = "is out of range (-2147483648 to 2147483647)";
    const char* const notANumber = "is not a whole number";
    const struct { const char* text; const char* fault; } cases[] = {
        {"300", ""},
        {"-2147483648", ""},
        {"$FFFFFFFF", ""},
        {"99999999999", outOfRange},
        {"2147483648", outOfRange},
        {"-2147483649", outOfRange},
        {"  +99999999999", outOfRange},
        {"$1FFFFFFFF", outOfRange},
        {"", notANumber},
        {"-", notANumber},
        {"$", notANumber},
        {"12x", notANumber},
        {"99999999999 ", notANumber},
        {"1.5", notANumber},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeNumberFault(c.text), c.fault) << "'" << c.text << "'";
}
