#include "font/messages/MessageCheck.h"

#include "font/model/AafFile.h"
#include "font/model/FileAccess.h"
#include "font/messages/MessageFile.h"
#include "font/messages/PoFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_map>

#include <QDir>
#include <QFileInfo>

namespace {

// The game reads a field into 1024 bytes with its terminating zero; a reply
// and an option keep 899 bytes of their text.
constexpr int64_t MaxFieldLength = 1023;
constexpr int64_t DialogTextLength = 899;
// The stray text a finding quotes, at most.
constexpr int ExcerptLength = 40;

TLintFinding finding(TLintKind kind, int64_t line)
{
    TLintFinding f{kind, 0, false, 0, 0, 0, {}};
    f.Line = line;
    return f;
}

bool isBlank(uint8_t b)
{
    return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f' || b == '\v';
}

// How many times a byte occurs: line breaks are rare in a field, so each is
// found by memchr.
int64_t countOf(const uint8_t *begin, const uint8_t *end, uint8_t byte)
{
    int64_t count = 0;
    for (const uint8_t *q = begin;
         (q = static_cast<const uint8_t *>(std::memchr(q, byte, std::size_t(end - q)))); ++q)
        ++count;
    return count;
}

// Whether a carriage return between begin and close is not followed by a line feed.
bool hasLoneReturn(const uint8_t *begin, const uint8_t *close, const uint8_t *end)
{
    for (const uint8_t *q = begin;
         (q = static_cast<const uint8_t *>(std::memchr(q, '\r', std::size_t(close - q)))); ++q)
        if (q + 1 >= end || q[1] != '\n')
            return true;
    return false;
}

QByteArray excerpt(const uint8_t *p, const uint8_t *end)
{
    return QByteArray(reinterpret_cast<const char *>(p),
                      qsizetype(std::min<std::ptrdiff_t>(end - p, ExcerptLength)));
}

struct TField
{
    std::size_t Begin, End; // the bytes between the braces
    int64_t OpenLine, CloseLine;
    int64_t Length; // as the game counts it: without the line breaks
};

class TLinter
{
public:
    TLinter(const uint8_t *data, std::size_t size) : FData(data), FSize(size) {}

    TMessageLint Run()
    {
        std::size_t p = 0;
        // A byte order mark is not text the game would show anywhere.
        if (FSize >= 3 && FData[0] == 0xEF && FData[1] == 0xBB && FData[2] == 0xBF)
            p = 3;
        int64_t line = 1;
        int64_t strayLine = 0; // the line a stray text run was last reported on
        while (p < FSize) {
            const uint8_t b = FData[p];
            if (b == '\n') {
                ++line;
                ++p;
            } else if (b == '{') {
                p = ReadField(p, line);
            } else if (b == '}') {
                Add(finding(TLintKind::StrayClose, line));
                FResult.GameStops = true;
                ++p;
            } else if (isBlank(b)) {
                ++p;
            } else {
                // Text outside the braces, up to the next brace or line end.
                std::size_t q = p;
                while (q < FSize && FData[q] != '{' && FData[q] != '}' && FData[q] != '\n')
                    ++q;
                if (b != '#' && strayLine != line) {
                    TLintFinding finding = ::finding(TLintKind::TextOutside, line);
                    std::size_t last = q;
                    while (last > p && isBlank(FData[last - 1]))
                        --last;
                    finding.Excerpt = excerpt(FData + p, FData + last);
                    Add(std::move(finding));
                    strayLine = line;
                }
                p = q;
            }
        }
        CloseMessage();
        std::stable_sort(
            FResult.Findings.begin(), FResult.Findings.end(),
            [](const TLintFinding &a, const TLintFinding &b) { return a.Line < b.Line; });
        return std::move(FResult);
    }

private:
    void Add(TLintFinding finding) { FResult.Findings.push_back(std::move(finding)); }

