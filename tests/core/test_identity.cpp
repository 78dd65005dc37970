// Which character a glyph depicts, against reference faces drawn here as
// rows of '#': the verdicts, the code page found and its margin.
#include "GlyphFixtures.h"
#include "font/glyphs/GlyphIdentity.h"

#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct TPicture
{
    int Top; // rows above the baseline
    std::vector<const char *> Rows;
};

// One face that draws the characters it has a picture of, whatever the size.
class TPictureFace : public TReferenceFaces
{
public:
    std::map<char32_t, TPicture> Pictures;
    int Count() const override { return 1; }
    QString Name(int) const override { return QStringLiteral("pictures"); }
    double CapHeight(int) const override { return 0.7; }
    double XHeight(int) const override { return 0.5; }
    bool Draw(int, char32_t ch, double, TReferenceGlyph &glyph) override
    {
        const auto found = Pictures.find(ch);
        if (found == Pictures.end())
            return false;
        const TPicture &p = found->second;
        glyph.Top = p.Top;
        glyph.Height = int(p.Rows.size());
        glyph.Width = int(std::strlen(p.Rows.front()));
        glyph.Coverage.assign(std::size_t(glyph.Width * glyph.Height), 0);
        for (int y = 0; y < glyph.Height; ++y)
            for (int x = 0; x < glyph.Width; ++x)
                glyph.Coverage[std::size_t(y * glyph.Width + x)] = p.Rows[y][x] == '#' ? 255 : 0;
        return true;
    }
};

