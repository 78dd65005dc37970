/*
 * Turns parsed command-line options into a list of TWrapChoice values and words the outcomes for
 * reports. wrapChoices first settles which Fallout is meant, since that one value goes into every
 * choice, and then reads either the boxes or a single width. A bad value or combination leaves
 * through a thrown TToolError with status Usage, so the caller gets a whole list or none.
 * wrapChoiceName and wrapEndText take a choice without a Box as a plain width. The parser must
 * have parsed its arguments before it comes here.
 */
#include "WrapOptions.h"

#include "Tool.h"

#include <cstdio>

#include <QFileInfo>

namespace {

// Built from GameBoxes() on each call, so the help text and the unknown-box error list the same
// names.
QString boxNames()
{
    QStringList names;
    for (const TGameBox &box : GameBoxes())
        names << QString::fromLatin1(box.Name);
    return names.join(QStringLiteral(", "));
}

// Both bounds are allowed values. Text that is not wholly a decimal number, such as "12px" or an
// empty value, clears ok and throws just as an out-of-range number does.
int64_t numberOption(const QCommandLineParser &parser, const QString &name, int64_t min,
                     int64_t max)
{
    bool ok = false;
    const qlonglong value = parser.value(name).toLongLong(&ok);
    if (!ok || value < min || value > max)
        throw TToolError{
            Usage,
            QStringLiteral("--%1 takes a whole number from %2 to %3").arg(name).arg(min).arg(max)};
    return value;
}

} // namespace

bool gameNamesFallout(const QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("game")))
        return false;
    // The text must match exactly: "1" counts as the old spelling, while "./1" does not and is
    // left to be taken as a folder.
    const QString value = parser.value(QStringLiteral("game"));
    return value == QStringLiteral("1") || value == QStringLiteral("2");
}

QString wrapChoiceName(const TWrapChoice &choice)
{
    if (choice.Box)
        return QString::fromLatin1(choice.Box->Name);
    return QStringLiteral("wrap %1 %2")
        .arg(choice.Width)
        .arg(choice.Rule == TWrapRule::Dialog ? QStringLiteral("dialog")
                                              : QStringLiteral("general"));
}

QList<QCommandLineOption> wrapOptionDefinitions(bool repeatBox)
{
    // repeatBox changes the help text alone; wrapChoices reads every --box given either way. The
    // two-argument arg() fills both places in one pass.
    return {
        {QStringLiteral("box"),
         QStringLiteral("Wrap as the game does in one of its boxes%1: %2.")
             .arg(repeatBox ? QStringLiteral(" (may be given again)") : QString(), boxNames()),
         QStringLiteral("NAME")},
        {QStringLiteral("wrap"), QStringLiteral("Wrap at a width of W pixels instead of a box."),
         QStringLiteral("W")},
        {QStringLiteral("rule"),
         QStringLiteral("With --wrap: the game's general routine (breaks after spaces and "
                        "hyphens, cuts long words) or its dialog routine (breaks at spaces "
                        "only). Default general."),
         QStringLiteral("general|dialog")},
        {QStringLiteral("lines"), QStringLiteral("With --wrap: the lines the place shows."),
         QStringLiteral("N")},
        {QStringLiteral("fallout"),
         QStringLiteral("Fallout 1 or 2 (they differ in the dialog options). Default 2."),
         QStringLiteral("1|2")},
    };
}

