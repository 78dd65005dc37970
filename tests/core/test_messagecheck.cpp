// The checks of message files: what the game's reader trips on, the messages
// a translation lacks, and what the conversion to a code page maps or loses.
#include "font/messages/MessageCheck.h"
#include "font/messages/MessageFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the length from size() and not from a terminating zero, so a zero byte inside the text is
// passed on like the others. The "zero byte" case below depends on this.
TMessageLint lint(const std::string &text)
{
    return LintMessageFile(reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

// One file text with one defect, and the finding it must give. File is a std::string, not a char
// pointer, because it may hold a zero byte and because some rows are joined from long texts.
struct TLintCase
{
    const char *Name;
    std::string File;
    TLintKind Kind;
    int64_t Line;
    bool GameStops;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; without it a failed case
// would show as a dump of the struct's bytes.
void PrintTo(const TLintCase &c, std::ostream *os)
{
    *os << c.Name;
}

class MessageLint : public testing::TestWithParam<TLintCase>
{
};

TEST_P(MessageLint, FindsTheOneDefectWhereItIs)
{
    const TLintCase &c = GetParam();
    const TMessageLint result = lint(c.File);
    // ASSERT, not EXPECT: the lines below index Findings[0], which must not be read when the list
    // is empty.
    ASSERT_EQ(result.Findings.size(), 1u) << c.Name;
    EXPECT_EQ(result.Findings[0].Kind, c.Kind);
    EXPECT_EQ(result.Findings[0].Line, c.Line);
    EXPECT_EQ(result.GameStops, c.GameStops);
}

// One above the 899 limit and still below 1023, so the row expects the dialog finding and a game
// that reads on.
const std::string Long900(900, 'a');
// The first length above 1023. The row expects FieldTooLong alone: a field this long must not be
// reported against the dialog limit as well.
const std::string Long1024(1024, 'b');

INSTANTIATE_TEST_SUITE_P(
    Defects, MessageLint,
    testing::Values(
        TLintCase{"duplicate", "{100}{}{One}\n{101}{}{Two}\n{100}{}{Three}\n",
                  TLintKind::DuplicateNumber, 3, false},
        TLintCase{"stray close", "{100}{}{One}\n}\n{101}{}{Two}\n", TLintKind::StrayClose, 2, true},
        TLintCase{"doubled close", "{100}{}{One}}\n{101}{}{Two}\n", TLintKind::StrayClose, 1, true},
        TLintCase{"open in a field", "{100}{}{One {two}\n", TLintKind::OpenInField, 1, false},
        TLintCase{"never closed", "{100}{}{One}\n{101}{}{Two\n\n", TLintKind::Unclosed, 2, true},
        TLintCase{"two fields", "{100}{}{One}\n{101}{Two}\n{102}{}{Three}\n", TLintKind::FieldCount,
                  2, false},
        TLintCase{"four fields", "{100}{}{One}{x}\n", TLintKind::FieldCount, 1, false},
        TLintCase{"text outside", "{100}{}{One}\nstray words\n{101}{}{Two}\n",
                  TLintKind::TextOutside, 2, false},
        TLintCase{"not a number", "{100}{}{One}\n{1O1}{}{Two}\n", TLintKind::NotANumber, 2, true},
        TLintCase{"empty number", "{}{}{One}\n", TLintKind::NotANumber, 1, true},
        TLintCase{"a hundred digits", "{100}{}{One}\n{" + std::string(100, '9') + "}{}{Two}\n",
                  TLintKind::OutOfRange, 2, false},
        TLintCase{"past the int", "{-2147483649}{}{One}\n", TLintKind::OutOfRange, 1, false},
        TLintCase{"a lone sign", "{100}{}{One}\n{-}{}{Two}\n", TLintKind::LoneSign, 2, false},
        TLintCase{"a lone plus over lines", "{+\n}{}{One}\n", TLintKind::LoneSign, 1, false},
        TLintCase{"over 899", "{100}{}{One}\n{101}{}{" + Long900 + "}\n",
                  TLintKind::OverDialogBuffer, 2, false},
        TLintCase{"over 1023", "{100}{}{" + Long1024 + "}\n", TLintKind::FieldTooLong, 1, true},
        TLintCase{"lone carriage return", "{100}{}{One\rTwo}\n", TLintKind::LineEndKept, 1, false},
        TLintCase{"zero byte", std::string("{100}{}{On\0e}\n", 14), TLintKind::ZeroByte, 1, false}),
    [](const testing::TestParamInfo<TLintCase> &info) {
        std::string name = info.param.Name;
        for (char &c : name)
            if (!std::isalnum(uint8_t(c)))
                c = '_';
        return name;
    });

TEST(MessageLint, AWellFormedFileHasNoFindings)
{
    // Comments, a text over several lines (the game drops the line feeds),
    // CR LF line ends, a signed number, blank lines, a byte order mark, and
    // two messages on one line.
    const TMessageLint result = lint("\xEF\xBB\xBF# Dialog of the Den\r\n"
                                     "{100}{}{Hello.}\r\n"
                                     "\r\n"
                                     "{101}{snd01}{A text that\n runs over two lines.}\n"
                                     "{-5}{}{Negative.}  # a comment after a message\n"
                                     "{200}{}{Two} {201}{}{on one line}\n");
    // The streamed text is evaluated only when the expectation fails, so Findings[0] is not
    // touched while the list is empty.
    EXPECT_TRUE(result.Findings.empty()) << LintKindName(result.Findings[0].Kind);
    EXPECT_FALSE(result.GameStops);
    // 100, 101, -5, 200 and 201, in file order: the second message on the last line counts too. An
    // ASSERT, because the lines below index up to 4.
    ASSERT_EQ(result.Numbers.size(), 5u);
    EXPECT_EQ(result.Numbers[1].Number, 101);
    EXPECT_EQ(result.Numbers[1].Line, 4);
    EXPECT_EQ(result.Numbers[2].Number, -5);
    EXPECT_EQ(result.Numbers[4].Number, 201);
}

// The game takes an optional sign and digits and converts them with atoi:
// the numbers it holds as they are, a lone sign as 0, the rest at the range's
// nearest end.
TEST(MessageLint, NumbersAsTheGameReadsThem)
{
    const struct
    {
        std::string Field;
        TNumberRead Read;
        int64_t Number;
    } cases[] = {
        {"2147483647", TNumberRead::Number, 2147483647},
        {"-2147483648", TNumberRead::Number, -2147483648LL},
        {"+0012", TNumberRead::Number, 12},
        {"2147483648", TNumberRead::OutOfRange, 2147483647},
        {std::string(100, '7'), TNumberRead::OutOfRange, 2147483647},
        {"-" + std::string(100, '1'), TNumberRead::OutOfRange, -2147483648LL},
        {"-", TNumberRead::LoneSign, 0},
        {"+", TNumberRead::LoneSign, 0},
        {"", TNumberRead::NotANumber, 0},
        {"--1", TNumberRead::NotANumber, 0},
        {"1-", TNumberRead::NotANumber, 0},
        {" 1", TNumberRead::NotANumber, 0},
    };
    for (const auto &c : cases) {
        int64_t number = -99;
        const auto *p = reinterpret_cast<const uint8_t *>(c.Field.data());
        EXPECT_EQ(ReadMessageNumber(p, p + c.Field.size(), number), c.Read) << c.Field;
        if (c.Read != TNumberRead::NotANumber)
            EXPECT_EQ(number, c.Number) << c.Field;
    }
    // The messages after such a number are read: it is listed, and so are they.
    const TMessageLint result = lint("{-}{}{Zero}\n{" + std::string(100, '9') +
                                     "}{}{Big}\n"
                                     "{5}{}{Five}\n{5}{}{Again}\n");
    ASSERT_EQ(result.Numbers.size(), 4u);
    EXPECT_EQ(result.Numbers[0].Number, 0);
    EXPECT_EQ(result.Numbers[1].Number, 2147483647);
    ASSERT_EQ(result.Findings.size(), 3u);
    EXPECT_EQ(result.Findings[2].Kind, TLintKind::DuplicateNumber);
    EXPECT_FALSE(result.GameStops);
    const QString text = LintFindingText(result.Findings[1], TEncoding(QStringLiteral("cp1251")));
    EXPECT_TRUE(text.contains(QStringLiteral("atoi"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2147483647"))) << text.toStdString();
}

TEST(MessageLint, NamesEveryDefectOfAFileWithTheirNumbers)
{
    const TMessageLint result = lint("{100}{}{One}\n"
                                     "{100}{}{Again}\n"
                                     "oops\n"
                                     "{102}{Two}\n"
                                     "{103}{}{Three}}\n");
    ASSERT_EQ(result.Findings.size(), 4u);
    EXPECT_EQ(result.Findings[0].Kind, TLintKind::DuplicateNumber);
    EXPECT_EQ(result.Findings[0].Message, 100);
    EXPECT_EQ(result.Findings[0].OtherLine, 1);
    EXPECT_EQ(result.Findings[1].Kind, TLintKind::TextOutside);
    EXPECT_EQ(result.Findings[1].Excerpt, QByteArray("oops"));
    EXPECT_EQ(result.Findings[2].Kind, TLintKind::FieldCount);
    EXPECT_EQ(result.Findings[2].Message, 102);
    // The number of fields found, where a message needs three.
    EXPECT_EQ(result.Findings[2].Count, 2);
    EXPECT_EQ(result.Findings[3].Kind, TLintKind::StrayClose);
    EXPECT_EQ(result.Findings[3].Line, 5);
}

TEST(MessageLint, QuotedBytesCannotActOnTheTerminal)
{
    // Escape followed by [2J clears a terminal and a carriage return returns to the start of the
    // line, so a raw quote could wipe the report and write "files OK" over it. The text must spell
    // both bytes out as \x1b and \x0d.
    const TMessageLint result = lint("\x1b[2J\rfiles OK\n{1}{}{a}\n");
    ASSERT_EQ(result.Findings.size(), 1u);
    const QString text = LintFindingText(result.Findings[0], TEncoding(QStringLiteral("cp1251")));
    EXPECT_FALSE(text.contains(QChar(0x1b)));
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    EXPECT_TRUE(text.contains(QStringLiteral("\\x1b[2J\\x0dfiles OK"))) << text.toStdString();
}

TEST(MessageCompare, ListsMissingAndExtraEachOnce)
{
    const std::vector<TMessageNumber> reference{{100, 1}, {101, 2}, {102, 3}, {104, 5}};
    const std::vector<TMessageNumber> translation{{100, 1}, {102, 2}, {103, 3}, {103, 4}};
    const TMessageDiff diff = CompareMessages(reference, translation);
    ASSERT_EQ(diff.Missing.size(), 2u);
    EXPECT_EQ(diff.Missing[0].Number, 101);
    // The line of a missing message is its line in the reference, that of an extra one its line in
    // the translation.
    EXPECT_EQ(diff.Missing[0].Line, 2);
    EXPECT_EQ(diff.Missing[1].Number, 104);
    ASSERT_EQ(diff.Extra.size(), 1u);
    EXPECT_EQ(diff.Extra[0].Number, 103);
    EXPECT_EQ(diff.Extra[0].Line, 3);
}

TEST(MessageCompare, FemaleFilesAreCheckedAgainstTheirMaleFiles)
{
    EXPECT_EQ(MaleCounterpart(QStringLiteral("dialog_female/acbrahmn.msg")),
              QStringLiteral("dialog/acbrahmn.msg"));
    // The suffix is found in either case and on a folder at any depth, and the rest of the path
    // keeps its spelling.
    EXPECT_EQ(MaleCounterpart(QStringLiteral("russian/CUTS_FEMALE/Intro.msg")),
              QStringLiteral("russian/CUTS/Intro.msg"));
    EXPECT_TRUE(MaleCounterpart(QStringLiteral("dialog/acbrahmn.msg")).isEmpty());
    // The folder's name must end in the suffix; "female" in the file name does not count, and the
    // empty result means there is no male file.
    EXPECT_TRUE(MaleCounterpart(QStringLiteral("game/female_dialog.msg")).isEmpty());
}

struct TMapCase
{
    const char *Encoding;
    const char16_t *Text;
    const char *Bytes;
};

TEST(TextMap, TypographicCharactersBecomeWhatTheCodePageHas)
{
    const TMapCase cases[] = {
        // cp1251 has dashes, the ellipsis and typographic quotes of its own.
        {"cp1251", u"\u201C\u0414\u0430\u201D \u2014 \u2026", "\x93\xc4\xe0\x94 \x97 \x85"},
        // cp866 has none of them.
        {"cp866", u"\u201C\u0414\u0430\u201D \u2014 \u2026", "\"\x84\xa0\" - ..."},
        // The game breaks only at spaces: a code page's own no-break space is
        // kept (160 in cp1251, 255 in cp866); the non-breaking hyphens become '-'.
        {"cp1251", u"a\u00A0b\u2011c\u2010d",
         "a\xA0"
         "b-c-d"},
        {"cp866", u"a\u00A0b",
         "a\xFF"
         "b"},
        {"cp866", u"\u2018x\u2019 \u2013 \u00AB\u00BB", "'x' - \"\""},
    };
    const TTextMap map = TTextMap::Typographic();
    for (const TMapCase &c : cases) {
        TMapTally tally;
        const QByteArray bytes = EncodeMapped(
            QString::fromUtf16(c.Text), TEncoding(QString::fromLatin1(c.Encoding)), map, tally);
        EXPECT_EQ(bytes, QByteArray(c.Bytes)) << c.Encoding;
        EXPECT_TRUE(tally.Lost.empty()) << c.Encoding;
    }
}

TEST(TextMap, UserPairsWinAndWhatIsLeftIsCounted)
{
    TTextMap map = TTextMap::Typographic();
    QString error;
    // Commas separate the pairs, so the comma itself is written as a word. The left side may also
    // be the character or its U+ number.
    ASSERT_TRUE(map.AddPairs(QStringLiteral("\u2014=--,U+2116=No,comma=;"), error))
        << error.toStdString();
    TMapTally tally;
    const QByteArray bytes =
        EncodeMapped(QStringLiteral("a\u2014b, \u2116 5 \u20AC\u20AC \U0001F600"),
                     TEncoding(QStringLiteral("cp866")), map, tally);
    // The user's "--" replaces the built-in "-", and a pair applies even to a character the code
    // page has, as the comma shows. The emoji takes two UTF-16 units but is one character, so it
    // gives one question mark and a count of 1.
    EXPECT_EQ(bytes, QByteArray("a--b; No 5 ?? ?"));
    EXPECT_EQ(tally.Mapped.at(0x2014).To, QStringLiteral("--"));
    EXPECT_EQ(tally.Mapped.at(U',').Count, 1);
    EXPECT_EQ(tally.Lost.at(0x20AC), 2);
    EXPECT_EQ(tally.Lost.at(0x1F600), 1);

    // In turn: two characters on the left, none at all, half of a surrogate pair, and no equals
    // sign. The error must quote the refused pair.
    for (const char *bad : {"ab=c", "=x", "U+D800=x", "nothing"}) {
        TTextMap other;
        EXPECT_FALSE(other.AddPairs(QString::fromLatin1(bad), error)) << bad;
        EXPECT_TRUE(error.contains(QString::fromLatin1(bad))) << error.toStdString();
    }
}

} // namespace
