// aaftool render: text as the game draws it.
#include "Render.h"
#include "FontFiles.h"
#include "Tool.h"
#include "WrapOptions.h"

#include <cstdio>

namespace {

// The text with the escapes \n (a new line) and \\ (a backslash) replaced;
// any other backslash stays as it is.
QString expandEscapes(const QString &text)
{
    // Both characters of an escape are skipped together, so a result is not read a second time.
    // Typed with two backslashes, C:\\new becomes C:\new; typed with one, it becomes "C:", a new
    // line and "ew".
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            if (text[i + 1] == QLatin1Char('n')) {
                result += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (text[i + 1] == QLatin1Char('\\')) {
                result += QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        // Reached by ordinary characters, by a backslash before any other character and by one
        // that ends the text.
        result += text[i];
    }
    return result;
}

// The colour three eighths of the way from the background to `colour`.
uint32_t dimmedColour(uint32_t colour, uint32_t background)
{
    // The colour channels start at zero so that each can be ORed in; the alpha comes from this
    // constant and not from the two arguments.
    uint32_t result = OpaqueBlack;
    for (int shift = 0; shift < 24; shift += 8) {
        // Signed values, because the step may go downwards. White on black gives 0 + 765 / 8 = 95
        // and black on white 255 - 95 = 160. The result lies between the two channel values, so it
        // fits its 8 bits and cannot spill into the next channel. The multiplication must come
        // first, as 3 / 8 alone is 0 in whole numbers.
        const int from = int((background >> shift) & 0xFF), to = int((colour >> shift) & 0xFF);
        result |= uint32_t(from + (to - from) * 3 / 8) << shift;
    }
    return result;
}

// The text as one message (its line feeds as codes), wrapped and drawn as the
// game does in the chosen box; how it ended goes to standard error.
int renderWrapped(const TAafFont &font, const TTextLines &lines, const TWrapChoice &choice,
                  const TTextStyle &style, bool outline, int scale, const QString &output)
{
    // Line feeds go between lines and not after the last one: the lines "A", empty and "B" become
    // A, line feed, line feed, B. The wrapping thus sees the empty lines of the message too.
    std::vector<uint8_t> codes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            codes.push_back('\n');
        codes.insert(codes.end(), lines[i].begin(), lines[i].end());
    }
    const TGameMetrics metrics = GameMetrics(font);
    TWrapResult wrap;
    choice.Fit(metrics, codes.data(), codes.size(), wrap);
    TWrapStyle wrapStyle;
    wrapStyle.Outline = outline;
    // Pages are set apart by one line height, but by at least 4 pixels: a height of 12 gives 12, a
    // height of 2 gives 4.
    wrapStyle.PageGap = std::max<int64_t>(metrics.LineHeight, 4);
    // A text the game leaves out is drawn where it would have gone, dimmed.
    TTextStyle drawn = style;
    // The omitted lines change places with Lines, which is where the drawn text is taken from.
    // wrap.End is left as it was, so the summary below still tells that the text was left out.
    // Only the text colour differs in the copied style.
    if (wrap.End == TWrapEnd::LeftOut && !wrap.OmittedLines.empty()) {
        wrap.Lines.swap(wrap.OmittedLines);
        drawn.Color = dimmedColour(style.Color, style.Background);
    }
    TTextPicture picture;
    // Two of the three results throw, so after the switch the picture holds a drawn text.
    switch (LayOutWrapped(font, wrap, drawn, wrapStyle, picture)) {
    case TLayoutResult::Drawn:
        break;
    case TLayoutResult::Empty:
        throw TToolError{Usage,
                         QStringLiteral("nothing is drawn: %1").arg(wrapEndText(choice, wrap.End))};
    case TLayoutResult::TooLarge:
        throw TToolError{Usage, QStringLiteral("the picture would be more than the limit of %1 "
                                               "pixels")
                                    .arg(MaxPicturePixels)};
    }
    // A wrapped text has its size only once it is laid out, so the scale is taken into account
    // here. TooLarge above was judged without it, as LayOutWrapped is not given the scale.
    checkPictureSize(picture.Width, picture.Height, scale);
    // Saved before the summary is printed, so a failed save does not leave a message that looks
    // like success.
    savePngOrFail(output, Enlarge(picture, scale));
    // Needed counts the lines the text takes, so 3 lines in a box of 5 read "3 line(s) of 5". The
    // "of" part is left out when BoxLines is 0, and the page count when there is just one page.
    QString summary = QStringLiteral("%1: %2 line(s)").arg(wrapChoiceName(choice)).arg(wrap.Needed);
    if (wrap.BoxLines > 0)
        summary += QStringLiteral(" of %1").arg(wrap.BoxLines);
    if (wrap.Pages > 1)
        summary += QStringLiteral(", %1 pages").arg(wrap.Pages);
    summary += QStringLiteral(": %1").arg(wrapEndText(choice, wrap.End));
    if (wrap.Truncated)
        summary += QStringLiteral(" (the text is cut to the %1 bytes the game keeps)")
                       .arg(wrap.Codes.size());
    // The temporary byte array lasts to the end of this statement, so the pointer stays valid for
    // the whole fprintf call.
    std::fprintf(stderr, "%s\n", summary.toUtf8().constData());
    return Success;
}

} // namespace

