// UTF-8 and UTF-16 both ways through files/, on Windows: valid text keeps
// every character, invalid text gives nothing rather than another name.
#include <gtest/gtest.h>

#include <string>

#include "utf16.h"

namespace {

TEST(Utf16, ValidTextGoesBothWaysUnchanged) {
    const struct {
        std::string utf8;
        std::wstring utf16;
    } cases[] = {
        {"", L""},
        {"model.msh", L"model.msh"},
        {u8"modèle-модель.msh", L"modèle-модель.msh"},
        {u8"\U0001F600.msh", L"\U0001F600.msh"},  // beyond 16 bits: a surrogate pair in UTF-16
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf16, InvalidUtf8GivesNothing) {
    const std::string cases[] = {
        "\xff.msh",          // never a UTF-8 byte
        "a\x80.msh",         // a continuation byte alone
        "\xc0\xaf.msh",      // an overlong '/'
        "\xed\xa0\x80.msh",  // a surrogate written as UTF-8
        "end\xe2\x82",       // cut short
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Utf16FromUtf8(cases[i]), L"") << "case " << i;
}

TEST(Utf16, UnpairedSurrogatesGiveNothing) {
    const std::wstring cases[] = {
        L"mod\xd800le.msh",   // a high surrogate alone
        L"\xdc00.msh",        // a low one alone
        L"model\xd83d",       // a high one at the end
        L"\xde00\xd83d.msh",  // a pair the wrong way round
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Utf8FromUtf16(cases[i]), "") << "case " << i;
}

}  // namespace
