#include "PoFile.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include <QStringDecoder>

namespace {

// One entry as it is read; only the entry being read is held at a time.
struct TPoEntry
{
    // Unescaped bytes, still in the file's charset.
    std::string Context, Id;
    // Kept apart from the strings because an empty string is not an absent keyword: an entry with
    // msgctxt "" and msgid "" is not the header.
    bool HasContext = false, HasId = false;
    QString References;
    std::vector<std::pair<int64_t, std::string>> Texts; // line of each msgstr, its bytes
};

// A quoted C string from `from` (at its opening quote); false when it is not one.
bool Unquote(const std::string &line, std::size_t from, std::string &out)
{
    std::size_t i = line.find_first_not_of(" \t", from);
    if (i == std::string::npos || line[i] != '"')
        return false;
    for (++i; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            return line.find_first_not_of(" \t", i + 1) == std::string::npos;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == line.size())
            return false;
        switch (line[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        case 'x': {
            int value = 0, digits = 0;
            while (i + 1 < line.size() && std::isxdigit(uint8_t(line[i + 1])) && digits < 2) {
                value = value * 16 + std::stoi(std::string(1, line[++i]), nullptr, 16);
                ++digits;
            }
            if (digits == 0)
                return false;
            out += char(value);
            break;
        }
        default:
            if (line[i] >= '0' && line[i] <= '7') {
                int value = 0, digits = 0;
                for (; i < line.size() && digits < 3 && line[i] >= '0' && line[i] <= '7';
                     ++i, ++digits)
                    value = value * 8 + (line[i] - '0');
                --i;
                out += char(value & 0xFF);
            } else {
                out += line[i]; // \" \\ \' \?
            }
        }
    }
    return false; // no closing quote
}

QString CharsetOf(const std::string &header)
{
    // The header is already unescaped, so the line break written as \n ends the name:
    // "charset=CP1251\n" gives CP1251. The search is case-sensitive.
    const std::size_t at = header.find("charset=");
    if (at == std::string::npos)
        return QStringLiteral("UTF-8");
    std::size_t end = at + 8;
    // The cast matters because isspace is undefined for negative values, which bytes from 0x80 up
    // are where char is signed.
    while (end < header.size() && !std::isspace(uint8_t(header[end])) && header[end] != ';')
        ++end;
    return QString::fromLatin1(header.substr(at + 8, end - at - 8));
}

bool IsNumber(const std::string &text)
{
    // At most 17 digits pass, which fits an int64_t. Signs and spaces are refused, and leading
    // zeros stay as written, since the caller copies the text itself.
    return !text.empty() && text.size() < 18 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

std::vector<uint8_t> PoAsMessages(const uint8_t *data, std::size_t size, const QString &name,
                                  const TEncoding &encoding, const QString &encodingName,
                                  std::vector<TMessageScan::EncodingIssue> &issues, QString &error,
                                  int64_t &errorLine, const TTextMap *map, TMapTally *tally)
{
    std::vector<TPoEntry> entries;
    TPoEntry entry;
    std::string *target = nullptr; // where a continuation line goes
    bool sawText = false;
    const auto finish = [&] {
        if (entry.HasId || entry.HasContext)
            entries.push_back(std::move(entry));
        entry = TPoEntry();
        target = nullptr;
        sawText = false;
    };
    const auto fail = [&](int64_t line, const char *reason) {
        error = QString::fromUtf8(reason);
        errorLine = line;
        return std::vector<uint8_t>();
    };

    std::string plural; // read, not used
    std::size_t pos = 0;
    int64_t lineNumber = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        pos = 3; // a byte order mark
    while (pos < size) {
        std::size_t end = pos;
        while (end < size && data[end] != '\n')
            ++end;
        std::string line(reinterpret_cast<const char *>(data + pos), end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find('\0') != std::string::npos)
            return fail(lineNumber, "a binary file (a zero byte)");
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) {
            finish();
            continue;
        }
        if (line[start] == '#') {
            if (sawText)
                finish();
            if (line.compare(start, 2, "#~") == 0) {
                target = nullptr;
                continue; // an obsolete entry's lines
            }
            if (line.compare(start, 2, "#:") == 0) {
                if (!entry.References.isEmpty())
                    entry.References += QLatin1Char(' ');
                entry.References += QString::fromUtf8(line.substr(start + 2)).trimmed();
            }
            continue;
        }
        if (line[start] == '"') {
            if (!target || !Unquote(line, start, *target))
                return fail(lineNumber, "a string that belongs to no keyword, or is not closed");
            continue;
        }
        const std::size_t keyEnd = line.find_first_of(" \t[", start);
        const std::string key =
            line.substr(start, keyEnd == std::string::npos ? std::string::npos : keyEnd - start);
        std::size_t valueAt = keyEnd == std::string::npos ? line.size() : keyEnd;
        if (key == "msgctxt" || key == "msgid") {
            if (sawText || (key == "msgctxt" && (entry.HasContext || entry.HasId)) ||
                (key == "msgid" && entry.HasId))
                finish();
        }
        if (key == "msgctxt") {
            entry.HasContext = true;
            entry.Context.clear();
            target = &entry.Context;
        } else if (key == "msgid") {
            entry.HasId = true;
            entry.Id.clear();
            target = &entry.Id;
        } else if (key == "msgid_plural") {
            plural.clear();
            target = &plural;
        } else if (key == "msgstr") {
            if (!entry.HasId)
                return fail(lineNumber, "a msgstr without its msgid");
            if (valueAt < line.size() && line[valueAt] == '[') {
                const std::size_t close = line.find(']', valueAt);
                if (close == std::string::npos)
                    return fail(lineNumber, "a msgstr[ without its ]");
                valueAt = close + 1;
            }
            entry.Texts.push_back({lineNumber, {}});
            target = &entry.Texts.back().second;
            sawText = true;
        } else {
            return fail(lineNumber, "a line that is no keyword, string or comment");
        }
        std::string value;
        if (!Unquote(line, valueAt, value))
            return fail(lineNumber, "a keyword without a closed string");
        *target = value;
    }
    finish();

    // The header (the entry with an empty msgid and no context) names the charset.
    QString charset = QStringLiteral("UTF-8");
    for (const TPoEntry &e : entries)
        if (!e.HasContext && e.Id.empty() && !e.Texts.empty()) {
            charset = CharsetOf(e.Texts.front().second);
            break;
        }
    const QByteArray charsetId = charset.toLatin1();
    if (!QStringDecoder(charsetId.constData()).isValid())
        return fail(1, QStringLiteral("an unknown charset '%1'").arg(charset).toUtf8().constData());

    std::vector<uint8_t> out;
    int64_t outLine = 1;
    int ordinal = 0;
    struct TMissing
    {
        int64_t Line;
        int64_t Count;
        QString Where;
    };
    std::map<char32_t, TMissing> missing;
    const TTextMap noMap;
    TMapTally ownTally;
    std::vector<TLostAt> lost;
    for (const TPoEntry &e : entries) {
        if (!e.HasContext && e.Id.empty())
            continue; // the header
        ++ordinal;
        const std::string number = IsNumber(e.Context) ? e.Context : std::to_string(ordinal);
        for (const auto &[line, bytes] : e.Texts) {
            if (bytes.empty())
                continue; // not translated
            QStringDecoder decoder(charsetId.constData());
            const QString text =
                decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
            while (outLine < line) {
                out.push_back('\n');
                ++outLine;
            }
            out.insert(out.end(), {'{'});
            out.insert(out.end(), number.begin(), number.end());
            for (const char c : std::string("}{}{"))
                out.push_back(uint8_t(c));
            // The game drops the line breaks of a text.
            QString clean = text;
            clean.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
            lost.clear();
            const QByteArray codes =
                EncodeMapped(clean, encoding, map ? *map : noMap, tally ? *tally : ownTally, &lost);
            out.insert(out.end(), codes.begin(), codes.end());
            for (const TLostAt &at : lost) {
                auto [it, added] = missing.try_emplace(at.Char, TMissing{line, 0, {}});
                ++it->second.Count;
                if (added) {
                    QStringList where;
                    if (e.HasContext)
                        where << QStringLiteral("msgctxt \"%1\"").arg(QString::fromUtf8(e.Context));
                    if (!e.References.isEmpty())
                        where << QStringLiteral("#: %1").arg(e.References);
                    if (where.isEmpty())
                        where
                            << QStringLiteral("msgid \"%1\"").arg(QString::fromUtf8(e.Id).left(40));
                    it->second.Where = where.join(QStringLiteral(", "));
                }
            }
            out.push_back('}');
        }
    }
    std::vector<std::pair<int64_t, QString>> found;
    for (const auto &[ch, m] : missing) {
        const char32_t c = ch;
        found.push_back(
            {m.Line, QStringLiteral("the character %1 (U+%2) is not in %3: %4 time%5, first in %6")
                         .arg(QString::fromUcs4(&c, 1))
                         .arg(uint(ch), 4, 16, QLatin1Char('0'))
                         .arg(encodingName)
                         .arg(m.Count)
                         .arg(m.Count == 1 ? QString() : QStringLiteral("s"))
                         .arg(m.Where)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[line, reason] : found)
        issues.push_back({name, line, reason});
    return out;
}
