#include "font/messages/PoFile.h"

#include "font/model/ByteOrder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <QStringDecoder>
#include <QSysInfo>

namespace {

// One entry as it is read; only the entry being read is held at a time.
struct TPoEntry
{
    std::string Context, Id;
    bool HasContext = false, HasId = false;
    QString References;
    std::vector<std::pair<int64_t, std::string>> Texts; // line of each msgstr, its bytes
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Appends the quoted C string of `line` (from its opening quote, after spaces)
// to `out`; gives what is wrong with it, or nullptr.
const char *Unquote(std::string_view line, std::size_t from, std::string &out)
{
    std::size_t i = line.find_first_not_of(" \t", from);
    if (i == std::string_view::npos || line[i] != '"')
        return "a keyword without its quoted string";
    for (++i; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            return line.find_first_not_of(" \t", i + 1) == std::string_view::npos
                       ? nullptr
                       : "more after a string's closing quote";
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == line.size())
            return "a backslash at the end of a line, with no closing quote after it";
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
            for (; i + 1 < line.size() && HexDigit(line[i + 1]) >= 0 && digits < 2; ++digits)
                value = value * 16 + HexDigit(line[++i]);
            if (digits == 0)
                return "an escape \\x without a hexadecimal digit after it";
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
    return "a string without its closing quote";
}

QString CharsetOf(const std::string &header)
{
    const std::size_t at = header.find("charset=");
    if (at == std::string::npos)
        return QStringLiteral("UTF-8");
    std::size_t end = at + 8;
    while (end < header.size() && !std::isspace(uint8_t(header[end])) && header[end] != ';')
        ++end;
    return QString::fromLatin1(header.substr(at + 8, end - at - 8));
}

bool IsNumber(const std::string &text)
{
    return !text.empty() && text.size() < 18 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsHeader(const TPoEntry &e)
{
    return !e.HasContext && e.Id.empty();
}

// Reads a .po file's entries in order, handing each to onEntry(entry) as soon
// as it is complete; onEntry returns false to stop. Only the entry being read
// is held. A line that is wrong leaves its entry out: onDefect(line, reason)
// hears of it, once an entry, and the reading goes on with the next entry. A
// file that is no text at all sets `error` and `errorLine`.
template <typename F, typename D>
void ReadEntries(const uint8_t *data, std::size_t size, F onEntry, D onDefect, QString &error,
                 int64_t &errorLine)
{
    TPoEntry entry;
    std::string *target = nullptr; // where a continuation line goes
    bool sawText = false, stop = false;
    bool broken = false; // the entry being read has a defect: it is read on and left out
    const auto finish = [&] {
        if ((entry.HasId || entry.HasContext) && !stop && !broken)
            stop = !onEntry(entry);
        entry = TPoEntry();
        target = nullptr;
        sawText = false;
        broken = false;
    };
    const auto fail = [&](int64_t line, const char *reason) {
        if (!broken)
            onDefect(line, QString::fromUtf8(reason));
        broken = true;
    };

    std::string plural; // read, not used
    std::size_t pos = 0;
    int64_t lineNumber = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        pos = 3; // a byte order mark
    while (pos < size && !stop) {
        const auto *newline =
            static_cast<const uint8_t *>(std::memchr(data + pos, '\n', size - pos));
        const std::size_t end = newline ? std::size_t(newline - data) : size;
        std::string_view line(reinterpret_cast<const char *>(data + pos), end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) {
            error = QStringLiteral("a binary file (a zero byte)");
            errorLine = lineNumber;
            return;
        }
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) {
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
                const std::string_view reference = line.substr(start + 2);
                entry.References +=
                    QString::fromUtf8(reference.data(), qsizetype(reference.size())).trimmed();
            }
            continue;
        }
        if (line[start] == '"') {
            if (!target)
                fail(lineNumber, "a string that belongs to no keyword");
            else if (const char *why = Unquote(line, start, *target))
                fail(lineNumber, why);
            continue;
        }
        const std::size_t keyEnd = line.find_first_of(" \t[", start);
        const std::string_view key = line.substr(
            start, keyEnd == std::string_view::npos ? std::string_view::npos : keyEnd - start);
        std::size_t valueAt = keyEnd == std::string_view::npos ? line.size() : keyEnd;
        if (key == "msgctxt" || key == "msgid") {
            if (sawText || (key == "msgctxt" && (entry.HasContext || entry.HasId)) ||
                (key == "msgid" && entry.HasId))
                finish();
            if (stop)
                return;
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
            sawText = true;
            if (!entry.HasId) {
                fail(lineNumber, "a msgstr without its msgid");
                target = nullptr;
                continue;
            }
            if (valueAt < line.size() && line[valueAt] == '[') {
                const std::size_t close = line.find(']', valueAt);
                if (close == std::string_view::npos) {
                    fail(lineNumber, "a msgstr[ without its ]");
                    target = nullptr;
                    continue;
                }
                valueAt = close + 1;
            }
            entry.Texts.push_back({lineNumber, {}});
            target = &entry.Texts.back().second;
        } else {
            fail(lineNumber, "a line that is no keyword, string or comment");
            target = nullptr;
            continue;
        }
        if (const char *why = Unquote(line, valueAt, *target))
            fail(lineNumber, why);
    }
    finish();
}

// Qt's own UTF-32 decoders turn a code unit above U+10FFFF into characters
// that are not in the text (0x7FFFFFFF becomes U+D7BF), so such units are
// looked for before the text is decoded. 0 when there is none or the charset
// is not one of those.
uint32_t UnitAboveUnicode(std::optional<QStringConverter::Encoding> encoding,
                          const std::string &bytes)
{
    if (!encoding ||
        (*encoding != QStringConverter::Utf32 && *encoding != QStringConverter::Utf32LE &&
         *encoding != QStringConverter::Utf32BE))
        return 0;
    const auto unit = [&](std::size_t at, bool little) {
        const auto *p = reinterpret_cast<const uint8_t *>(bytes.data() + at);
        return little ? readU32le(p) : readU32be(p);
    };
    bool little = *encoding == QStringConverter::Utf32LE;
    if (*encoding == QStringConverter::Utf32) {
        // A byte order mark decides; without one the decoder takes the host's order.
        little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
        if (bytes.size() >= 4 && unit(0, true) == 0xFEFF)
            little = true;
        else if (bytes.size() >= 4 && unit(0, false) == 0xFEFF)
            little = false;
    }
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4)
        if (const uint32_t u = unit(at, little); u > 0x10FFFF)
            return u;
    return 0;
}

} // namespace

