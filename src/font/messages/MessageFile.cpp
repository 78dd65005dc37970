#include "font/messages/MessageFile.h"

#include "font/model/FileAccess.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <QFile>
#include <QFileInfo>

namespace {

// A message file is a few hundred kilobytes at most; anything far larger is
// not one, and is not read into memory.
constexpr int64_t MaxFileSize = 256 << 20;

} // namespace

TNumberRead ReadMessageNumber(const uint8_t *p, const uint8_t *end, int64_t &number)
{
    // Past the int's range the value stops growing: only that it is out matters.
    constexpr int64_t Beyond = int64_t(INT32_MAX) + 2;
    bool negative = false, digits = false, sign = false;
    int64_t value = 0;
    for (bool first = true; p < end; ++p) {
        const uint8_t b = *p;
        if (b == '\n' || b == '\r')
            continue;
        if (first && (b == '+' || b == '-')) {
            negative = b == '-';
            sign = true;
        } else if (b >= '0' && b <= '9') {
            value = std::min(value * 10 + (b - '0'), Beyond);
            digits = true;
        } else {
            return TNumberRead::NotANumber;
        }
        first = false;
    }
    if (!digits) {
        number = 0;
        return sign ? TNumberRead::LoneSign : TNumberRead::NotANumber;
    }
    number = negative ? -value : value;
    if (number < INT32_MIN || number > INT32_MAX) {
        number = std::clamp<int64_t>(number, INT32_MIN, INT32_MAX);
        return TNumberRead::OutOfRange;
    }
    return TNumberRead::Number;
}

bool ParseMessageNumber(const uint8_t *p, const uint8_t *end, int64_t &number)
{
    return ReadMessageNumber(p, end, number) != TNumberRead::NotANumber;
}

void ReadWhole(const QString &file, TReadResult &result)
{
    result.Size = 0;
    result.Error.clear();
    // Only regular files are read: a pipe could keep the scan waiting for
    // ever and a device could feed it without end. A link counts as what it
    // names; a name that is not there is left to the open below.
    QString why;
    if (!IsRegularFile(file, &why) && QFileInfo::exists(file)) {
        result.Error = why;
        return;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.Error = QStringLiteral("cannot open");
        return;
    }
    if (f.size() > MaxFileSize) {
        result.Error = QStringLiteral("larger than 256 MB, not a message file");
        return;
    }
    // A buffer grown for a large file is not kept for the next one; a file
    // whose size is known gets a buffer of its size at once (and one byte
    // more, to see its end in the same read), not one grown by doubling.
    if (result.Capacity > TReadResult::KeptCapacity) {
        result.Bytes.reset();
        result.Capacity = 0;
    }
    if (const std::size_t known = std::size_t(std::max<int64_t>(f.size(), 0)) + 1;
        known > result.Capacity && known > TReadResult::KeptCapacity) {
        result.Bytes.reset();
        result.Bytes = std::make_unique_for_overwrite<uint8_t[]>(known);
        result.Capacity = known;
    }
    for (;;) {
        if (result.Size == result.Capacity) {
            if (result.Size > std::size_t(MaxFileSize)) {
                result.Error = QStringLiteral("larger than 256 MB, not a message file");
                return;
            }
            const std::size_t capacity =
                std::min(std::max<std::size_t>(result.Capacity * 2, 256 << 10),
                         std::size_t(MaxFileSize) + 1);
            auto bytes = std::make_unique_for_overwrite<uint8_t[]>(capacity);
            if (result.Size > 0)
                std::memcpy(bytes.get(), result.Bytes.get(), result.Size);
            result.Bytes = std::move(bytes);
            result.Capacity = capacity;
        }
        const int64_t n = f.read(reinterpret_cast<char *>(result.Bytes.get() + result.Size),
                                 int64_t(result.Capacity - result.Size));
        if (n <= 0)
            break;
        result.Size += std::size_t(n);
    }
    if (f.error() != QFileDevice::NoError)
        result.Error = QStringLiteral("cannot read");
}

