#include "sync/Base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64, KnownValues)
{
    struct Case { std::string plain, encoded; };
    const std::vector<Case> cases = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xE9t\xE9\xFF", "6XTp/w=="},
        {"\xFB\xEF\xBE", "++++"}, {"\xFF\xFF\xFF", "////"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(EncodeBase64(test.plain), test.encoded);
        EXPECT_EQ(DecodeBase64(test.encoded), test.plain);
    }
}

TEST(Base64, RoundTripOfEveryByteAndAnyLength)
{
    for (size_t length : {1u, 2u, 3u, 4u, 255u, 256u, 257u, 5000u}) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text += static_cast<char>(1 + i % 255);  // no zero byte
        const std::string encoded = EncodeBase64(text);
        EXPECT_EQ(encoded.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(DecodeBase64(encoded), text) << length;
    }
}

TEST(Base64, DecodingShortGroupsAndZeroBytes)
{
    EXPECT_EQ(DecodeBase64("Zg"), "f") << "a short last group decodes as if padded";
    EXPECT_EQ(DecodeBase64("Zm8"), "fo");
    EXPECT_EQ(DecodeBase64("Zm9vYg"), "foob");
    EXPECT_EQ(DecodeBase64(EncodeBase64(std::string("ab\0cd", 5))), "ab") << "the result ends at its first zero";
    EXPECT_EQ(DecodeBase64("AAAA"), "");
}

}  // namespace