    // Reads the field whose opening brace is at `open`; returns where reading
    // goes on. `line` follows the line feeds inside.
    std::size_t ReadField(std::size_t open, int64_t &line)
    {
        const int64_t openLine = line;
        // A field starting on another line than the previous one closed on
        // starts a message.
        if (!FFields.empty() && FFields.back().CloseLine != openLine)
            CloseMessage();
        const bool text = FFields.size() % 3 == 2;
        const uint8_t *const begin = FData + open + 1;
        const uint8_t *const end = FData + FSize;
        const uint8_t *close =
            static_cast<const uint8_t *>(std::memchr(begin, '}', std::size_t(end - begin)));
        if (!close)
            close = end;
        const std::size_t span = std::size_t(close - begin);
        const int64_t feeds = countOf(begin, close, '\n');
        const int64_t returns = countOf(begin, close, '\r');
        const int64_t length = int64_t(span) - feeds - returns;
        // The bytes worth a finding are rare: the field is walked byte by byte
        // only when one is there.
        if ((returns > 0 && text && hasLoneReturn(begin, close, end)) ||
            std::memchr(begin, '{', span) || std::memchr(begin, 0, span)) {
            bool zero = false;
            int64_t at = line;
            for (const uint8_t *q = begin; q < close; ++q) {
                const uint8_t b = *q;
                if (b == '\n') {
                    ++at;
                } else if (b == '\r') {
                    if (text && (q + 1 >= end || q[1] != '\n'))
                        Add(finding(TLintKind::LineEndKept, at));
                } else if (b == '{') {
                    Add(finding(TLintKind::OpenInField, at));
                } else if (b == 0 && !zero) {
                    Add(finding(TLintKind::ZeroByte, at));
                    zero = true;
                }
            }
        }
        line += feeds;
        std::size_t p = std::size_t(close - FData);
        if (p == FSize) {
            TLintFinding finding = ::finding(TLintKind::Unclosed, openLine);
            finding.Excerpt = excerpt(FData + open, FData + FSize);
            Add(std::move(finding));
            FResult.GameStops = true;
            FCutShort = true; // the message's count of fields is not its fault
            CloseMessage();
            return FSize;
        }
        FFields.push_back({open + 1, p, openLine, line, length});
        return p + 1;
    }

    // Judges the fields read since the last message started.
    void CloseMessage()
    {
        if (FFields.empty())
            return;
        const std::size_t count = FFields.size();
        if (count % 3 != 0 && !FCutShort) {
            TLintFinding finding = ::finding(TLintKind::FieldCount, FFields[0].OpenLine);
            finding.Count = int64_t(count);
            int64_t number = 0;
            if (ParseMessageNumber(FData + FFields[0].Begin, FData + FFields[0].End, number)) {
                finding.HasNumber = true;
                finding.Message = number;
            }
            Add(std::move(finding));
        }
        if (count % 3 != 0)
            Message(0, count); // one message, however many fields it has
        else
            for (std::size_t first = 0; first < count; first += 3)
                Message(first, first + 3);
        FFields.clear();
    }

