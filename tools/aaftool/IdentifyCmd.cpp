// aaftool identify: which character each glyph depicts, and the code page of
// a font's upper half.
#include "FontFiles.h"
#include "font/glyphs/GlyphIdentity.h"
#include "ReferenceFaces.h"
#include "Tool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Identifies the glyphs of fonts against reference faces and reports the result as text or JSON.
// cmdIdentify loads the fonts, obtains the faces, calls IdentifyFont for each font and prints one
// finished report through identifyText or identifyJson. The functions outside the unnamed
// namespaces let other code reuse this step: foreignGlyphs goes through identifyForCounting and
// returns the foreign codes with what they resemble. Both routes share one static set of faces and
// must check IsValid before using it. They differ when the faces are missing: one throws, the
// other warns once and carries on with an empty identity.
QJsonValue charValue(char32_t ch)
{
    return ch == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(charText(ch));
}

// Expects a glyph that is not Native: whatever is not Foreign falls through to the "unsure"
// wording. A character of 0 means none, so each verdict has a second form for a code the encoding
// leaves unassigned. The two strings go into one arg call, so a percent sign in the first is not
// taken for a place marker by the second.
QString glyphLine(const TGlyphIdentity &g, const QString &encoding)
{
    const QString looks = g.LooksLike == 0 ? QString()
                                           : QStringLiteral("%1 (%2)").arg(charText(g.LooksLike),
                                                                           g.LooksLikeCodePage);
    const QString expected = g.Expected == 0
                                 ? QStringLiteral("%1 has no character there").arg(encoding)
                                 : QStringLiteral("%1 (%2)").arg(charText(g.Expected), encoding);
    if (g.Verdict == TGlyphVerdict::Foreign)
        return g.Expected == 0
                   ? QStringLiteral("  %1: looks like %2; %3\n").arg(g.Code).arg(looks, expected)
                   : QStringLiteral("  %1: looks like %2, not %3\n")
                         .arg(g.Code)
                         .arg(looks, expected);
    return QStringLiteral("  %1: unsure: %2%3\n")
        .arg(g.Code)
        .arg(looks.isEmpty() ? QStringLiteral("like no candidate")
                             : QStringLiteral("nearest %1").arg(looks),
             g.Expected == 0 ? QStringLiteral(", ") + expected
                             : QStringLiteral(", expected %1").arg(expected));
}

// One font's identity, with the path it was read from.
struct TIdentifiedFont
{
    // The path as given on the command line, used only to label the font in the report.
    QString Path;
    TFontIdentity Identity;
};

} // namespace

QString cannotTellReason(const TFontIdentity &identity)
{
    const TCodePageFit best = identity.Fits.empty() ? TCodePageFit{} : identity.Fits.front();
    return QStringLiteral("of the %1 glyphs above 127, at most %2 % look like the characters of "
                          "one code page (%3), and %4 % are needed: the glyphs carry no letters")
        .arg(identity.JudgedCodes)
        .arg(qRound(best.Share * 100))
        .arg(best.Name)
        .arg(qRound(TellingShare * 100));
}