std::size_t Utf8Sequence(const uint8_t *p, const uint8_t *end)
{
    const uint8_t b = *p;
    std::size_t length;
    uint8_t low = 0x80, high = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0;
        if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (std::size_t(end - p) < length || p[1] < low || p[1] > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (p[k] < 0x80 || p[k] > 0xBF)
            return 0;
    return length;
}

std::size_t FirstUtf8Sequence(const uint8_t *data, std::size_t size)
{
    const uint8_t *const end = data + size;
    const uint8_t *p = data;
    std::size_t first = size;
    while (p < end) {
        if (end - p >= 8) {
            uint64_t block;
            std::memcpy(&block, p, 8);
            if ((block & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const std::size_t length = Utf8Sequence(p, end);
        if (length == 0)
            return size;
        if (first == size)
            first = std::size_t(p - data);
        p += length;
    }
    return first;
}

bool LooksLikeUtf8(const uint8_t *data, std::size_t size)
{
    return FirstUtf8Sequence(data, size) != size;
}

namespace {

QString reasonOf(const std::error_code &error)
{
    return QString::fromLocal8Bit(error.message());
}

// Lists the .msg files (and with `po`, the .po files; any letter case) under
// a folder, recursively, into `found`; folders that cannot be listed (no permission, a path longer
// than the system takes) go to `skipped`. Links to folders are not followed, so that a link to a
// parent cannot make the walk endless.
void listMessageFiles(const std::filesystem::path &folder, bool po, QStringList &found,
                      std::vector<TSkippedFile> &skipped)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        skipped.push_back({FromNativePath(folder), 0,
                           QStringLiteral("the folder cannot be read: %1").arg(reasonOf(error))});
        return;
    }
    for (const fs::directory_iterator endOf; it != endOf; it.increment(error)) {
        if (error)
            break;
        const fs::directory_entry &entry = *it;
        std::error_code statusError;
        const fs::file_status own = entry.symlink_status(statusError);
        if (statusError) {
            skipped.push_back({FromNativePath(entry.path()), 0,
                               QStringLiteral("cannot be read: %1").arg(reasonOf(statusError))});
            continue;
        }
        if (fs::is_directory(own)) {
            listMessageFiles(entry.path(), po, found, skipped);
            continue;
        }
        const QString name = FromNativePath(entry.path());
        if (name.endsWith(QStringLiteral(".msg"), Qt::CaseInsensitive) ||
            (po && name.endsWith(QStringLiteral(".po"), Qt::CaseInsensitive)))
            found.append(name);
    }
    if (error)
        skipped.push_back({FromNativePath(folder), 0,
                           QStringLiteral("the folder cannot be read: %1").arg(reasonOf(error))});
}

} // namespace

QStringList MessageFilesOf(const QStringList &paths, bool po, std::vector<TSkippedFile> &skipped)
{
    QStringList files;
    for (const QString &path : paths) {
        std::error_code error;
        if (!std::filesystem::is_directory(NativePath(path), error)) {
            files.append(path); // a file named on its own is read whatever its name
            continue;
        }
        QStringList found;
        listMessageFiles(NativePath(path), po, found, skipped);
        found.sort();
        files += found;
    }
    return files;
}

bool ReadMessageFile(const QString &file, std::vector<uint8_t> &bytes, QString &error)
{
    thread_local TReadResult read; // its buffer kept from file to file
    ReadWhole(file, read);
    error = read.Error;
    if (!error.isEmpty())
        return false;
    bytes.assign(read.Bytes.get(), read.Bytes.get() + read.Size);
    return true;
}

TTextMap TTextMap::Typographic()
{
    TTextMap map;
    const QString dash = QStringLiteral("-"), quote = QStringLiteral("\""),
                  apostrophe = QStringLiteral("'"), space = QStringLiteral(" ");
    // The game breaks lines only at byte 32: a code page's own no-break space
    // keeps its purpose; only where there is none does it become a space.
    map.FBuiltIn[0x00A0] = space;
    map.FBuiltInAlways[0x2010] = dash; // hyphen
    map.FBuiltInAlways[0x2011] = dash; // non-breaking hyphen
    for (const char32_t ch : {0x2012, 0x2013, 0x2014, 0x2015, 0x2212})
        map.FBuiltIn[ch] = dash; // figure dash, en and em dash, bar, minus
    for (const char32_t ch : {0x201C, 0x201D, 0x201E, 0x201F, 0x00AB, 0x00BB, 0x2033})
        map.FBuiltIn[ch] = quote;
    for (const char32_t ch : {0x2018, 0x2019, 0x201A, 0x201B, 0x2039, 0x203A, 0x2032})
        map.FBuiltIn[ch] = apostrophe;
    map.FBuiltIn[0x2026] = QStringLiteral("...");
    for (const char32_t ch : {0x2002, 0x2003, 0x2007, 0x2009, 0x200A, 0x202F})
        map.FBuiltIn[ch] = space; // en, em, figure, thin and hair spaces
    return map;
}

namespace {

// One character written as itself, as U+XXXX, or by the names of the two
// characters the list uses; 0 when it is none of these.
char32_t oneCharacter(const QString &text)
{
    if (text == QStringLiteral("comma"))
        return U',';
    if (text == QStringLiteral("equals"))
        return U'=';
    if (text.size() >= 6 && text.startsWith(QStringLiteral("U+"), Qt::CaseInsensitive)) {
        bool ok = false;
        const uint value = text.mid(2).toUInt(&ok, 16);
        if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
            return char32_t(value);
        return 0;
    }
    const QList<uint> ucs4 = text.toUcs4();
    return ucs4.size() == 1 ? char32_t(ucs4[0]) : 0;
}

} // namespace

bool TTextMap::AddPairs(const QString &pairs, QString &error)
{
    for (const QString &pair : pairs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const char32_t from = equals > 0 ? oneCharacter(pair.left(equals)) : 0;
        if (!from) {
            error =
                QStringLiteral("'%1' is not FROM=TO with FROM one character or U+XXXX").arg(pair);
            return false;
        }
        const QString to = pair.mid(equals + 1);
        const char32_t named = to.isEmpty() ? 0 : oneCharacter(to);
        FUser[from] = named && to.size() > 1 ? QString::fromUcs4(&named, 1) : to;
    }
    return true;
}

namespace {

// The code of a character; plain ASCII that the code page keeps in place is
// found without a search.
bool encodeOne(char32_t ch, const TEncoding &encoding, uint8_t &code)
{
    if (ch < 0x80 && encoding.Decode(uint8_t(ch)) == ch && ch != 0) {
        code = uint8_t(ch);
        return true;
    }
    return encoding.Encode(ch, code);
}

} // namespace

bool TTextMap::Lookup(char32_t ch, const TEncoding &encoding, QString &to) const
{
    if (const auto it = FUser.find(ch); it != FUser.end()) {
        to = it->second;
        return true;
    }
    if (const auto it = FBuiltInAlways.find(ch); it != FBuiltInAlways.end()) {
        to = it->second;
        return true;
    }
    uint8_t code;
    if (encodeOne(ch, encoding, code))
        return false;
    if (const auto it = FBuiltIn.find(ch); it != FBuiltIn.end()) {
        to = it->second;
        return true;
    }
    return false;
}

void TMapTally::Add(const TMapTally &other)
{
    for (const auto &[ch, entry] : other.Mapped) {
        TEntry &to = Mapped[ch];
        to.To = entry.To;
        to.Count += entry.Count;
    }
    for (const auto &[ch, count] : other.Lost)
        Lost[ch] += count;
}

QByteArray EncodeMapped(const QString &text, const TEncoding &encoding, const TTextMap &map,
                        TMapTally &tally)
{
    return EncodeMapped(text, encoding, map, tally, nullptr);
}

QByteArray EncodeMapped(const QString &text, const TEncoding &encoding, const TTextMap &map,
                        TMapTally &tally, std::vector<TLostAt> *lostAt)
{
    QByteArray out;
    out.reserve(text.size());
    const auto put = [&](char32_t ch) {
        uint8_t code;
        if (encodeOne(ch, encoding, code)) {
            out.append(char(code));
            return;
        }
        if (lostAt)
            lostAt->push_back({std::size_t(out.size()), ch});
        out.append('?');
        ++tally.Lost[ch];
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ch = text[i].unicode();
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        QString to;
        if (map.Lookup(ch, encoding, to)) {
            TMapTally::TEntry &entry = tally.Mapped[ch];
            entry.To = to;
            ++entry.Count;
            for (const uint u : to.toUcs4())
                put(char32_t(u));
            continue;
        }
        put(ch);
    }
    return out;
}