    void Message(std::size_t first, std::size_t last)
    {
        const TField &numberField = FFields[first];
        int64_t number = 0;
        const TNumberRead read =
            ReadMessageNumber(FData + numberField.Begin, FData + numberField.End, number);
        const bool numbered = read != TNumberRead::NotANumber;
        const auto place = [&](TLintKind kind, int64_t lineOf) {
            TLintFinding f = finding(kind, lineOf);
            f.HasNumber = numbered;
            f.Message = numbered ? number : 0;
            return f;
        };
        if (!numbered) {
            TLintFinding finding = place(TLintKind::NotANumber, numberField.OpenLine);
            finding.Excerpt = excerpt(FData + numberField.Begin, FData + numberField.End);
            Add(std::move(finding));
            FResult.GameStops = true;
        } else {
            if (read != TNumberRead::Number) {
                TLintFinding finding = place(read == TNumberRead::OutOfRange ? TLintKind::OutOfRange
                                                                             : TLintKind::LoneSign,
                                             numberField.OpenLine);
                finding.Excerpt = excerpt(FData + numberField.Begin, FData + numberField.End);
                Add(std::move(finding));
            }
            const auto [it, fresh] = FFirstLine.try_emplace(number, numberField.OpenLine);
            if (!fresh) {
                TLintFinding finding = place(TLintKind::DuplicateNumber, numberField.OpenLine);
                finding.OtherLine = it->second;
                Add(std::move(finding));
            }
            FResult.Numbers.push_back({number, numberField.OpenLine});
        }
        for (std::size_t f = first; f < last; ++f) {
            const TField &field = FFields[f];
            if (field.Length > MaxFieldLength) {
                TLintFinding finding = place(TLintKind::FieldTooLong, field.OpenLine);
                finding.Count = field.Length;
                Add(std::move(finding));
                FResult.GameStops = true;
            } else if (f == first + 2 && field.Length > DialogTextLength) {
                TLintFinding finding = place(TLintKind::OverDialogBuffer, field.OpenLine);
                finding.Count = field.Length;
                Add(std::move(finding));
            }
        }
    }

    const uint8_t *FData;
    std::size_t FSize;
    TMessageLint FResult;
    std::vector<TField> FFields; // of the message being read
    bool FCutShort = false;      // the file ended inside a field
    std::unordered_map<int64_t, int64_t> FFirstLine;
};

// Bytes quoted from a file: printable ASCII as it is, the upper half through
// the code page, anything else as \xNN, so that no byte of a file can act on
// the terminal or make a report line of its own.
QString quoted(const QByteArray &bytes, const TEncoding &encoding)
{
    QString text;
    for (const char c : bytes) {
        const uint8_t b = uint8_t(c);
        const char32_t ch = b >= 0x80 ? encoding.Decode(b) : char32_t(b);
        if ((ch >= 0x20 && ch < 0x7F) || ch >= 0xA0)
            text += QString::fromUcs4(&ch, 1);
        else
            text += QStringLiteral("\\x%1").arg(uint(b), 2, 16, QLatin1Char('0'));
    }
    return text;
}

} // namespace

TMessageLint LintMessageFile(const uint8_t *data, std::size_t size)
{
    return TLinter(data, size).Run();
}

const char *LintKindName(TLintKind kind)
{
    switch (kind) {
    case TLintKind::DuplicateNumber:
        return "duplicate";
    case TLintKind::StrayClose:
        return "stray-brace";
    case TLintKind::OpenInField:
        return "brace-in-field";
    case TLintKind::Unclosed:
        return "unclosed";
    case TLintKind::FieldCount:
        return "field-count";
    case TLintKind::TextOutside:
        return "outside-braces";
    case TLintKind::NotANumber:
        return "not-a-number";
    case TLintKind::OutOfRange:
        return "out-of-range";
    case TLintKind::LoneSign:
        return "lone-sign";
    case TLintKind::FieldTooLong:
        return "field-too-long";
    case TLintKind::OverDialogBuffer:
        return "over-899";
    case TLintKind::LineEndKept:
        return "line-end";
    case TLintKind::ZeroByte:
        return "zero-byte";
    }
    return "";
}