// After the shared option checks and the encoding of TEXT there are two ways on: renderWrapped
// treats the lines as one message for a box, while the code after it draws them just as they were
// split.
int cmdRender(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"),
                                 QStringLiteral("the AAF or FON file; with --game, its name in the "
                                                "game (font3.aaf)"));
    parser.addPositionalArgument(
        QStringLiteral("TEXT"),
        QStringLiteral("UTF-8 text; a line feed starts a new line. A TEXT that begins with '-' "
                       "needs '--' before it: render FONT -o OUT.png -- -TEXT"));
    parser.addOptions({
        outputOption(QStringLiteral("The PNG to write."), QStringLiteral("OUT.png")),
        encodingOptionDefinition(),
        {QStringLiteral("color"), QStringLiteral("Text colour, RRGGBB. Default FFFFFF."),
         QStringLiteral("RRGGBB")},
        {QStringLiteral("background"), QStringLiteral("Background colour, RRGGBB. Default 000000."),
         QStringLiteral("RRGGBB")},
        {QStringLiteral("shadow"),
         QStringLiteral("Draw the game's shadow: the text in black one pixel right and one "
                        "down, under the text.")},
        {QStringLiteral("escapes"),
         QStringLiteral("Read the two characters \\n in TEXT as a new line and \\\\ as one "
                        "backslash. Without it a backslash is drawn as a glyph.")},
        scaleOptionDefinition(),
        {QStringLiteral("outline"),
         QStringLiteral("With --box or --wrap: draw the box's outline in grey around each page.")},
    });
    parser.addOptions(wrapOptionDefinitions(false));
    parser.addOptions(installOptionDefinitions(true));
    parseCommand(parser, args,
                 QStringLiteral("Draws TEXT as the game draws it with this font. With --box or "
                                "--wrap, TEXT is one message, wrapped as the game wraps it: the "
                                "first line indented where the box indents it, the pages of a "
                                "paged box one under the other; how it ended goes to standard "
                                "error (an option the game leaves out is drawn dimmed where it "
                                "would have gone). Pictures above %1 pixels are refused.")
                     .arg(MaxPicturePixels),
                 2);
    const QString output = requiredOutput(parser, QStringLiteral("render needs -o OUT.png"));
    TTextStyle style;
    style.Color = colourOption(parser, QStringLiteral("color"), qRgb(255, 255, 255));
    style.Background = colourOption(parser, QStringLiteral("background"), qRgb(0, 0, 0));
    style.Shadow = parser.isSet(QStringLiteral("shadow"));
    const int scale = scaleOption(parser);
    const TEncoding encoding = encodingOption(parser);
    // An empty list means plain drawing and one entry a wrapped one. More are refused, since the
    // command writes a single picture.
    const std::vector<TWrapChoice> wrap = wrapChoices(parser);
    if (wrap.size() > 1)
        throw TToolError{Usage, QStringLiteral("render draws one box at a time")};
    // The plain path has no use for the outline, so the option is refused there instead of being
    // ignored without a word.
    if (parser.isSet(QStringLiteral("outline")) && wrap.empty())
        throw TToolError{Usage, QStringLiteral("--outline goes with --box or --wrap")};
    auto font = loadFontArgumentOrFail(parser, parser.positionalArguments()[0]).Font;

    QString text = parser.positionalArguments()[1];
    if (parser.isSet(QStringLiteral("escapes")))
        text = expandEscapes(text);
    // Characters the encoding lacks are collected in Missing, and one entry is enough to end the
    // command; the message names the first.
    TEncodedText encoded = EncodeText(text, encoding, TMissingChars::Stop);
    if (!encoded.Missing.empty()) {
        const char32_t ch = encoded.Missing.front().Char;
        // The hint about code pages is added only when --encoding was not given, since the default
        // is then the likely cause.
        throw TToolError{
            Usage,
            QStringLiteral("the encoding has no character '%1' (%2)%3")
                .arg(QString::fromUcs4(&ch, 1), CodePointName(ch),
                     parser.isSet(QStringLiteral("encoding"))
                         ? QString()
                         : QStringLiteral("; latin1 is the default: give --encoding with the "
                                          "font's code page (cp1251, cp1250, cp866 ...)"))};
    }
    // Moved, not copied, so encoded.Lines must not be read after this.
    const TTextLines lines = std::move(encoded.Lines);
    // Has to leave before the measuring below, which takes the lines unwrapped and would give the
    // wrong size for a text in a box.
    if (!wrap.empty())
        return renderWrapped(*font, lines, wrap.front(), style,
                             parser.isSet(QStringLiteral("outline")), scale, output);
    // The plain path can learn its size without drawing, so a picture too large at this scale is
    // refused before LayOutText runs.
    const TTextRect area = MeasureText(*font, lines, style.Shadow);
    // An empty area would pass the size check, so it gets its own refusal.
    if (area.IsEmpty())
        throw TToolError{Usage, QStringLiteral("the text gives an empty picture")};
    checkPictureSize(area.Width(), area.Height(), scale);
    TTextPicture picture;
    if (LayOutText(*font, lines, style, picture) != TLayoutResult::Drawn)
        throw TToolError{Usage, QStringLiteral("the text gives no picture")};
    savePngOrFail(output, Enlarge(picture, scale));
    return Success;
}
