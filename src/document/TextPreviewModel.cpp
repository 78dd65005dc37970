#include "document/TextPreviewModel.h"

#include "font/text/Coverage.h"

#include <algorithm>

void TTextPreviewModel::SetText(const QString &text, const TEncoding &encoding)
{
    TEncodedText encoded = EncodeText(text, encoding, TMissingChars::Skip);
    FLines = std::move(encoded.Lines);
    FMissingPlaces = std::move(encoded.Missing);
    FMissing.clear();
    // Length counts UTF-16 units, so a character kept as a surrogate pair is compared and added
    // whole. A repeated character stays in FMissingPlaces at each position but enters FMissing
    // once.
    for (const TMissingChar &m : FMissingPlaces) {
        const QString character = text.mid(m.Position, m.Length);
        if (!FMissing.contains(character))
            FMissing += character;
    }
}

bool TTextPreviewModel::UsesCode(int code) const
{
    // The cast keeps the low byte, so a code outside 0..255 would match another one: 321 finds 65.
    return std::any_of(FLines.begin(), FLines.end(), [code](const auto &line) {
        return std::find(line.begin(), line.end(), uint8_t(code)) != line.end();
    });
}

TLayoutResult TTextPreviewModel::Lay(const TAafFont &font, const TTextStyle &style,
                                     const TWrapSetting &wrap, int scale, bool sizeKnown)
{
    FWrapName = wrap.Name;
    // Enlarging multiplies both sides, so the limit shrinks by the square: a scale of 3 leaves a
    // ninth of MaxPicturePixels. The scale must not be 0.
    const int64_t room = MaxPicturePixels / (int64_t(scale) * scale);
    if (!Wrapping()) {
        // Measuring comes before drawing, so a picture over the limit is never built and FPicture
        // keeps the previous one.
        if (!sizeKnown && MeasureText(font, FLines, style.Shadow).Area() > room)
            return TLayoutResult::TooLarge;
        return LayOutText(font, FLines, style, FPicture);
    }
    // The text is one message: the game drops the line breaks inside it.
    std::vector<uint8_t> codes;
    // Nothing is put between the lines: "ab" and "cd" become "abcd".
    for (const auto &line : FLines)
        codes.insert(codes.end(), line.begin(), line.end());
    TWrapChoice choice;
    choice.Box = FindGameBox(wrap.Name.toStdString());
    choice.Width = wrap.Width;
    // Every name but "dialog", box names included, takes the General rule.
    choice.Rule = wrap.Name == QLatin1String("dialog") ? TWrapRule::Dialog : TWrapRule::General;
    const TGameMetrics metrics = GameMetrics(font);
    choice.Fit(metrics, codes.data(), codes.size(), FWrap);
    TWrapStyle wrapStyle;
    wrapStyle.Outline = true;
    wrapStyle.PageGap = std::max<int64_t>(metrics.LineHeight, 4);
    const TLayoutResult result = LayOutWrapped(font, FWrap, style, wrapStyle, FPicture);
    // The wrapped size is known only after the layout, so FPicture has already been replaced when
    // this returns TooLarge.
    if (result == TLayoutResult::Drawn && int64_t(FPicture.Width) * FPicture.Height > room)
        return TLayoutResult::TooLarge;
    return result;
}

QString TTextPreviewModel::WrapSummary() const
{
    if (!Wrapping())
        return {};
    const bool monitor = FWrapName == QLatin1String("monitor");
    // Needed may exceed BoxLines, as in 7 of 5. Without a positive BoxLines there is no limit to
    // show.
    QString lines = FWrap.BoxLines > 0 ? tr("строк: %1 из %2").arg(FWrap.Needed).arg(FWrap.BoxLines)
                                       : tr("строк: %1").arg(FWrap.Needed);
    // The monitor scrolls instead of turning pages, so its page count is left out.
    if (FWrap.Pages > 1)
        lines += monitor ? QString() : tr(", страниц: %1").arg(FWrap.Pages);
    QString what;
    switch (FWrap.End) {
    case TWrapEnd::Fitted:
        what = tr("помещается");
        break;
    case TWrapEnd::Paged:
        what = monitor ? tr("прокручивается: первые строки уходят вверх")
                       : tr("листается по страницам");
        break;
    case TWrapEnd::Cut:
        what = tr("строки за пределами окна не рисуются");
        break;
    case TWrapEnd::Clipped:
        what = tr("слово шире окна обрезано по краю");
        break;
    case TWrapEnd::Dropped:
        what = tr("после слова шире окна остаток сообщения выброшен");
        break;
    case TWrapEnd::LeftOut:
        what = tr("вариант ответа не показан вовсе, без кнопки");
        break;
    case TWrapEnd::WordTooLong:
        what = tr("после слишком длинного слова ничего не рисуется");
        break;
    case TWrapEnd::Failed:
        what = tr("ничего не рисуется: игра отказывается переносить");
        break;
    case TWrapEnd::Hangs:
        what = tr("игра зависает на этом тексте");
        break;
    }
    if (FWrap.Truncated)
        what += tr(" (текст обрезан до %1 байт, которые хранит игра)").arg(FWrap.Codes.size());
    // Passing both strings to one arg call replaces the markers together, so a "%1" inside the
    // first would not be filled by the second.
    return tr("%1: %2").arg(lines, what);
}

QStringList TTextPreviewModel::EmptyGlyphs(const TAafFont &font, const TEncoding &encoding) const
{
    QStringList empty;
    bool seen[256] = {};
    for (const auto &line : FLines)
        for (uint8_t code : line) {
            // Marking each code on first sight lists it once, in order of first use.
            if (seen[code] || code == SpaceCode)
                continue;
            seen[code] = true;
            if (GlyphIsBlank(font, code)) {
                const char32_t ch = encoding.Decode(code);
                // A decoded value of 0 means the code has no character, so code 200 would be shown
                // as "#200".
                empty << (ch ? QString::fromUcs4(&ch, 1) : QStringLiteral("#%1").arg(code));
            }
        }
    return empty;
}

void TTextPreviewModel::MeasureLines(const TAafFont &font, int limit)
{
    FFigures.clear();
    FOver.clear();
    // The old figures are cleared before this return, so none from an unwrapped text remain.
    if (Wrapping())
        return;
    for (const auto &line : FLines) {
        const int64_t width = LineWidth(font, line.data(), line.size());
        // A limit of 0 or less marks no line, and a width equal to the limit is not over.
        FOver.push_back(limit > 0 && width > limit);
        FFigures << (FOver.back() ? tr("%1 > %2").arg(width).arg(limit) : QString::number(width));
    }
}
