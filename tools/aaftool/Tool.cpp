#include "Tool.h"

#include <cstdio>
#include <cstring>

#include <QBuffer>

void out(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

void parseCommand(QCommandLineParser &parser, const QStringList &args, const QString &description,
                  int positionals)
{
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(args))
        throw TToolError{Usage, parser.errorText()};
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.positionalArguments().size() != positionals)
        throw TToolError{Usage, QStringLiteral("%1 needs %2 argument(s); see --help")
                                    .arg(args.value(0))
                                    .arg(positionals)};
}

QCommandLineOption outputOption(const QString &what, const QString &valueName)
{
    return {{QStringLiteral("o"), QStringLiteral("output")}, what, valueName};
}

QString requiredOutput(const QCommandLineParser &parser, const QString &usage)
{
    if (!parser.isSet(QStringLiteral("output")))
        throw TToolError{Usage, usage};
    return parser.value(QStringLiteral("output"));
}

QCommandLineOption scaleOptionDefinition()
{
    return {QStringLiteral("scale"), QStringLiteral("Enlarge every pixel to N x N. Default 1."),
            QStringLiteral("N")};
}

QCommandLineOption encodingOptionDefinition()
{
    return {QStringLiteral("encoding"),
            QStringLiteral("Character set of the font's codes (latin1, cp1250, cp1251, cp1252, "
                           "cp866, ...). Default latin1."),
            QStringLiteral("NAME")};
}

std::unique_ptr<TAafFont> loadOrFail(const QString &path)
{
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    switch (LoadFont(path, *font)) {
    case TLoadResult::Loaded:
        return font;
    case TLoadResult::CannotOpen:
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1").arg(path)};
    case TLoadResult::NotAFont:
        throw TToolError{NotAFont, QStringLiteral("%1 is not a font file").arg(path)};
    case TLoadResult::BadFormat:
        break;
    }
    throw TToolError{BadFormat, QStringLiteral("%1: bad format (the file ends early)").arg(path)};
}

void saveOrFail(const QString &path, const QByteArray &bytes)
{
    if (!SaveBytes(path, reinterpret_cast<const uint8_t *>(bytes.constData()),
                   std::size_t(bytes.size())))
        throw TToolError{CannotWrite, QStringLiteral("cannot write %1").arg(path)};
}

void saveFontOrFail(const QString &path, TAafFont &font)
{
    if (!SaveFont(path, font))
        throw TToolError{CannotWrite, QStringLiteral("cannot write %1").arg(path)};
}

void savePngOrFail(const QString &path, const QImage &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw TToolError{CannotWrite, QStringLiteral("cannot encode the picture")};
    saveOrFail(path, png);
}

QString outcomeName(TLoadResult result)
{
    switch (result) {
    case TLoadResult::Loaded:
        return QStringLiteral("loaded");
    case TLoadResult::CannotOpen:
        return QStringLiteral("cannot open");
    case TLoadResult::NotAFont:
        return QStringLiteral("not a font file");
    case TLoadResult::BadFormat:
        return QStringLiteral("bad format");
    }
    return {};
}

int statusOf(TLoadResult result)
{
    switch (result) {
    case TLoadResult::Loaded:
        return Success;
    case TLoadResult::CannotOpen:
        return CannotOpen;
    case TLoadResult::NotAFont:
        return NotAFont;
    case TLoadResult::BadFormat:
        return BadFormat;
    }
    return BadFormat;
}

QRgb colourOption(const QCommandLineParser &parser, const QString &name, QRgb fallback)
{
    if (!parser.isSet(name))
        return fallback;
    const QString value = parser.value(name);
    bool ok = false;
    const uint rgb = value.toUInt(&ok, 16);
    if (!ok || value.size() != 6)
        throw TToolError{
            Usage, QStringLiteral("--%1 takes RRGGBB in hexadecimal, not '%2'").arg(name, value)};
    return qRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

int scaleOption(const QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("scale")))
        return 1;
    bool ok = false;
    const int scale = parser.value(QStringLiteral("scale")).toInt(&ok);
    if (!ok || scale < 1 || scale > 64)
        throw TToolError{Usage, QStringLiteral("--scale takes a whole number from 1 to 64")};
    return scale;
}

TEncoding encodingOption(const QCommandLineParser &parser)
{
    const QString name = parser.isSet(QStringLiteral("encoding"))
                             ? parser.value(QStringLiteral("encoding"))
                             : QStringLiteral("latin1");
    TEncoding encoding(name);
    if (!encoding.IsValid())
        throw TToolError{Usage, QStringLiteral("unknown encoding '%1'").arg(name)};
    return encoding;
}