QString LintFindingText(const TLintFinding &f, const TEncoding &encoding)
{
    switch (f.Kind) {
    case TLintKind::DuplicateNumber:
        return QStringLiteral(
                   "number %1 given again (first at line %2): the game keeps the later text")
            .arg(f.Message)
            .arg(f.OtherLine);
    case TLintKind::StrayClose:
        return QStringLiteral("a closing brace outside a field: the game stops reading the file "
                              "here and the messages after it are lost");
    case TLintKind::OpenInField:
        return QStringLiteral("an opening brace inside a field: the game keeps it as a character, "
                              "and the field runs on to the next closing brace");
    case TLintKind::Unclosed:
        return QStringLiteral("a field that is never closed, \"%1\": the game stops reading the "
                              "file and this message is lost")
            .arg(quoted(f.Excerpt, encoding));
    case TLintKind::FieldCount:
        return QStringLiteral("%1 field%2, not three ({number}{sound}{text}): the game takes the "
                              "fields in threes, so every message after it is read shifted")
            .arg(f.Count)
            .arg(f.Count == 1 ? QString() : QStringLiteral("s"));
    case TLintKind::TextOutside:
        return QStringLiteral("text outside the braces, \"%1\": the game skips it (a comment "
                              "starts with '#')")
            .arg(quoted(f.Excerpt, encoding));
    case TLintKind::NotANumber:
        return QStringLiteral("a message number that is not a number, \"%1\": the game stops "
                              "reading the file here and the messages after it are lost")
            .arg(quoted(f.Excerpt, encoding));
    case TLintKind::OutOfRange:
        return QStringLiteral("a message number out of the range the game holds (%1 to %2), "
                              "\"%3\": the game reads it with atoi, whose result then depends on "
                              "the system; taken here as %4")
            .arg(INT32_MIN)
            .arg(INT32_MAX)
            .arg(quoted(f.Excerpt, encoding))
            .arg(f.Message);
    case TLintKind::LoneSign:
        return QStringLiteral("a message number that is a sign alone, \"%1\": the game reads it "
                              "as number 0")
            .arg(quoted(f.Excerpt, encoding));
    case TLintKind::FieldTooLong:
        return QStringLiteral("a field of %1 bytes: the game refuses a field over 1023 bytes and "
                              "stops reading the file here")
            .arg(f.Count);
    case TLintKind::OverDialogBuffer:
        return QStringLiteral("a text of %1 bytes: a reply or an option keeps only its first 899")
            .arg(f.Count);
    case TLintKind::LineEndKept:
        return QStringLiteral("a carriage return inside the text: the game drops only line "
                              "feeds and draws it as code 13");
    case TLintKind::ZeroByte:
        return QStringLiteral("a zero byte inside a field: the game's text ends there");
    }
    return {};
}

