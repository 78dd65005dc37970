#include "font/text/CodeList.h"

#include <gtest/gtest.h>

namespace {

TCodeSet codesOf(std::initializer_list<int> codes)
{
    TCodeSet set;
    for (int c : codes)
        set.set(std::size_t(c));
    return set;
}

// Both ends are included, so rangeOf(192, 195) holds four codes; a low above high would give the
// empty set.
TCodeSet rangeOf(int low, int high)
{
    TCodeSet set;
    for (int c = low; c <= high; ++c)
        set.set(std::size_t(c));
    return set;
}

} // namespace

TEST(CodeList, TheGrammarAcceptsAndRefuses)
{
    const TEncoding cp1251(QStringLiteral("cp1251"));
    const struct
    {
        const char *list;
        TCodeListError::TKind error;
        // Compared only in rows that succeed; the {} in a refused row is a filler.
        TCodeSet codes;
    } cases[] = {
        {"", TCodeListError::None, {}},
        {" , ,", TCodeListError::None, {}},
        {"65", TCodeListError::None, codesOf({65})},
        {" 007 ", TCodeListError::None, codesOf({7})},
        {"0,255", TCodeListError::None, codesOf({0, 255})},
        {"192-195", TCodeListError::None, rangeOf(192, 195)},
        {"192 - 195", TCodeListError::None, rangeOf(192, 195)},
        {"7-7", TCodeListError::None, codesOf({7})},
        {"168,184,192-255,Ё", TCodeListError::None, codesOf({168, 184}) | rangeOf(192, 255)},
        {"Ё", TCodeListError::None, codesOf({168})},
        {"ЁёЇї", TCodeListError::None, codesOf({168, 184, 175, 191})},
        {"Ё ё", TCodeListError::None, codesOf({168, 184})},
        {"ЁёЇї,10,13", TCodeListError::None, codesOf({168, 184, 175, 191, 10, 13})},
        {"-", TCodeListError::None, codesOf({45})},
        {"A,-,B", TCodeListError::None, codesOf({65, 45, 66})},
        {"256", TCodeListError::NotACode, {}},
        {"+5", TCodeListError::NotACode, {}},
        {"-5", TCodeListError::NotARange, {}},
        {"1a", TCodeListError::NotACode, {}},
        {"Ж1", TCodeListError::NotACode, {}},
        {"0x41", TCodeListError::NotACode, {}},
        {"200-100", TCodeListError::NotARange, {}},
        {"0-256", TCodeListError::NotARange, {}},
        {"5-", TCodeListError::NotARange, {}},
        {"1-2-3", TCodeListError::NotARange, {}},
        {"a-z", TCodeListError::DashInRun, {}},
        {"--", TCodeListError::DashInRun, {}},
        {"Ѣ", TCodeListError::NotInCodePage, {}},
        {"65,ЁѢ", TCodeListError::NotInCodePage, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        // The set starts with code 1, which no accepted row expects. A successful parse must
        // therefore replace the old contents, not add to them, and a refused one must leave
        // exactly this set.
        TCodeSet codes = codesOf({1});
        TCodeListError error;
        const bool ok = ParseCodeList(QString::fromUtf8(c.list), cp1251, codes, &error);
        EXPECT_EQ(ok, c.error == TCodeListError::None);
        EXPECT_EQ(error.Kind, c.error);
        if (ok)
            EXPECT_EQ(codes, c.codes);
        else
            EXPECT_EQ(codes, codesOf({1})); // left as it was
    }
    TCodeListError error;
    TCodeSet codes;
    // The reported item comes without the spaces around it, and the reported character is the one
    // that failed: Ж exists in cp1251, so the error names Ѣ and not the first letter of the item.
    EXPECT_FALSE(ParseCodeList(QStringLiteral("65, ЖѢ "), cp1251, codes, &error));
    EXPECT_EQ(error.Item, QStringLiteral("ЖѢ"));
    EXPECT_EQ(error.Char, U'Ѣ');
}

TEST(CodeList, WrittenListsReadBackAsTheSameSet)
{
    // Every code of every offered code page, alone and all together, and a
    // few mixtures: the text reads back as the set.
    for (const char *name : {"cp1251", "cp1250", "cp1252", "cp866", "latin1"}) {
        SCOPED_TRACE(name);
        const TEncoding encoding{QString::fromLatin1(name)};
        // The second set takes every third code from 1 to 253, so no two of its codes are
        // neighbours and no range can form, while the full set is one unbroken run.
        TCodeSet all, odd;
        for (int code = 0; code < 256; ++code) {
            const TCodeSet one = codesOf({code});
            TCodeSet back;
            // The output starts empty and the text is parsed under the same encoding that wrote
            // it; the same letter can have another code in another page.
            ASSERT_TRUE(ParseCodeList(CodeListText(one, encoding), encoding, back)) << code;
            EXPECT_EQ(back, one) << code;
            all.set(std::size_t(code));
            if (code % 3 == 1)
                odd.set(std::size_t(code));
        }
        for (const TCodeSet &set : {all, odd, TCodeSet()}) {
            TCodeSet back;
            ASSERT_TRUE(ParseCodeList(CodeListText(set, encoding), encoding, back));
            EXPECT_EQ(back, set);
        }
    }
    const TEncoding cp1251(QStringLiteral("cp1251"));
    // Letters are gathered into one run at the front, and the rest follow as ascending numbers.
    // The comma (44), dash (45) and digit 0 (48) must stay numbers, because as characters the list
    // parser would take them for a separator, a range mark or part of a number.
    EXPECT_EQ(CodeListText(codesOf({10, 44, 45, 48, 65, 168, 184}), cp1251),
              QStringLiteral("AЁё,10,44,45,48"));
}

TEST(CodeList, SingleCodesAndStringsOfCharacters)
{
    const TEncoding cp1251(QStringLiteral("cp1251"));
    const struct
    {
        const char *item;
        // Unlike in a list, a lone comma is accepted here as code 44, since a single item needs no
        // separator. Two characters are refused even when both are the same letter, and so is an
        // empty item.
        int code; // -1: refused
    } items[] = {{"65", 65},  {" 0 ", 0}, {"Ё", 168}, {"-", 45}, {",", 44},
                 {"256", -1}, {"ЁЁ", -1}, {"+1", -1}, {"Ѣ", -1}, {"", -1}};
    for (const auto &c : items) {
        SCOPED_TRACE(c.item);
        uint8_t code = 0;
        EXPECT_EQ(ParseCodeItem(QString::fromUtf8(c.item), cp1251, code), c.code >= 0);
        if (c.code >= 0)
            EXPECT_EQ(code, c.code);
    }
    // A string of characters takes every character as itself.
    TCodeSet codes;
    // The digit, comma and dash give 49, 44 and 45 with no list meaning. The space adds nothing:
    // 32 is absent from the expected set.
    ASSERT_TRUE(ParseCharacters(QStringLiteral("Ёё 1,-"), cp1251, codes));
    EXPECT_EQ(codes, codesOf({168, 184, 49, 44, 45}));
    TCodeListError error;
    EXPECT_FALSE(ParseCharacters(QStringLiteral("ЁѢ"), cp1251, codes, &error));
    EXPECT_EQ(error.Kind, TCodeListError::NotInCodePage);
    EXPECT_EQ(error.Char, U'Ѣ');
}
