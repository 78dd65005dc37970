#pragma once

#include "font/text/Encoding.h"
#include "font/text/GameText.h"
#include "font/text/TextLayout.h"

#include <vector>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What the text preview computes, without its widgets: the text turned into
// lines of codes (with the characters the code page lacks), the layout as
// the game draws or wraps it, the codes whose glyphs are empty, each line's
// width against a limit and the wrap's summary.
class TTextPreviewModel
{
    Q_DECLARE_TR_FUNCTIONS(TTextPreviewModel)
public:
    // The wrap as "Перенос" names it: "" for none, a game box's name, or
    // "general" / "dialog" for a width with that rule.
    struct TWrapSetting
    {
        QString Name;
        int Width = 200;
    };

    // Takes the text in the code page: its lines of codes and what it lacks.
    void SetText(const QString &text, const TEncoding &encoding);
    const TTextLines &Lines() const { return FLines; }
    // The characters the code page lacks, once each, in text order.
    const QString &MissingChars() const { return FMissing; }
    // Each character the code page lacks where it stands in the text.
    const std::vector<TMissingChar> &MissingPlaces() const { return FMissingPlaces; }
    // Whether a line of the text uses the code.
    bool UsesCode(int code) const;

    // Lays the lines out with the font (wrapped as the setting says) for a
    // picture enlarged `scale` times: TooLarge above MaxPicturePixels once
    // enlarged, unless `sizeKnown` (the picture keeps a size already checked).
    TLayoutResult Lay(const TAafFont &font, const TTextStyle &style, const TWrapSetting &wrap,
                      int scale, bool sizeKnown = false);
    // Forgets the picture (nothing drawn).
    void ClearPicture() { FPicture = TTextPicture(); }
    const TTextPicture &Picture() const { return FPicture; }
    bool Wrapping() const { return !FWrapName.isEmpty(); }
    const TWrapResult &Wrap() const { return FWrap; }
    // The line count against the box's lines and what the game does with the
    // text; empty when not wrapping.
    QString WrapSummary() const;

    // The characters (or "#CODE" for a code the code page leaves undefined)
    // of the codes the text uses whose glyphs are empty; the space is drawn
    // by its width and is never one.
    QStringList EmptyGlyphs(const TAafFont &font, const TEncoding &encoding) const;

    // Each line's width ("15", or "15 > 10" over a limit above 0) and whether
    // it is over; none when wrapping (the summary stands for them).
    void MeasureLines(const TAafFont &font, int limit);
    const QStringList &WidthFigures() const { return FFigures; }
    const std::vector<bool> &OverLimit() const { return FOver; }

private:
    TTextLines FLines{1};
    QString FMissing;
    std::vector<TMissingChar> FMissingPlaces;
    TTextPicture FPicture;
    QString FWrapName;
    TWrapResult FWrap;
    QStringList FFigures;
    std::vector<bool> FOver;
};
