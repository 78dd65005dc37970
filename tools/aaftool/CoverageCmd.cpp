// aaftool coverage: which letters of a language a font lacks.
#include "Coverage.h"
#include "Tool.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString letterText(char32_t ch)
{
    return QString::fromUcs4(&ch, 1);
}

QJsonArray letterArray(const std::vector<char32_t> &letters)
{
    QJsonArray array;
    for (const char32_t ch : letters)
        array.append(letterText(ch));
    return array;
}

QString letterLine(const char *what, const std::vector<char32_t> &letters)
{
    QStringList shown;
    for (const char32_t ch : letters)
        shown.append(letterText(ch));
    return QStringLiteral("  %1 (%2):%3%4\n")
        .arg(QString::fromUtf8(what))
        .arg(letters.size())
        .arg(letters.empty() ? QString() : QStringLiteral(" "))
        .arg(shown.join(QLatin1Char(' ')));
}

} // namespace

int cmdCoverage(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("the AAF file"));
    parser.addOptions({
        encodingOptionDefinition(),
        {QStringLiteral("language"),
         QStringLiteral("Languages by their ICU names, separated by commas (ru,uk,pl,pt_BR ...)."),
         QStringLiteral("LANG[,LANG...]")},
        {QStringLiteral("extra"),
         QStringLiteral("More characters every language needs, such as \"«»—№\"."),
         QStringLiteral("CHARS")},
        {QStringLiteral("json"), QStringLiteral("Print one JSON object.")},
    });
    parseCommand(parser, args,
                 QStringLiteral("For each language, its letters (both cases, from ICU's locale "
                                "data) split into those the code page cannot hold, those whose "
                                "glyph is blank in the font, and those present. Exit status 0 "
                                "whatever the coverage."),
                 1);
    if (!parser.isSet(QStringLiteral("language")))
        throw TToolError{Usage, QStringLiteral("coverage needs --language LANG[,LANG...]")};
    const QStringList languages =
        parser.value(QStringLiteral("language")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (languages.isEmpty())
        throw TToolError{Usage, QStringLiteral("coverage needs --language LANG[,LANG...]")};
    const TEncoding encoding = encodingOption(parser);
    const QString encodingName = parser.isSet(QStringLiteral("encoding"))
                                     ? parser.value(QStringLiteral("encoding"))
                                     : QStringLiteral("latin1");

    std::vector<char32_t> extra;
    // Spaces are left out: the game draws them by the space width, not a glyph.
    for (const uint ch : parser.value(QStringLiteral("extra")).toUcs4())
        if (!QChar::isSpace(ch) &&
            std::find(extra.begin(), extra.end(), char32_t(ch)) == extra.end())
            extra.push_back(char32_t(ch));

    // Every language is checked before the font is read: a wrong name is a usage error.
    std::vector<std::vector<char32_t>> letters(std::size_t(languages.size()));
    for (qsizetype i = 0; i < languages.size(); ++i) {
        if (!LanguageLetters(languages[i].trimmed(), letters[std::size_t(i)]))
            throw TToolError{Usage, QStringLiteral("unknown language '%1'").arg(languages[i])};
        for (const char32_t ch : extra)
            if (std::find(letters[std::size_t(i)].begin(), letters[std::size_t(i)].end(), ch) ==
                letters[std::size_t(i)].end())
                letters[std::size_t(i)].push_back(ch);
    }
    const QString fontPath = parser.positionalArguments()[0];
    auto font = loadOrFail(fontPath);

    QJsonArray entries;
    QString text;
    for (qsizetype i = 0; i < languages.size(); ++i) {
        const TLetterCoverage coverage = SplitLetters(letters[std::size_t(i)], encoding, *font);
        const QString language = languages[i].trimmed();
        entries.append(QJsonObject{
            {QStringLiteral("language"), language},
            {QStringLiteral("not_in_code_page"), letterArray(coverage.NotInCodePage)},
            {QStringLiteral("empty"), letterArray(coverage.Empty)},
            {QStringLiteral("present"), letterArray(coverage.Present)},
        });
        text += QStringLiteral("%1 in %2: %3 characters\n")
                    .arg(language, encodingName)
                    .arg(letters[std::size_t(i)].size());
        text += letterLine("not in the code page", coverage.NotInCodePage);
        text += letterLine("blank in the font", coverage.Empty);
        text += letterLine("present", coverage.Present);
    }
    if (parser.isSet(QStringLiteral("json")))
        out(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("font"), fontPath},
                                                        {QStringLiteral("encoding"), encodingName},
                                                        {QStringLiteral("languages"), entries}})
                                  .toJson(QJsonDocument::Indented)));
    else
        out(text);
    return Success;
}