std::vector<uint8_t> PoAsMessages(const uint8_t *data, std::size_t size, const QString &name,
                                  const TEncoding &encoding, const QString &encodingName,
                                  std::vector<TEncodingIssue> &issues,
                                  std::vector<TPoDefect> &leftOut, QString &error,
                                  int64_t &errorLine, const TTextMap *map, TMapTally *tally)
{
    // A first reading finds the header (the entry with an empty msgid and no
    // context), which names the charset of the texts; the second converts
    // each entry as it is read, so that only the result is held.
    QString charset = QStringLiteral("UTF-8");
    ReadEntries(
        data, size,
        [&](const TPoEntry &e) {
            if (!IsHeader(e) || e.Texts.empty())
                return true;
            charset = CharsetOf(e.Texts.front().second);
            return false;
        },
        [](int64_t, const QString &) {}, error, errorLine);
    if (!error.isEmpty())
        return {};
    const QByteArray charsetId = charset.toLatin1();
    QStringDecoder decoder(charsetId.constData());
    if (!decoder.isValid()) {
        error = QStringLiteral("an unknown charset '%1'").arg(charset.left(60));
        errorLine = 1;
        return {};
    }
    const std::optional<QStringConverter::Encoding> builtIn =
        QStringConverter::encodingForName(charsetId.constData());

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
    // What the entry being converted maps and loses, joined to the file's once
    // the entry is known to be good.
    std::map<char32_t, TMissing> entryMissing;
    TMapTally entryTally;
    std::vector<TPoDefect> defects;
    const auto defect = [&](int64_t line, const QString &reason) {
        defects.push_back({line, reason + QStringLiteral(": the entry is left out")});
    };
    // Writes one character in the code page, or '?' with the character listed.
    const auto encodeChar = [&](const TPoEntry &e, int64_t line, char32_t ch) {
        uint8_t code;
        if (encoding.Encode(ch, code)) {
            out.push_back(code);
            return;
        }
        ++entryTally.Lost[ch];
        out.push_back('?');
        auto [it, added] = entryMissing.try_emplace(ch, TMissing{line, 0, {}});
        ++it->second.Count;
        if (added) {
            QStringList where;
            if (e.HasContext)
                where
                    << QStringLiteral("msgctxt \"%1\"").arg(QString::fromUtf8(e.Context).left(60));
            if (!e.References.isEmpty())
                where << QStringLiteral("#: %1").arg(e.References.left(200));
            if (where.isEmpty())
                where << QStringLiteral("msgid \"%1\"").arg(QString::fromUtf8(e.Id).left(40));
            it->second.Where = where.join(QStringLiteral(", "));
        }
    };
    // Adds one character of a text to `out`; false when the text cannot be a message's.
    const auto addChar = [&](const TPoEntry &e, int64_t line, char32_t ch) {
        if (ch == '\n' || ch == '\r')
            return true; // the game drops the line breaks of a text
        if (ch == 0 || ch == '}') {
            defect(line, ch == 0 ? QStringLiteral("a zero character in a msgstr (an escape such as "
                                                  "\\x00 or \\0), where the game would end the "
                                                  "text")
                                 : QStringLiteral("a closing brace '}' in a msgstr, which would "
                                                  "end the text in a message file"));
            return false;
        }
        QString to;
        if (map && map->Lookup(ch, encoding, to)) {
            // Replaced through the map; what the replacement lacks is lost.
            TMapTally::TEntry &entry = entryTally.Mapped[ch];
            entry.To = to;
            ++entry.Count;
            for (const uint u : to.toUcs4())
                encodeChar(e, line, char32_t(u));
            return true;
        }
        encodeChar(e, line, ch);
        return true;
    };
    // Converts one entry's texts; an entry no message can hold adds nothing.
    const auto convertEntry = [&](const TPoEntry &e) {
        const std::string number = IsNumber(e.Context) ? e.Context : std::to_string(ordinal);
        for (const auto &[line, bytes] : e.Texts) {
            if (bytes.empty())
                continue; // not translated
            if (const uint32_t unit = UnitAboveUnicode(builtIn, bytes)) {
                defect(line, QStringLiteral("a msgstr with the UTF-32 code unit 0x%1, above "
                                            "U+10FFFF")
                                 .arg(QString::number(unit, 16).toUpper()));
                return false;
            }
            while (outLine < line) {
                out.push_back('\n');
                ++outLine;
            }
            out.push_back('{');
            out.insert(out.end(), number.begin(), number.end());
            for (const char c : {'}', '{', '}', '{'})
                out.push_back(uint8_t(c));
            // Decoded a piece at a time, so that a long text is never held
            // decoded whole; the decoder keeps a sequence cut between pieces.
            decoder.resetState();
            constexpr std::size_t Piece = 1 << 16;
            QString text;
            char16_t high = 0; // a high surrogate waiting for its pair
            for (std::size_t at = 0; at < bytes.size(); at += Piece) {
                text = decoder.decode(QByteArrayView(
                    bytes.data() + at, qsizetype(std::min(Piece, bytes.size() - at))));
                for (const QChar unit : text) {
                    char32_t ch = unit.unicode();
                    if (high && unit.isLowSurrogate()) {
                        ch = QChar::surrogateToUcs4(high, unit.unicode());
                        high = 0;
                    } else if (unit.isHighSurrogate()) {
                        high = unit.unicode();
                        continue;
                    }
                    if (!addChar(e, line, ch))
                        return false;
                }
            }
            out.push_back('}');
        }
        return true;
    };
    const auto convert = [&](const TPoEntry &e) {
        if (IsHeader(e))
            return true;
        ++ordinal;
        const std::size_t mark = out.size();
        const int64_t markLine = outLine;
        entryMissing.clear();
        entryTally = TMapTally();
        if (!convertEntry(e)) {
            out.resize(mark); // left out whole, with what it mapped and lost
            outLine = markLine;
            return true;
        }
        for (auto &[ch, m] : entryMissing) {
            auto [it, added] = missing.try_emplace(ch, m);
            if (!added)
                it->second.Count += m.Count;
        }
        if (tally)
            tally->Add(entryTally);
        return true;
    };
    ReadEntries(data, size, convert, defect, error, errorLine);
    if (!error.isEmpty())
        return {};
    std::stable_sort(defects.begin(), defects.end(),
                     [](const TPoDefect &a, const TPoDefect &b) { return a.Line < b.Line; });
    leftOut.insert(leftOut.end(), defects.begin(), defects.end());

    std::vector<std::pair<int64_t, QString>> found;
    for (const auto &[ch, m] : missing) {
        const char32_t c = ch;
        found.push_back(
            {m.Line, QStringLiteral("the character %1 (%2) is not in %3: %4 time%5, first in %6")
                         .arg(QString::fromUcs4(&c, 1))
                         .arg(CodePointName(c))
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
