#include "font/text/Coverage.h"

#include <algorithm>
#include <memory>

#include <QChar>

#include <unicode/ucol.h>
#include <unicode/ulocdata.h>
#include <unicode/uset.h>

bool GlyphIsBlank(const TAafFont &font, uint8_t code)
{
    const int width = VisibleWidth(font, code);
    const int height = VisibleHeight(font, code);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (font.Pixels[code][x][y] != 0)
                return false;
    return true;
}

namespace {

struct TCloseLocaleData
{
    void operator()(ULocaleData *data) const { ulocdata_close(data); }
};
struct TCloseSet
{
    void operator()(USet *set) const { uset_close(set); }
};
struct TCloseCollator
{
    void operator()(UCollator *collator) const { ucol_close(collator); }
};

std::u16string Utf16(char32_t ch)
{
    return QString::fromUcs4(&ch, 1).toStdU16String();
}

// Alphabetical order of the language; code point order where ICU has no collator.
void SortForLanguage(const QByteArray &locale, std::vector<char32_t> &letters)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, TCloseCollator> collator(ucol_open(locale.constData(), &status));
    if (U_FAILURE(status) || !collator) {
        std::sort(letters.begin(), letters.end());
        return;
    }
    std::stable_sort(letters.begin(), letters.end(), [&](char32_t a, char32_t b) {
        const std::u16string ua = Utf16(a), ub = Utf16(b);
        return ucol_strcoll(collator.get(), reinterpret_cast<const UChar *>(ua.data()),
                            int32_t(ua.size()), reinterpret_cast<const UChar *>(ub.data()),
                            int32_t(ub.size())) == UCOL_LESS;
    });
}

} // namespace

bool LanguageLetters(const QString &language, std::vector<char32_t> &letters)
{
    letters.clear();
    // A plain locale name only: ICU would read keywords ("@collation=") and
    // odd characters its own way.
    QString name = language;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (name.isEmpty() || name.size() > 32)
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    const QByteArray locale = name.toLatin1();

    // A language ICU does not know opens the default locale with a warning;
    // a known one may fall back to its parent ("pl_PL" to "pl") and is kept.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<ULocaleData, TCloseLocaleData> data(ulocdata_open(locale.constData(), &status));
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || !data)
        return false;
    status = U_ZERO_ERROR;
    std::unique_ptr<USet, TCloseSet> set(ulocdata_getExemplarSet(
        data.get(), nullptr, USET_ADD_CASE_MAPPINGS, ULOCDATA_ES_STANDARD, &status));
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || !set)
        return false;

    // Ranges come first, strings after them; the strings are left out.
    const int32_t ranges = uset_getRangeCount(set.get());
    for (int32_t i = 0; i < ranges; ++i) {
        UChar32 start = 0, end = 0;
        UErrorCode itemStatus = U_ZERO_ERROR;
        uset_getItem(set.get(), i, &start, &end, nullptr, 0, &itemStatus);
        for (UChar32 ch = start; ch <= end; ++ch)
            letters.push_back(char32_t(ch));
    }
    // The root locale ("root", "und") has no letters: not a language.
    if (letters.empty())
        return false;
    SortForLanguage(locale, letters);
    return true;
}

TLetterCoverage SplitLetters(const std::vector<char32_t> &letters, const TEncoding &encoding,
                             const TAafFont &font, const std::bitset<256> &foreign)
{
    TLetterCoverage coverage;
    for (const char32_t ch : letters) {
        uint8_t code = 0;
        if (!encoding.Encode(ch, code))
            coverage.NotInCodePage.push_back(ch);
        else if (GlyphIsBlank(font, code))
            coverage.Empty.push_back(ch);
        else if (foreign[code])
            coverage.Foreign.push_back(ch);
        else
            coverage.Present.push_back(ch);
    }
    return coverage;
}

QStringList OfferedLanguages()
{
    return {QStringLiteral("ru"), QStringLiteral("uk"), QStringLiteral("be"), QStringLiteral("bg"),
            QStringLiteral("sr"), QStringLiteral("pl"), QStringLiteral("cs"), QStringLiteral("sk"),
            QStringLiteral("sl"), QStringLiteral("hr"), QStringLiteral("hu"), QStringLiteral("ro"),
            QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"),
            QStringLiteral("pt"), QStringLiteral("nl"), QStringLiteral("sv"), QStringLiteral("da"),
            QStringLiteral("nb"), QStringLiteral("fi"), QStringLiteral("et"), QStringLiteral("lv"),
            QStringLiteral("lt"), QStringLiteral("tr")};
}

std::vector<char32_t> TypographicSigns(const TEncoding &encoding)
{
    std::vector<char32_t> signs;
    for (int code = 33; code < 256; ++code) {
        const char32_t ch = encoding.Decode(uint8_t(code));
        if (ch == 0 || (ch >= 0x2500 && ch <= 0x25FF))
            continue;
        switch (QChar::category(uint(ch))) {
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Symbol_Math:
        case QChar::Symbol_Currency:
        case QChar::Symbol_Modifier:
        case QChar::Symbol_Other:
            signs.push_back(ch);
            break;
        default:
            break;
        }
    }
    return signs;
}