namespace {

QString identifyText(const std::vector<TIdentifiedFont> &fonts)
{
    QString text;
    for (const TIdentifiedFont &f : fonts) {
        const TFontIdentity &identity = f.Identity;
        int counts[3] = {};
        QString lines;
        for (const TGlyphIdentity &g : identity.Glyphs) {
            ++counts[int(g.Verdict)];
            if (g.Verdict != TGlyphVerdict::Native)
                lines += glyphLine(g, identity.Encoding);
        }
        if (identity.CannotTell)
            text += QStringLiteral("%1: code page cannot be told: %2\n")
                        .arg(f.Path, cannotTellReason(identity));
        else if (identity.CodePage.isEmpty())
            text +=
                QStringLiteral("%1: code page unknown: no glyph above 127 to judge\n").arg(f.Path);
        else
            text += QStringLiteral("%1: %2 (margin %3%4), %5 glyphs above 127 judged\n")
                        .arg(f.Path, identity.CodePage)
                        .arg(identity.Margin, 0, 'f', 2)
                        .arg(identity.RunnerUp.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" over %1").arg(identity.RunnerUp))
                        .arg(identity.JudgedCodes);
        text += QStringLiteral("  against %1: %2 native, %3 foreign, %4 unsure (compared with "
                               "%5)\n")
                    .arg(identity.Encoding)
                    .arg(counts[int(TGlyphVerdict::Native)])
                    .arg(counts[int(TGlyphVerdict::Foreign)])
                    .arg(counts[int(TGlyphVerdict::Unsure)])
                    .arg(identity.Faces.join(QStringLiteral(", ")));
        if (identity.TooSmall)
            text += QStringLiteral("  capitals under 5 pixels high: too small to call a glyph "
                                   "foreign\n");
        text += lines;
    }
    return text;
}

QString identifyJson(const std::vector<TIdentifiedFont> &fonts)
{
    QJsonArray jsonFonts;
    for (const TIdentifiedFont &f : fonts) {
        const TFontIdentity &identity = f.Identity;
        QJsonArray glyphs;
        for (const TGlyphIdentity &g : identity.Glyphs) {
            QJsonObject glyph{{QStringLiteral("code"), g.Code},
                              {QStringLiteral("verdict"), VerdictName(g.Verdict)},
                              {QStringLiteral("expected"), charValue(g.Expected)}};
            glyph[QStringLiteral("looks_like")] =
                g.LooksLike == 0
                    ? QJsonValue(QJsonValue::Null)
                    : QJsonValue(QJsonObject{{QStringLiteral("char"), charText(g.LooksLike)},
                                             {QStringLiteral("codepage"), g.LooksLikeCodePage}});
            glyphs.append(glyph);
        }
        jsonFonts.append(QJsonObject{
            {QStringLiteral("file"), f.Path},
            {QStringLiteral("codepage"), identity.CodePage.isEmpty()
                                             ? QJsonValue(QJsonValue::Null)
                                             : QJsonValue(identity.CodePage)},
            {QStringLiteral("margin"), qRound(identity.Margin * 1000) / 1000.0},
            {QStringLiteral("runner_up"), identity.RunnerUp.isEmpty()
                                              ? QJsonValue(QJsonValue::Null)
                                              : QJsonValue(identity.RunnerUp)},
            {QStringLiteral("judged"), identity.JudgedCodes},
            {QStringLiteral("cannot_tell"), identity.CannotTell},
            {QStringLiteral("encoding"), identity.Encoding},
            {QStringLiteral("faces"), QJsonArray::fromStringList(identity.Faces)},
            {QStringLiteral("glyphs"), glyphs},
        });
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("fonts"), jsonFonts}})
                                 .toJson(QJsonDocument::Indented));
}

} // namespace

// The reference faces, opened once for every font of a command; the failure
// to find them is thrown with status 3.
namespace {

// The reference faces, opened once for every font of a command.
TDejaVuFaces &referenceFaces()
{
    // Constructed on the first call, so a command that never identifies a glyph does not pay for
    // it. Later calls get the same object, valid or not; it is never built again.
    static TDejaVuFaces faces;
    return faces;
}

} // namespace

// For callers that cannot go on without the faces. The reference stays good until the program
// ends, since it points to the static object.
TDejaVuFaces &referenceFacesOrFail()
{
    TDejaVuFaces &faces = referenceFaces();
    if (!faces.IsValid())
        throw TToolError{CannotOpen,
                         QStringLiteral("cannot identify glyphs: %1").arg(faces.Error())};
    return faces;
}