TMessageDiff CompareMessages(const std::vector<TMessageNumber> &reference,
                             const std::vector<TMessageNumber> &translation)
{
    // Each number once, at its first place.
    const auto firsts = [](const std::vector<TMessageNumber> &numbers) {
        std::vector<TMessageNumber> sorted(numbers);
        std::stable_sort(
            sorted.begin(), sorted.end(),
            [](const TMessageNumber &a, const TMessageNumber &b) { return a.Number < b.Number; });
        sorted.erase(std::unique(sorted.begin(), sorted.end(),
                                 [](const TMessageNumber &a, const TMessageNumber &b) {
                                     return a.Number == b.Number;
                                 }),
                     sorted.end());
        return sorted;
    };
    const std::vector<TMessageNumber> ref = firsts(reference), own = firsts(translation);
    TMessageDiff diff;
    std::size_t i = 0, j = 0;
    while (i < ref.size() || j < own.size()) {
        if (j == own.size() || (i < ref.size() && ref[i].Number < own[j].Number)) {
            diff.Missing.push_back(ref[i++]);
        } else if (i == ref.size() || own[j].Number < ref[i].Number) {
            diff.Extra.push_back(own[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    return diff;
}

QString MaleCounterpart(const QString &relativePath)
{
    QStringList parts = relativePath.split(QLatin1Char('/'));
    for (QString &part : parts) {
        if (part.compare(QStringLiteral("dialog_female"), Qt::CaseInsensitive) == 0 ||
            part.compare(QStringLiteral("cuts_female"), Qt::CaseInsensitive) == 0) {
            part.chop(7); // "_female"
            return parts.join(QLatin1Char('/'));
        }
    }
    return {};
}

namespace {

// A .po file stands for the message file of its name.
QString pairKey(const QString &relative)
{
    QString key = relative.toLower();
    if (key.endsWith(QStringLiteral(".po")))
        key = key.left(key.size() - 3) + QStringLiteral(".msg");
    return key;
}

bool isPo(const QString &file)
{
    return file.endsWith(QStringLiteral(".po"), Qt::CaseInsensitive);
}

// A file's path under a folder it was found in, with '/'.
QString relativePath(const QString &folder, const QString &file)
{
    return QDir(QFileInfo(folder).absoluteFilePath())
        .relativeFilePath(QFileInfo(file).absoluteFilePath());
}

struct TCheckFile
{
    QString Path;
    QString Relative; // to the folder it was found in, with '/'
};

// Lists the lost characters of a converted message file, each once with its
// count and first message.
void listLost(const QString &file, const std::vector<TLostAt> &lost, const QByteArray &codes,
              const TMessageLint &lint, const QString &encodingName, TMessageCheck &result)
{
    struct TFirst
    {
        int64_t Line;
        int64_t Count = 0;
        QString Where;
    };
    std::map<char32_t, TFirst> chars;
    std::size_t counted = 0;
    int64_t line = 1;
    for (const TLostAt &at : lost) {
        line += std::count(codes.begin() + qsizetype(counted), codes.begin() + qsizetype(at.Offset),
                           '\n');
        counted = at.Offset;
        auto [it, added] = chars.try_emplace(at.Char, TFirst{line, 0, {}});
        ++it->second.Count;
        if (added) {
            // The message is the last one started on or before the line.
            const auto after =
                std::upper_bound(lint.Numbers.begin(), lint.Numbers.end(), line,
                                 [](int64_t l, const TMessageNumber &n) { return l < n.Line; });
            it->second.Where = after == lint.Numbers.begin()
                                   ? QStringLiteral("line %1").arg(line)
                                   : QStringLiteral("message %1").arg(std::prev(after)->Number);
        }
    }
    std::vector<TMessageCheck::TLossy> found;
    for (const auto &[ch, first] : chars) {
        const char32_t c = ch;
        found.push_back(
            {file, first.Line,
             QStringLiteral("the character %1 (%2) is not in %3: %4 time%5, first in %6")
                 .arg(QString::fromUcs4(&c, 1), CodePointName(c), encodingName)
                 .arg(first.Count)
                 .arg(first.Count == 1 ? QString() : QStringLiteral("s"))
                 .arg(first.Where)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.Line < b.Line; });
    result.Lossy.insert(result.Lossy.end(), found.begin(), found.end());
}

// Where a converted file goes: under the output folder at its relative path,
// a .po as the .msg of its name.
QString convertedTarget(const TCheckOptions &options, const QString &relative)
{
    QString target = QDir(options.WriteMsg).filePath(relative);
    if (isPo(target))
        target = target.left(target.size() - 3) + QStringLiteral(".msg");
    return target;
}

// The files a check reads under `paths`, with their paths relative to the
// folder each was found in (a file named on its own: its name).
std::vector<TCheckFile> checkFilesOf(const QStringList &paths, bool converts,
                                     std::vector<TSkippedFile> &skipped)
{
    std::vector<TCheckFile> files;
    for (const QString &path : paths) {
        std::error_code error;
        const bool folder = std::filesystem::is_directory(NativePath(path), error);
        for (const QString &file : MessageFilesOf({path}, converts, skipped))
            files.push_back({file, folder ? relativePath(path, file) : QFileInfo(file).fileName()});
    }
    return files;
}

// Writes a converted file under the output folder at its relative path.
void writeConverted(const TCheckOptions &options, const QString &relative, const QByteArray &bytes,
                    TMessageCheck &result)
{
    const QString target = convertedTarget(options, relative);
    const QString folder = QFileInfo(target).absolutePath();
    QString error;
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot make the folder %1").arg(folder);
    } else {
        QString reason;
        if (!SaveBytes(target, reinterpret_cast<const uint8_t *>(bytes.constData()),
                       std::size_t(bytes.size()), &reason))
            error = QStringLiteral("cannot write %1: %2").arg(target, reason);
    }
    if (error.isEmpty())
        result.Written.append(target);
    else
        result.Skipped.push_back({target, 0, error});
}

} // namespace

bool PlanConvertedFiles(const QStringList &paths, const TCheckOptions &options,
                        std::vector<TConvertedFile> &planned, QString &error)
{
    planned.clear();
    if (options.WriteMsg.isEmpty() || !options.Encoding)
        return true;
    std::vector<TSkippedFile> skipped; // the check lists them
    const std::vector<TCheckFile> files = checkFilesOf(paths, true, skipped);
    // Every file the check reads, by what it is on disk.
    std::set<QString> inputs;
    for (const TCheckFile &file : files)
        inputs.insert(QFileInfo(file.Path).canonicalFilePath());
    if (!options.Against.isEmpty())
        for (const QString &file : MessageFilesOf({options.Against}, false, skipped))
            inputs.insert(QFileInfo(file).canonicalFilePath());
    // The outputs by name as the game takes it, in any letter case.
    std::map<QString, QString> byOutput;
    std::vector<uint8_t> bytes;
    for (const TCheckFile &file : files) {
        if (!isPo(file.Path)) {
            QString unread;
            if (!ReadMessageFile(file.Path, bytes, unread) ||
                !LooksLikeUtf8(bytes.data(), bytes.size()))
                continue; // not converted
        }
        const QString output = convertedTarget(options, file.Relative);
        const QFileInfo info(output);
        if (info.exists() && inputs.count(info.canonicalFilePath())) {
            error = QStringLiteral("--write-msg would write %1 over %2, which is read: give a "
                                   "folder apart from the texts")
                        .arg(file.Path, output);
            return false;
        }
        const auto [it, fresh] =
            byOutput.try_emplace(QDir::cleanPath(info.absoluteFilePath()).toLower(), file.Path);
        if (!fresh) {
            error = QStringLiteral("--write-msg would write both %1 and %2 to %3: scan them apart")
                        .arg(it->second, file.Path, output);
            return false;
        }
        planned.push_back({file.Path, output});
    }
    return true;
}

TMessageCheck CheckMessages(const QStringList &paths, const TCheckOptions &options)
{
    TMessageCheck result;
    std::vector<TSkippedFile> skipped;
    const bool converts = options.Encoding != nullptr;
    // Nothing is written when an output would replace an input or take two.
    std::vector<TConvertedFile> planned;
    QString refused;
    const bool writes =
        !options.WriteMsg.isEmpty() && PlanConvertedFiles(paths, options, planned, refused);
    if (!refused.isEmpty())
        result.Skipped.push_back({options.WriteMsg, 0, refused});
    const std::vector<TCheckFile> files = checkFilesOf(paths, converts, skipped);
    // The reference tree by path in lower case.
    std::map<QString, QString> reference;
    if (!options.Against.isEmpty())
        for (const QString &file : MessageFilesOf({options.Against}, false, skipped))
            reference.emplace(pairKey(relativePath(options.Against, file)), file);
    std::set<QString> referenced;
    // The translation's own numbers by path, for the female variants, which
    // are checked once every file is read.
    std::map<QString, std::pair<QString, std::vector<TMessageNumber>>> own;
    std::vector<std::pair<TCheckFile, std::vector<TMessageNumber>>> female;

    const TTextMap noMap;
    const TTextMap &map = options.Map ? *options.Map : noMap;
    std::vector<uint8_t> bytes, refBytes; // kept from file to file
    for (const TCheckFile &file : files) {
        QString error;
        // A file that cannot be read is named as such, never as one the
        // translation lacks; nothing of it is counted.
        const auto unreadable = [&](int64_t line) {
            result.Skipped.push_back({file.Path, line, error});
            if (MaleCounterpart(file.Relative).isEmpty())
                referenced.insert(pairKey(file.Relative));
        };
        if (!ReadMessageFile(file.Path, bytes, error)) {
            unreadable(0);
            continue;
        }
        // The bytes the game would read: a .po or a UTF-8 .msg converted.
        QByteArray converted;
        bool isConverted = false;
        if (converts && isPo(file.Path)) {
            std::vector<TEncodingIssue> issues;
            std::vector<TPoDefect> leftOut;
            TMapTally tally;
            int64_t line = 0;
            const std::vector<uint8_t> messages =
                PoAsMessages(bytes.data(), bytes.size(), file.Path, *options.Encoding,
                             options.EncodingName, issues, leftOut, error, line, &map, &tally);
            if (!error.isEmpty()) {
                unreadable(line);
                continue;
            }
            result.Mapped.Add(tally);
            for (TPoDefect &d : leftOut)
                result.Skipped.push_back({file.Path, d.Line, std::move(d.Reason)});
            for (const auto &issue : issues)
                result.Lossy.push_back({issue.File, issue.Line, issue.Reason});
            converted = QByteArray(reinterpret_cast<const char *>(messages.data()),
                                   qsizetype(messages.size()));
            isConverted = true;
        } else if (converts && LooksLikeUtf8(bytes.data(), bytes.size())) {
            const QString text = QString::fromUtf8(reinterpret_cast<const char *>(bytes.data()),
                                                   qsizetype(bytes.size()));
            std::vector<TLostAt> lost;
            converted = EncodeMapped(text, *options.Encoding, map, result.Mapped, &lost);
            isConverted = true;
            if (!lost.empty()) {
                const TMessageLint numbers =
                    LintMessageFile(reinterpret_cast<const uint8_t *>(converted.constData()),
                                    std::size_t(converted.size()));
                listLost(file.Path, lost, converted, numbers, options.EncodingName, result);
            }
        }
        const uint8_t *data =
            isConverted ? reinterpret_cast<const uint8_t *>(converted.constData()) : bytes.data();
        const std::size_t size = isConverted ? std::size_t(converted.size()) : bytes.size();
        TMessageLint lint = LintMessageFile(data, size);
        if (options.Lint)
            for (TLintFinding &finding : lint.Findings)
                result.Lint.push_back({file.Path, std::move(finding)});
        if (isConverted && writes)
            writeConverted(options, file.Relative, converted, result);

        const QString key = pairKey(file.Relative);
        if (!MaleCounterpart(file.Relative).isEmpty()) {
            female.push_back({file, std::move(lint.Numbers)});
            continue;
        }
        if (!options.Against.isEmpty()) {
            const auto it = reference.find(key);
            if (it == reference.end()) {
                result.FilesExtra.append(file.Path);
            } else {
                referenced.insert(key);
                if (!ReadMessageFile(it->second, refBytes, error)) {
                    result.Skipped.push_back({it->second, 0, error});
                } else {
                    const TMessageDiff diff = CompareMessages(
                        LintMessageFile(refBytes.data(), refBytes.size()).Numbers, lint.Numbers);
                    for (const TMessageNumber &n : diff.Missing)
                        result.Missing.push_back({file.Path, it->second, n});
                    for (const TMessageNumber &n : diff.Extra)
                        result.Extra.push_back({file.Path, it->second, n});
                }
            }
        }
        own.emplace(key, std::make_pair(file.Path, std::move(lint.Numbers)));
    }
    for (const auto &[file, numbers] : female) {
        const auto it = own.find(pairKey(MaleCounterpart(file.Relative)));
        if (it == own.end())
            continue; // no male file to hold it against
        const TMessageDiff diff = CompareMessages(it->second.second, numbers);
        for (const TMessageNumber &n : diff.Missing)
            result.Missing.push_back({file.Path, it->second.first, n});
        for (const TMessageNumber &n : diff.Extra)
            result.Extra.push_back({file.Path, it->second.first, n});
    }
    if (!options.Against.isEmpty())
        for (const auto &[key, file] : reference)
            if (!referenced.count(key) && MaleCounterpart(key).isEmpty())
                result.FilesMissing.append(file);
    for (const auto &s : skipped)
        result.Skipped.push_back({s.File, s.Line, s.Reason});
    return result;
}