std::vector<TWrapChoice> wrapChoices(const QCommandLineParser &parser)
{
    // Stands when neither --fallout nor a bare --game 1 or 2 is given; a --game that names a
    // folder does not change it.
    TGame game = TGame::Fallout2;
    const bool oldName = gameNamesFallout(parser);
    if (parser.isSet(QStringLiteral("game")) && !oldName &&
        !QFileInfo(parser.value(QStringLiteral("game"))).isDir())
        throw TToolError{Usage, QStringLiteral("--game takes 1 or 2 (the old spelling of --fallout "
                                               "1|2) or a game folder; %1 is neither")
                                    .arg(parser.value(QStringLiteral("game")))};
    // Refused even when the two agree. --fallout beside a --game that names a folder passes,
    // because oldName is false then.
    if (oldName && parser.isSet(QStringLiteral("fallout")))
        throw TToolError{Usage, QStringLiteral("give --fallout, not both --fallout and --game")};
    if (oldName || parser.isSet(QStringLiteral("fallout"))) {
        const QString name = oldName ? QStringLiteral("game") : QStringLiteral("fallout");
        const QString value = parser.value(name);
        // Only a value from --fallout can fail here, as oldName already means 1 or 2.
        if (value != QStringLiteral("1") && value != QStringLiteral("2"))
            throw TToolError{Usage, QStringLiteral("--fallout takes 1 or 2")};
        // The old spelling still works. The note goes to standard error so that it does not mix
        // with a font or picture written to standard output.
        if (oldName)
            std::fprintf(stderr,
                         "note: --game %s now names a game folder; Fallout %s's dialog "
                         "options are --fallout %s\n",
                         qPrintable(value), qPrintable(value), qPrintable(value));
        game = value == QStringLiteral("1") ? TGame::Fallout1 : TGame::Fallout2;
    }
    const bool box = parser.isSet(QStringLiteral("box")),
               wrap = parser.isSet(QStringLiteral("wrap"));
    if (box && wrap)
        throw TToolError{Usage, QStringLiteral("give --box or --wrap, not both")};
    // Without --wrap these two would have no effect, so they are refused instead of being silently
    // ignored, also beside --box.
    if (!wrap && (parser.isSet(QStringLiteral("rule")) || parser.isSet(QStringLiteral("lines"))))
        throw TToolError{Usage, QStringLiteral("--rule and --lines go with --wrap")};
    std::vector<TWrapChoice> choices;
    if (box)
        for (const QString &name : parser.values(QStringLiteral("box"))) {
            TWrapChoice choice;
            choice.Box = FindGameBox(name.toStdString());
            if (!choice.Box)
                throw TToolError{
                    // Filling both places in one arg() call keeps a typed name that contains "%2"
                    // from being replaced by the list of boxes.
                    Usage,
                    QStringLiteral("unknown box '%1'; the boxes are %2").arg(name, boxNames())};
            choice.Game = game;
            bool again = false;
            // Boxes are compared by pointer, and the first mention keeps its place: reply given
            // twice yields one choice.
            for (const TWrapChoice &c : choices)
                again = again || c.Box == choice.Box;
            if (!again)
                choices.push_back(choice);
        }
    if (wrap) {
        TWrapChoice choice;
        choice.Game = game;
        // The upper bound is 1048576, so the width, and the line count below, fit an int.
        choice.Width = numberOption(parser, QStringLiteral("wrap"), 1, 1 << 20);
        const QString rule = parser.isSet(QStringLiteral("rule"))
                                 ? parser.value(QStringLiteral("rule"))
                                 : QStringLiteral("general");
        // "general" assigns nothing and leaves Rule at its initial value, which must therefore not
        // be Dialog. Any other word throws.
        if (rule == QStringLiteral("dialog"))
            choice.Rule = TWrapRule::Dialog;
        else if (rule != QStringLiteral("general"))
            throw TToolError{Usage, QStringLiteral("--rule takes general or dialog")};
        if (parser.isSet(QStringLiteral("lines")))
            choice.Lines = int(numberOption(parser, QStringLiteral("lines"), 1, 1 << 20));
        choices.push_back(choice);
    }
    return choices;
}

QString wrapEndText(const TWrapChoice &choice, TWrapEnd end)
{
    const TGameBoxId id = choice.Box ? choice.Box->Id : TGameBoxId::Card;
    switch (end) {
    case TWrapEnd::Fitted:
        return QStringLiteral("fits");
    case TWrapEnd::Paged:
        return id == TGameBoxId::Monitor
                   ? QStringLiteral("scrolls: the first lines leave the window")
                   : QStringLiteral("paged");
    // Which lines are lost depends on the box, so the special boxes are tested first and the last
    // return serves the others and a plain width.
    case TWrapEnd::Cut:
        if (id == TGameBoxId::Quest && choice.Box)
            return QStringLiteral("the lines past the last row are drawn over it");
        if ((id == TGameBoxId::EndGame || id == TGameBoxId::Death) && choice.Box)
            return QStringLiteral("the first lines are above the screen");
        return QStringLiteral("the lines past the box are not drawn");
    case TWrapEnd::Clipped:
        return QStringLiteral("a word wider than the box is drawn cut at its edge");
    case TWrapEnd::Dropped:
        return QStringLiteral("rest thrown away after a word wider than the box");
    case TWrapEnd::LeftOut:
        return QStringLiteral("option left out: no text and no button");
    case TWrapEnd::WordTooLong:
        return QStringLiteral("nothing drawn after a word too long");
    case TWrapEnd::Failed:
        return QStringLiteral("nothing drawn: the general routine refuses the text");
    case TWrapEnd::Hangs:
        return QStringLiteral("the routine never finishes");
    }
    // Reached only by a value outside the cases above. With no default label, a compiler can warn
    // when a new TWrapEnd value has no text here.
    return {};
}