// For callers to whom identification is an extra: missing faces give a warning and an identity
// without glyphs instead of an exception.
TFontIdentity identifyForCounting(const TAafFont &font, const QString &encoding)
{
    TDejaVuFaces &faces = referenceFaces();
    if (!faces.IsValid()) {
        // Static, so the warning appears once per run however many fonts are counted.
        static bool warned = false;
        if (!warned)
            warn(QStringLiteral("foreign glyphs not looked for: %1").arg(faces.Error()));
        warned = true;
        // Keeps the encoding that was asked for; with no glyphs in it, foreignGlyphs leaves its
        // map empty.
        TFontIdentity none;
        none.Encoding = encoding;
        return none;
    }
    return IdentifyFont(font, faces, encoding);
}

QString TLooksLike::Text() const
{
    return QStringLiteral("%1 (%2)").arg(charText(Char), CodePage);
}

// Uses the same two keys as "looks_like" in identifyJson, but a character of 0 gives an object
// with a null "char", not a null value.
QJsonValue TLooksLike::Json() const
{
    return QJsonObject{{QStringLiteral("char"), charValue(Char)},
                       {QStringLiteral("codepage"), CodePage}};
}

// Returns the foreign codes as a set and fills looksLike with the character and code page each of
// them resembles. Both come from the same identity, so the font is compared only once.
std::bitset<256> foreignGlyphs(const TAafFont &font, const QString &encoding,
                               std::map<uint8_t, TLooksLike> &looksLike)
{
    const TFontIdentity identity = identifyForCounting(font, encoding);
    // Drops entries of an earlier font, so a caller may reuse one map.
    looksLike.clear();
    for (const TGlyphIdentity &g : identity.Glyphs)
        if (g.Verdict == TGlyphVerdict::Foreign)
            looksLike[g.Code] = {g.LooksLike, g.LooksLikeCodePage};
    return ForeignCodes(identity);
}

int cmdIdentify(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("AAF or FON fonts"),
                                 QStringLiteral("FONT..."));
    parser.addOptions({
        {QStringLiteral("encoding"),
         QStringLiteral("The code page the verdicts are against (cp1251, cp866, koi8-u ...). "
                        "Default: the code page found."),
         QStringLiteral("NAME")},
        {QStringLiteral("json"), QStringLiteral("Print one JSON object.")},
    });
    parseCommand(parser, args,
                 QStringLiteral("For every non-empty glyph, which of the characters the known "
                                "code pages (%1) put at its code it looks like, compared with "
                                "DejaVu Sans, Serif and Sans Mono (bold too) drawn at the font's "
                                "own capital height and x-height; the code page the font's upper "
                                "half most likely follows, with its margin over the next (0 to "
                                "1); and per glyph whether it is native (what --encoding puts "
                                "there), foreign (another code page's character) or unsure. "
                                "Exit status 0 whatever the verdicts.")
                     .arg(KnownCodePages().join(QStringLiteral(", "))),
                 -1);
    QString encoding;
    if (parser.isSet(QStringLiteral("encoding"))) {
        // Called only for its check; the result is not used, and the name goes on as typed.
        encodingOption(parser); // refuses an unknown or multi-byte name
        encoding = parser.value(QStringLiteral("encoding"));
    }
    const QStringList paths = parser.positionalArguments();
    // All fonts are loaded before the faces are fetched and before anything is printed, so an
    // exception on a later path leaves no partial report.
    std::vector<std::unique_ptr<TAafFont>> fonts;
    for (const QString &path : paths)
        fonts.push_back(loadAnyFontOrFail(path).Font);
    TDejaVuFaces &faces = referenceFacesOrFail();

    // Every font identified, then the report printed from the results.
    std::vector<TIdentifiedFont> results;
    // One font was pushed for each path in order, so the same index fits both lists.
    for (qsizetype i = 0; i < paths.size(); ++i)
        results.push_back({paths[i], IdentifyFont(*fonts[std::size_t(i)], faces, encoding)});
    out(parser.isSet(QStringLiteral("json")) ? identifyJson(results) : identifyText(results));
    return Success;
}