TPictureFace Face()
{
    TPictureFace face;
    face.Pictures = {
        {U'H', {6, {"#...#", "#...#", "#####", "#...#", "#...#", "#...#"}}},
        {U'Ї', {8, {"#.#", "...", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."}}},
        {U'¯', {8, {"###"}}},
        // Drawn alike, as the references draw them.
        {U'Đ', {6, {"###.", "#..#", "##.#", "#..#", "#..#", "###."}}},
        {U'Ð', {6, {"###.", "#..#", "##.#", "#..#", "#..#", "###."}}},
    };
    return face;
}

// A font with H, so that its baseline and capital height are known, and one
// glyph at `code` drawn from rows; all glyphs stand on the same bottom line.
std::unique_ptr<TAafFont> FontWith(uint8_t code, std::initializer_list<const char *> rows)
{
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    Draw(*font, 'H', {"#...#", "#...#", "#####", "#...#", "#...#", "#...#"});
    if (rows.size() > 0)
        Draw(*font, code, rows);
    return font;
}

} // namespace

TEST(GlyphIdentity, Verdicts)
{
    const struct
    {
        const char *name;
        uint8_t code;
        std::initializer_list<const char *> rows;
        const char *against;
        TGlyphVerdict verdict;
        char32_t expected;
        char32_t looksLike;
        const char *looksLikePage;
        const char *found; // the code page found
    } cases[] = {
        {"a wider macron taken for Ї",
         175,
         {"####", "....", "....", "....", "....", "....", "....", "...."},
         "cp1251",
         TGlyphVerdict::Foreign,
         U'Ї',
         U'¯',
         "cp1252",
         "cp1252"},
        {"macron in its own page",
         175,
         {"###", "...", "...", "...", "...", "...", "...", "..."},
         "cp1252",
         TGlyphVerdict::Native,
         U'¯',
         U'¯',
         "cp1252",
         "cp1252"},
        {"Ї in its own page",
         175,
         {"#.#", "...", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."},
         "cp1251",
         TGlyphVerdict::Native,
         U'Ї',
         U'Ї',
         "cp1251",
         "cp1251"},
        {"a heavy Ї taken for the macron",
         175,
         {"#..#", "....", ".##.", ".##.", ".##.", ".##.", ".##.", ".##."},
         "latin1",
         TGlyphVerdict::Foreign,
         U'¯',
         U'Ї',
         "cp1251",
         "cp1251"},
        {"Ї one pixel to the right",
         175,
         {".#.#", "....", "..#.", "..#.", "..#.", "..#.", "..#.", "..#."},
         "cp1251",
         TGlyphVerdict::Native,
         U'Ї',
         U'Ї',
         "cp1251",
         "cp1251"},
        {"Ї with a heavy stem",
         175,
         {"#..#", "....", ".##.", ".##.", ".##.", ".##.", ".##.", ".##."},
         "cp1251",
         TGlyphVerdict::Native,
         U'Ї',
         U'Ї',
         "cp1251",
         "cp1251"},
        {"like no candidate",
         175,
         {"########", "########", "########", "########", "########", "########", "########",
          "########"},
         "cp1251",
         TGlyphVerdict::Unsure,
         U'Ї',
         0,
         "",
         ""},
        {"drawn alike: Ð against cp1250",
         208,
         {"###.", "#..#", "##.#", "#..#", "#..#", "###."},
         "cp1250",
         TGlyphVerdict::Native,
         U'Đ',
         U'Đ',
         "cp1250",
         "cp1250"},
        {"drawn alike: Đ against cp1252",
         208,
         {"###.", "#..#", "##.#", "#..#", "#..#", "###."},
         "cp1252",
         TGlyphVerdict::Native,
         U'Ð',
         U'Ð',
         "cp1252",
         "cp1252"},
        {"no character in the page",
         152,
         {"###", "...", "...", "...", "...", "...", "...", "..."},
         "cp1251",
         TGlyphVerdict::Unsure,
         0,
         0,
         "",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPictureFace face = Face();
        const auto font = FontWith(c.code, c.rows);
        const TFontIdentity identity = IdentifyFont(*font, face, QString::fromLatin1(c.against));
        EXPECT_EQ(identity.Encoding, QLatin1String(c.against));
        const TGlyphIdentity *g = GlyphIdentityOf(identity, c.code);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Verdict, c.verdict) << VerdictName(g->Verdict).toStdString();
        EXPECT_EQ(g->Expected, c.expected);
        if (c.looksLike != 0) {
            EXPECT_EQ(g->LooksLike, c.looksLike);
            EXPECT_EQ(g->LooksLikeCodePage, QLatin1String(c.looksLikePage));
        }
        if (*c.found)
            EXPECT_EQ(identity.CodePage, QLatin1String(c.found));
        // H is every page's H.
        const TGlyphIdentity *h = GlyphIdentityOf(identity, 'H');
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->Verdict, TGlyphVerdict::Native);
        EXPECT_EQ(GlyphIdentityOf(identity, 'I'), nullptr); // blank
    }
}

// The code page found, its margin and runner-up; nothing above 127, no page.
TEST(GlyphIdentity, CodePageAndMargin)
{
    TPictureFace face = Face();
    const auto macron = FontWith(175, {"###", "...", "...", "...", "...", "...", "...", "..."});
    TFontIdentity identity = IdentifyFont(*macron, face);
    EXPECT_EQ(identity.CodePage, QStringLiteral("cp1252")); // ties latin1: the known order
    EXPECT_EQ(identity.JudgedCodes, 1);
    EXPECT_DOUBLE_EQ(identity.Margin, 1.0);
    EXPECT_EQ(identity.RunnerUp, QStringLiteral("cp1251"));
    EXPECT_EQ(identity.Encoding, QStringLiteral("cp1252"));
    EXPECT_EQ(identity.Faces, QStringList{QStringLiteral("pictures")});
    // The same glyph asked about in latin1: latin1 is named first between
    // equals, and weighed once, as one of the known pages.
    identity = IdentifyFont(*macron, face, QStringLiteral("latin1"));
    EXPECT_EQ(identity.CodePage, QStringLiteral("latin1"));
    QStringList weighed;
    for (const TCodePageFit &fit : identity.Fits)
        weighed << fit.Name;
    EXPECT_EQ(weighed.size(), KnownCodePages().size()) << weighed.join(u' ').toStdString();
    for (const QString &page : KnownCodePages())
        EXPECT_EQ(weighed.count(page), 1) << page.toStdString();
    // Judged again against cp1251: foreign, looking like latin1's macron.
    JudgeAgainst(identity, QStringLiteral("cp1251"));
    EXPECT_EQ(GlyphIdentityOf(identity, 175)->Verdict, TGlyphVerdict::Foreign);
    EXPECT_EQ(GlyphIdentityOf(identity, 175)->LooksLikeCodePage, QStringLiteral("latin1"));

    // No Latin letters to measure the font by, and intensities beyond the
    // editor's (a file may bring them): the glyph is judged all the same.
    auto alone = FontWith(175, {"#.#", "...", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."});
    Draw(*alone, 'H', {});
    alone->Pixels[175][1][7] = 200;
    identity = IdentifyFont(*alone, face);
    EXPECT_EQ(identity.CodePage, QStringLiteral("cp1251"));
    ASSERT_EQ(identity.Glyphs.size(), 1u);
    EXPECT_EQ(identity.Glyphs[0].Verdict, TGlyphVerdict::Native);

    const auto latin = FontWith(0, {});
    identity = IdentifyFont(*latin, face);
    EXPECT_TRUE(identity.CodePage.isEmpty());
    EXPECT_EQ(identity.JudgedCodes, 0);
    EXPECT_EQ(identity.Margin, 0.0);
    EXPECT_EQ(identity.Encoding, QStringLiteral("latin1"));
    ASSERT_EQ(identity.Glyphs.size(), 1u);
    EXPECT_EQ(identity.Glyphs[0].Verdict, TGlyphVerdict::Native);
}

// ForeignCodes gives the codes judged foreign; a font whose capitals are
// under 5 pixels has none (a 4-row macron is judged no letter at all).
TEST(GlyphIdentity, ForeignCodesAndFontsTooSmallToJudge)
{
    TPictureFace face = Face();
    const auto macron = FontWith(175, {"###", "...", "...", "...", "...", "...", "...", "..."});
    TFontIdentity identity = IdentifyFont(*macron, face, QStringLiteral("cp1251"));
    EXPECT_FALSE(identity.TooSmall);
    EXPECT_EQ(ForeignCodes(identity), std::bitset<256>().set(175));
    auto small = std::make_unique<TAafFont>();
    std::memset(small.get(), 0, sizeof(TAafFont));
    Draw(*small, 'H', {"#..#", "####", "#..#", "#..#"});
    Draw(*small, 175, {"###", "...", "...", "..."});
    identity = IdentifyFont(*small, face, QStringLiteral("cp1251"));
    EXPECT_TRUE(identity.TooSmall);
    EXPECT_TRUE(ForeignCodes(identity).none());
    ASSERT_NE(GlyphIdentityOf(identity, 175), nullptr);
    EXPECT_EQ(GlyphIdentityOf(identity, 175)->Verdict, TGlyphVerdict::Unsure);
}

// The letters of a language whose glyphs draw another character: ¯ at the
// code of Ї counts as missing; a true Ї, a blank code and a letter outside
// the code page do not.
TEST(GlyphIdentity, ForeignLettersOfALanguage)
{
    const struct
    {
        const char *name;
        std::initializer_list<const char *> rows;
        bool foreign;
    } cases[] = {
        {"macron", {"####", "....", "....", "....", "....", "....", "....", "...."}, true},
        {"Ї", {"#.#", "...", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."}, false},
        {"blank", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPictureFace face = Face();
        const auto font = FontWith(175, c.rows);
        const TFontIdentity identity = IdentifyFont(*font, face, QStringLiteral("cp1251"));
        const auto foreign = ForeignLetters(identity, {U'H', U'Ї', U'Ő', U'Ж'});
        ASSERT_EQ(foreign.size(), c.foreign ? 1u : 0u);
        if (c.foreign) {
            EXPECT_EQ(foreign[0].Letter, U'Ї');
            EXPECT_EQ(foreign[0].Code, 175);
            EXPECT_EQ(foreign[0].LooksLike, U'¯');
            EXPECT_EQ(foreign[0].LooksLikeCodePage, QStringLiteral("cp1252"));
        }
    }
}

// A glyph as tall as the x-height is no capital, however like one it is
// drawn: a small д in the form of the capital, at the code where cp1251 puts
// д and koi8-r Д, is д (native to cp1251, foreign to koi8-r); the capital at
// the capital height is Д.
TEST(GlyphIdentity, HeightsTellCapitalsFromSmallLetters)
{
    TPictureFace face = Face();
    face.Pictures[U'Д'] = {6, {".###.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", "#####"}};
    face.Pictures[U'д'] = {4, {"..##.", "....#", ".####", "#...#", ".###.", "....."}};
    face.Pictures[U'x'] = {4, {"#...#", ".#.#.", ".#.#.", "#...#"}};
    const struct
    {
        const char *name;
        std::initializer_list<const char *> rows;
        char32_t looksLike;
    } cases[] = {
        {"small", {".###.", ".#.#.", ".#.#.", "#####"}, U'д'},
        {"capital", {".###.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", "#####"}, U'Д'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto font = FontWith(228, c.rows);
        Draw(*font, 'x', {"#...#", ".#.#.", ".#.#.", "#...#"});
        for (const char *page : {"cp1251", "koi8-r"}) {
            SCOPED_TRACE(page);
            const TFontIdentity identity = IdentifyFont(*font, face, QString::fromLatin1(page));
            const TGlyphIdentity *g = GlyphIdentityOf(identity, 228);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->LooksLike, c.looksLike);
            const bool own = (c.looksLike == U'д') == (*page == 'c');
            EXPECT_EQ(g->Verdict, own ? TGlyphVerdict::Native : TGlyphVerdict::Foreign)
                << VerdictName(g->Verdict).toStdString();
        }
    }
}
