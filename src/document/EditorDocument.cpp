#include "document/EditorDocument.h"

#include "font/model/AafFile.h"
#include "font/glyphs/Compose.h"
#include "font/text/Coverage.h"
#include "document/Clipboard.h"
#include "document/EditorCommands.h"
#include "document/ForeignGlyphs.h"
#include "font/text/Encoding.h"

#include "font/model/FontReport.h"
#include "font/model/FontText.h"
#include "font/model/FontWrite.h"
#include "font/glyphs/GlyphTools.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QLocale>
#include <QSettings>
#include <QUndoStack>

namespace {
// The names the undo and redo items give their steps.
QString StrokeStep()
{
    return TEditorDocument::tr("рисование");
}
QString PasteStep()
{
    return TEditorDocument::tr("вставка");
}
QString SizeStep()
{
    return TEditorDocument::tr("размер символа");
}

// Where the code page is kept between runs (the text preview's key, where it
// was first kept).
const QString CodePageKey = QStringLiteral("preview/encoding");
const QString LanguageKey = QStringLiteral("preview/language");
// The line of the clipboard's text that names the codes of its glyphs.
const QString CodesLine = QStringLiteral("# aafedit codes:");

// Nothing copied yet.
const TGlyph NoGlyph{};
// Returned by reference from GlyphClip and ClipRange while there is no clip, so they must live as
// long as the program.
const TGlyphRange NoGlyphs;
} // namespace

// The text is a dump of a font that is empty but for the range's glyphs. The codes line in front,
// such as "# aafedit codes: 65,66", lets a copied glyph of zero width and height survive the round
// trip; by its sizes alone it would look like one that was not copied.
QString GlyphRangeText(const TGlyphRange &range)
{
    auto font = std::make_unique<TAafFont>();
    ClearFont(*font);
    QStringList codes;
    for (const TCodedGlyph &g : range) {
        SetGlyph(*font, g.Code, g.Glyph);
        codes << QString::number(g.Code);
    }
    return CodesLine + QLatin1Char(' ') + codes.join(QLatin1Char(',')) + QLatin1Char('\n') +
           QString::fromStdString(DumpFontText(*font));
}

// Returns true only with at least one glyph in `range`, which PasteGlyph relies on when it takes
// the first. On false `range` is left as it was.
bool ParseGlyphRangeText(const QString &text, TGlyphRange &range)
{
    auto font = std::make_unique<TAafFont>();
    std::string error;
    if (!ParseFontText(text.toStdString(), *font, error))
        return false;
    TCodes codes;
    bool listed = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(CodesLine))
            continue;
        listed = true;
        // Numbers that cannot be read or lie outside 0 to 255 are skipped. Since the codes go into
        // a set, duplicates collapse and the range comes out in ascending order, whatever the
        // order in the text.
        for (const QString &number : line.mid(CodesLine.size()).split(QLatin1Char(','))) {
            bool ok = false;
            const int code = number.trimmed().toInt(&ok);
            if (ok && code >= 0 && code < 256)
                codes.set(std::size_t(code));
        }
    }
    // A font text without a codes line: each glyph with a width or a height is taken. A codes line
    // with no usable number does not fall back to this and ends in false below.
    if (!listed)
        for (int code = 0; code < 256; ++code)
            codes[std::size_t(code)] = font->Widths[code] != 0 || font->Heights[code] != 0;
    if (codes.none())
        return false;
    range.clear();
    for (int code = 0; code < 256; ++code)
        if (codes[std::size_t(code)])
            range.push_back({uint8_t(code), GlyphOf(*font, uint8_t(code))});
    return true;
}

bool SameGlyph(const TGlyph &a, const TGlyph &b)
{
    // The whole block is compared, so cells outside the visible width and height count too. They
    // have to: a step that changed only those must still be recorded to be undone.
    return a.Width == b.Width && a.Height == b.Height &&
           std::memcmp(a.Pixels, b.Pixels, sizeof a.Pixels) == 0;
}

// The glyph as it was when the stroke (or its latest part) began.
struct TEditorDocument::TStroke
{
    int Code;
    TGlyph Before;
};

TEditorDocument::TEditorDocument(QObject *parent)
    : QObject(parent), FFontData(std::make_unique<TAafFont>()), FUndoStack(new QUndoStack(this)),
      FTools(std::make_unique<TToolSession>(*this)),
      FForeignGlyphs(std::make_unique<TForeignGlyphs>(*this))
{
    std::memset(FFontData.get(), 0, sizeof(TAafFont));
    FUndoStack->setUndoLimit(UndoLimit);
    FCodePage = QSettings().value(CodePageKey, QStringLiteral("cp1251")).toString();
    // Until the user chooses (none included), the desktop's language.
    const QSettings settings;
    FLanguage = settings.contains(LanguageKey) ? settings.value(LanguageKey).toString()
                                               : DesktopLanguage(QLocale::system().uiLanguages());
    connect(FUndoStack, &QUndoStack::cleanChanged, this, &TEditorDocument::UpdateModified);
}

// Defined here, where TStroke and TDrag are complete types, as their unique_ptr members need for
// deletion.
TEditorDocument::~TEditorDocument() = default;

bool TEditorDocument::IsModified() const
{
    // The second part covers cells painted but not yet pushed. A stroke that has put the old
    // values back does not count as a change.
    return !FUndoStack->isClean() || (FStroke && !SameGlyph(FStroke->Before, Glyph(FStroke->Code)));
}

TGlyph TEditorDocument::Glyph(int code) const
{
    return GlyphOf(*FFontData, uint8_t(code));
}

TSpacing TEditorDocument::Spacing() const
{
    return {FFontData->HGap, FFontData->SpaceWidth, FFontData->VGap};
}

const TGlyphClip &TEditorDocument::GlyphClip() const
{
    return FClip ? FClip->Glyph : NoGlyph;
}

const TGlyphRange &TEditorDocument::ClipRange() const
{
    return FClip ? FClip->Glyphs : NoGlyphs;
}

// During a stack action changes are queued, because QUndoStack::push runs redo before its own
// index has moved on: a listener told at that moment would see old undo and redo states.
void TEditorDocument::Announce(TDocumentChange what, int code)
{
    if (FStackDepth > 0)
        FPendingChanges.emplace_back(what, code);
    else
        Q_EMIT Changed(what, code);
}

void TEditorDocument::AnnounceCurChar()
{
    if (FStackDepth > 0)
        FPendingCurChar = true;
    else
        Q_EMIT CurCharChanged(FCurChar);
}

// Runs `action` and then sends what it queued. The depth counts nested calls, so that only the
// outermost sends. An exception lowers the depth again before it goes on, or later changes would
// stay queued for good.
template <class Action> void TEditorDocument::RunStackAction(Action action)
{
    ++FStackDepth;
    try {
        action();
    } catch (...) {
        --FStackDepth;
        throw;
    }
    if (--FStackDepth > 0)
        return; // an outer action announces it all
    // The code first: a window shows the glyph of the code it is told.
    const bool curChar = std::exchange(FPendingCurChar, false);
    // Both queues are emptied before the first signal: a listener may start another edit, which
    // fills them again, and the loop below must not run over a list that grows.
    const auto changes = std::exchange(FPendingChanges, {});
    if (curChar)
        Q_EMIT CurCharChanged(FCurChar);
    for (const auto &[what, code] : changes)
        Q_EMIT Changed(what, code);
}

void TEditorDocument::SetCurChar(uint8_t code)
{
    if (code == FCurChar) {
        AnnounceCurChar();
        return;
    }
    FlushStroke();
    FCurChar = code;
    if (FStroke)
        *FStroke = TStroke{code, Glyph(code)};
    // The drag and the cell selection belong to the glyph they were made on.
    FTools->LeaveGlyph();
    AnnounceCurChar();
    // Moving off the selection leaves it.
    if (FSelection.any() && !FSelection[code])
        SetSelection({});
}

QStringList TEditorDocument::Languages()
{
    return OfferedLanguages();
}

// Looks at the first UI language alone: "ru-RU" gives "ru", which is returned if it is among the
// offered languages. With no usable or offered language the result is empty.
QString TEditorDocument::DesktopLanguage(const QStringList &uiLanguages)
{
    if (uiLanguages.isEmpty())
        return {};
    const QLocale::Language language = QLocale(uiLanguages.constFirst()).language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return {};
    const QString code = QLocale::languageToCode(language);
    return Languages().contains(code) ? code : QString();
}

void TEditorDocument::SetLanguage(const QString &language)
{
    if (language == FLanguage)
        return;
    FLanguage = language;
    // Once the key exists, the constructor takes its value instead of the desktop's language, even
    // when it is empty.
    QSettings().setValue(LanguageKey, language);
    Q_EMIT LanguageChanged(language);
}

void TEditorDocument::SetSelection(const TCodes &codes)
{
    if (codes == FSelection)
        return;
    FSelection = codes;
    Q_EMIT SelectionChanged();
}

// The codes an operation works on, never none. A selection of a single code gives way to the
// current code.
TCodes TEditorDocument::TargetCodes() const
{
    if (FSelection.count() > 1)
        return FSelection;
    return TCodes().set(FCurChar);
}

void TEditorDocument::SetCodePage(const QString &name)
{
    if (name == FCodePage)
        return;
    FCodePage = name;
    QSettings().setValue(CodePageKey, name);
    Q_EMIT CodePageChanged(name);
}

void TEditorDocument::SetLeftIntensity(uint8_t value)
{
    FLeftIntensity = value;
    Q_EMIT IntensitiesChanged();
}

void TEditorDocument::SetRightIntensity(uint8_t value)
{
    FRightIntensity = value;
    Q_EMIT IntensitiesChanged();
}

void TEditorDocument::CopyGlyph()
{
    const TCodes codes = TargetCodes();
    TClip clip;
    const TCellRect &r = FTools->CellSelection();
    if (!r.Empty() && codes.count() == 1 && codes[FCurChar]) {
        // The selected cells alone, as a glyph of their own.
        const TGlyph glyph = Glyph(FCurChar);
        TGlyph part{};
        part.Width = uint8_t(r.Right - r.Left + 1);
        part.Height = uint8_t(r.Bottom - r.Top + 1);
        for (int x = r.Left; x <= r.Right; ++x)
            for (int y = r.Top; y <= r.Bottom; ++y)
                part.Pixels[x - r.Left][y - r.Top] = glyph.Pixels[x][y];
        clip.Glyphs.push_back({FCurChar, part});
        clip.Part = true;
    } else {
        for (int code = 0; code < 256; ++code)
            if (codes[std::size_t(code)])
                clip.Glyphs.push_back({uint8_t(code), Glyph(code)});
    }
    clip.Glyph = clip.Glyphs.size() == 1 ? clip.Glyphs.front().Glyph : Glyph(FCurChar);
    // The text our copy puts on the system clipboard: taken as ours before
    // the clipboard tells its observers of it.
    const QString text = GlyphRangeText(clip.Glyphs);
    const QString previous = FClip ? FClip->Text : QString();
    clip.Text = text;
    FClip = std::move(clip);
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(GlyphMimeType), text.toUtf8());
    data->setText(text);
    if (!ClipboardPort().SetMimeData(data))
        FClip->Text = previous;
}

bool TEditorDocument::CanPaste() const
{
    // From the types offered alone: the text itself is fetched and read only
    // when the user pastes.
    const QMimeData *data = ClipboardPort().MimeData();
    // True for any text, even one without glyphs; PasteGlyph finds that out when it reads it.
    return HasClip() ||
           (data && (data->hasFormat(QString::fromLatin1(GlyphMimeType)) || data->hasText()));
}

// Reads the system clipboard, our own format before plain text. The size is checked before
// parsing, in bytes for our format and in UTF-16 units for plain text.
TClipOffer TEditorDocument::ForeignClip(TGlyphRange &range, QString &text) const
{
    const QMimeData *data = ClipboardPort().MimeData();
    if (!data)
        return TClipOffer::None;
    const QString mime = QString::fromLatin1(GlyphMimeType);
    if (data->hasFormat(mime)) {
        const QByteArray bytes = data->data(mime);
        if (bytes.size() > ClipTextLimit)
            return TClipOffer::TooLarge;
        text = QString::fromUtf8(bytes);
    } else if (data->hasText()) {
        text = data->text();
        if (text.size() > ClipTextLimit)
            return TClipOffer::TooLarge;
    } else {
        return TClipOffer::None;
    }
    // Text that we put there ourselves counts as nothing foreign, so that PasteGlyph uses the
    // clip, which still knows whether it was a part.
    if (text.isEmpty() || (FClip && text == FClip->Text))
        return TClipOffer::None;
    return ParseGlyphRangeText(text, range) ? TClipOffer::Glyphs : TClipOffer::NoGlyphs;
}

bool TEditorDocument::ReplaceGlyph(int code, const TGlyph &glyph, const QString &stepName)
{
    // Cells painted so far become a step of their own, under the one pushed here, so that undo
    // takes the two back one by one.
    FlushStroke();
    const TGlyph before = Glyph(code);
    // An equal glyph pushes no step and sends no notification; callers that need a redraw anyway
    // ask for it themselves.
    if (SameGlyph(before, glyph))
        return false;
    // The push runs the command's redo, which writes the glyph through ApplyGlyph and makes `code`
    // the current one.
    RunStackAction(
        [&] { FUndoStack->push(new TGlyphCommand(*this, code, before, glyph, stepName)); });
    return true;
}

bool TEditorDocument::PasteGlyph(TClipOffer *offer)
{
    TGlyphRange source;
    QString text;
    const TClipOffer found = ForeignClip(source, text);
    if (offer)
        *offer = found;
    if (found == TClipOffer::Glyphs) {
        // Taken as if copied here: the next paste takes it again from our own clipboard.
        FClip = TClip{source, source.front().Glyph, text};
    } else if (found != TClipOffer::None && !FClip) {
        return false; // a text of no glyphs, and nothing copied here
    } else if (FClip && FClip->Part && TargetCodes().count() == 1) {
        // Selected cells: at the top-left, selected, ready to be moved.
        const TGlyph part = FClip->Glyph;
        TGlyph glyph = Glyph(FCurChar);
        glyph.Width = std::max(glyph.Width, part.Width);
        glyph.Height = std::max(glyph.Height, part.Height);
        for (int x = 0; x < VisibleWidth(part); ++x)
            for (int y = 0; y < VisibleHeight(part); ++y)
                glyph.Pixels[x][y] = part.Pixels[x][y];
        const bool changed = ReplaceGlyph(FCurChar, glyph, PasteStep());
        FTools->SetTool(TDrawTool::Select);
        FTools->SelectCells({0, 0}, {part.Width - 1, part.Height - 1});
        return changed;
    } else if (ClipRange().size() > 1) {
        source = FClip->Glyphs;
    } else {
        source = {{FCurChar, GlyphClip()}};
    }
    const TCodes targets = TargetCodes();
    TGlyphRange glyphs;
    if (source.size() == 1) {
        for (int code = 0; code < 256; ++code)
            if (targets[std::size_t(code)])
                glyphs.push_back({uint8_t(code), source.front().Glyph});
    } else {
        const int shift = targets.count() > 1 ? 0 : FCurChar - source.front().Code;
        for (const TCodedGlyph &g : source)
            if (g.Code + shift >= 0 && g.Code + shift < 256)
                glyphs.push_back({uint8_t(g.Code + shift), g.Glyph});
    }
    if (glyphs.size() == 1)
        return ReplaceGlyph(glyphs.front().Code, glyphs.front().Glyph, PasteStep());
    return ReplaceGlyphs(glyphs, PasteStep());
}

// Glyphs equal to what the font holds are left out, so the step stores real changes only, and
// `before` and `after` keep the same codes in the same order.
bool TEditorDocument::ReplaceGlyphs(const TGlyphRange &glyphs, const QString &stepName)
{
    FlushStroke();
    TGlyphRange before, after;
    for (const TCodedGlyph &g : glyphs) {
        const TGlyph old = Glyph(g.Code);
        if (SameGlyph(old, g.Glyph))
            continue;
        before.push_back({g.Code, old});
        after.push_back(g);
    }
    // An empty step must not be pushed: ApplyGlyphs takes the first glyph without asking whether
    // there is one.
    if (after.empty())
        return false;
    if (after.size() == 1)
        return ReplaceGlyph(after.front().Code, after.front().Glyph, stepName);
    RunStackAction([&] {
        FUndoStack->push(new TGlyphsCommand(*this, std::move(before), std::move(after), stepName));
    });
    return true;
}

// Takes over the glyphs alone; the spacing values of `font` are not used.
bool TEditorDocument::TakeGlyphs(const TAafFont &font, const QString &stepName)
{
    TGlyphRange glyphs;
    for (int code = 0; code < 256; ++code)
        glyphs.push_back({uint8_t(code), GlyphOf(font, uint8_t(code))});
    return ReplaceGlyphs(glyphs, stepName);
}

bool TEditorDocument::ApplyToCodes(const TCodes &codes, const TGlyphOperation &operation,
                                   const QString &stepName)
{
    TGlyphRange glyphs;
    // The operation runs on copies, and for all codes before the first glyph is written, so the
    // result is a single step.
    for (int code = 0; code < 256; ++code)
        if (codes[std::size_t(code)])
            glyphs.push_back({uint8_t(code), operation(Glyph(code))});
    return ReplaceGlyphs(glyphs, stepName);
}

bool TEditorDocument::ApplyToTargets(const TGlyphOperation &operation, const QString &stepName)
{
    return ApplyToCodes(TargetCodes(), operation, stepName);
}

// Uses our own clip without a look at the system clipboard, and changes the current glyph only,
// even when several are selected.
bool TEditorDocument::PasteOverGlyph(const QString &stepName)
{
    if (!FClip)
        return false;
    const TGlyph over = FClip->Glyph;
    return ApplyToCodes(
        TCodes().set(FCurChar), [&](const TGlyph &glyph) { return PasteOver(glyph, over); },
        stepName);
}

std::vector<TComposeResult> TEditorDocument::ComposeTargets(const TEncoding &encoding,
                                                            const QString &stepName)
{
    const TCodes codes = TargetCodes();
    std::vector<char32_t> letters;
    // Codes that the encoding decodes to 0 have no letter and are passed over.
    for (int code = 0; code < 256; ++code)
        if (codes[std::size_t(code)] && encoding.Decode(uint8_t(code)) != 0)
            letters.push_back(encoding.Decode(uint8_t(code)));
    // The letters are composed in a copy, so that the document's font changes only through the
    // undo step that TakeGlyphs pushes. The results are returned even if no glyph came out
    // different.
    auto font = std::make_unique<TAafFont>(*FFontData);
    std::vector<TComposeResult> results = ComposeLetters(*font, encoding, letters);
    TakeGlyphs(*font, stepName);
    return results;
}

bool TEditorDocument::FillFromPicture(const QImage &picture, const QString &stepName)
{
    const int w = picture.width();
    const int h = picture.height();
    TGlyph glyph = Glyph(FCurChar);
    // Never beyond the glyph's rectangle, nor beyond its block.
    const int glyphW = VisibleWidth(glyph);
    const int glyphH = VisibleHeight(glyph);
    // The picture lies at the top-left corner. Where it is smaller, the glyph keeps its cells: 8
    // by 8 on a glyph 10 by 12 leaves columns 8 and 9 and rows 8 to 11 alone.
    for (int x = 0; x < glyphW; ++x)
        for (int y = 0; y < glyphH; ++y)
            if (x < w && y < h)
                glyph.Pixels[x][y] = ColorToIntensity(ArgbToColor(picture.pixel(x, y)));
    if (ReplaceGlyph(FCurChar, glyph, stepName))
        return true;
    // ReplaceGlyph says nothing when nothing changed, so the listeners are told here.
    ShowCurrentGlyph();
    return false;
}

void TEditorDocument::ShowCurrentGlyph()
{
    Announce(TDocumentChange::Glyph, FCurChar);
}

bool TEditorDocument::SetGlyphSize(int code, int width, int height)
{
    FlushStroke();
    TGlyph after = Glyph(code);
    // Stored as a byte, so the caller has to pass 0 to 255. Only the two sizes change: the cells
    // stay in the block, and a glyph made narrower and then wider again shows its old columns.
    after.Width = uint8_t(width);
    after.Height = uint8_t(height);
    if (after.Width == FFontData->Widths[code] && after.Height == FFontData->Heights[code]) {
        // Told although nothing changed, so that a listener can go back to the size the font
        // holds.
        Announce(TDocumentChange::Glyph, code);
        return false;
    }
    RunStackAction([&] {
        FUndoStack->push(new TGlyphCommand(*this, code, Glyph(code), after, SizeStep(),
                                           TGlyphCommand::SizeStepId));
    });
    return true;
}

bool TEditorDocument::SetSpacing(const TSpacing &spacing)
{
    FlushStroke();
    if (spacing == Spacing())
        return false;
    RunStackAction([&] { FUndoStack->push(new TSpacingCommand(*this, Spacing(), spacing)); });
    return true;
}

// An earlier stroke is recorded first. From here until EndStroke, painted cells are measured
// against the glyph saved here.
void TEditorDocument::BeginStroke()
{
    FlushStroke();
    FStroke = std::make_unique<TStroke>(TStroke{FCurChar, Glyph(FCurChar)});
}

// Writes straight into the font, with no command. Call it between BeginStroke and EndStroke, since
// FlushStroke makes an undo step only for a stroke that was begun. The bounds are those of the
// block, not of the glyph's visible size.
bool TEditorDocument::PaintCell(int x, int y, uint8_t value)
{
    if (x < 0 || x >= GlyphBlock || y < 0 || y >= GlyphBlock)
        return false;
    uint8_t &cell = FFontData->Pixels[FCurChar][x][y];
    if (cell == value) {
        ShowCurrentGlyph();
        return false;
    }
    cell = value;
    Announce(TDocumentChange::Glyph, FCurChar);
    // The stack hears of the stroke only when it is flushed, so the modified state is worked out
    // here.
    UpdateModified();
    return true;
}

void TEditorDocument::EndStroke()
{
    FlushStroke();
    FStroke.reset();
}

// Turns the cells painted so far into an undo step and lets the stroke go on. Without a stroke, or
// without changed cells, it does nothing, so it can be called before any edit.
void TEditorDocument::FlushStroke()
{
    if (!FStroke)
        return;
    const TGlyph after = Glyph(FStroke->Code);
    if (!SameGlyph(FStroke->Before, after)) {
        RunStackAction([&] {
            // The last argument tells the command that the font holds `after` already, so the redo
            // run by this push writes nothing.
            FUndoStack->push(new TGlyphCommand(*this, FStroke->Code, FStroke->Before, after,
                                               StrokeStep(), -1, true));
        });
        // The next part of the stroke is measured from here; a second flush right away finds no
        // difference.
        FStroke->Before = after;
    }
}

void TEditorDocument::Undo()
{
    // Cells of a stroke under way become a step first, and that step is the one undone.
    FlushStroke();
    RunStackAction([this] { FUndoStack->undo(); });
}

void TEditorDocument::Redo()
{
    // If this records a stroke, QUndoStack throws away the steps that could be redone, and the
    // redo below does nothing.
    FlushStroke();
    RunStackAction([this] { FUndoStack->redo(); });
}

bool TEditorDocument::CanUndo() const
{
    return FUndoStack->canUndo();
}

bool TEditorDocument::CanRedo() const
{
    return FUndoStack->canRedo();
}

void TEditorDocument::ApplyGlyph(int code, const TGlyph &glyph, bool makeCurrent)
{
    const bool moved = makeCurrent && code != FCurChar;
    if (moved)
        FCurChar = uint8_t(code);
    SetGlyph(*FFontData, uint8_t(code), glyph);
    RecomputeMaxHeight(*FFontData);
    // A stroke still under way goes on from what is there now.
    if (FStroke)
        *FStroke = TStroke{FCurChar, Glyph(FCurChar)};
    // The cells selected were those of the glyph before (a move selects them
    // again where they went).
    if (code == FCurChar)
        FTools->DropCellSelection();
    // Told once the glyph is in place.
    if (moved)
        AnnounceCurChar();
    Announce(TDocumentChange::Glyph, code);
}

void TEditorDocument::ApplyGlyphs(const TGlyphRange &glyphs)
{
    const int first = glyphs.front().Code;
    const bool moved = first != FCurChar;
    FCurChar = uint8_t(first);
    for (const TCodedGlyph &g : glyphs)
        SetGlyph(*FFontData, g.Code, g.Glyph);
    RecomputeMaxHeight(*FFontData);
    if (FStroke)
        *FStroke = TStroke{FCurChar, Glyph(FCurChar)};
    FTools->DropCellSelection();
    if (moved)
        AnnounceCurChar();
    Announce(TDocumentChange::Glyphs, -1);
}

void TEditorDocument::ApplySpacing(const TSpacing &spacing)
{
    FFontData->HGap = spacing.HGap;
    FFontData->SpaceWidth = spacing.SpaceWidth;
    FFontData->VGap = spacing.VGap;
    Announce(TDocumentChange::Spacing, -1);
}

// Drops all steps and makes the present font the unmodified state. The stroke's saved glyph is
// renewed first, or the old one would count as a change to the new font.
void TEditorDocument::ResetHistory()
{
    if (FStroke)
        FStroke->Before = Glyph(FStroke->Code);
    FUndoStack->clear();
    // QUndoStack signals only a change of its clean state. If a stroke alone had made the document
    // modified, the stack was clean all along and no signal comes.
    UpdateModified();
}

void TEditorDocument::UpdateModified()
{
    const bool modified = IsModified();
    // FModified is what the listeners were last told, so they hear of real changes only.
    if (modified != FModified) {
        FModified = modified;
        Q_EMIT ModifiedChanged(modified);
    }
}

void TEditorDocument::NewFont()
{
    FTools->LeaveGlyph();
    SetGameOrigin(QString(), QString());
    FFileName.clear();
    FFileFormat = TFontFormat::Aaf;
    ClearFont(*FFontData);
    std::fill(std::begin(FTold), std::end(FTold), false);
    ResetHistory();
    Announce(TDocumentChange::Font, -1);
}

void TEditorDocument::OpenFont(const TAafFont &font, const QString &fileName, TFontFormat format)
{
    FTools->LeaveGlyph();
    SetGameOrigin(QString(), QString());
    FFileName = fileName;
    FFileFormat = format;
    *FFontData = font;
    RecomputeMaxHeight(*FFontData);
    std::fill(std::begin(FTold), std::end(FTold), false);
    ResetHistory();
    Announce(TDocumentChange::Font, -1);
}

// Changes made since the font was opened become part of its unmodified state and can no longer be
// undone.
void TEditorDocument::SettleOpened()
{
    ResetHistory();
}

bool TEditorDocument::SaveTo(const QString &fileName, TFontFormat format)
{
    FlushStroke();
    // Saving changes nothing in the document, so that undo still finds the
    // font byte for byte as it was.
    const TFontWrite written = WriteFont(*FFontData, format);
    if (!SaveBytes(fileName, written.Bytes.data(), written.Bytes.size()))
        return false;
    FUndoStack->setClean();
    UpdateModified();
    return true;
}

void TEditorDocument::MarkModified()
{
    // Takes the clean mark away altogether, so no undo leads back to an unmodified document; only
    // a save or a reset of the history does.
    FUndoStack->resetClean();
    UpdateModified();
}

std::vector<uint8_t> TEditorDocument::AafBytes() const
{
    return WriteFont(*FFontData, TFontFormat::Aaf).Bytes;
}

TFontFormat TEditorDocument::FormatOf(const QString &fileName, bool fonFilterChosen)
{
    return FontFormatOfName(fileName, fonFilterChosen ? TFontFormat::Fon : TFontFormat::Aaf);
}

TLoadResult TEditorDocument::ReadFontFile(const QString &fileName, TAafFont &font,
                                          TFontFormat &format, TFontFormat named) const
{
    // The reader starts from a copy of the document's font. The document itself does not change
    // here; that takes a call of OpenFont.
    font = *FFontData;
    TFontReadOptions options;
    options.UnfitSpacing = TUnfitSpacing::Refuse;
    options.Named = named;
    const TFontRead read = ::ReadFontFile(fileName, font, options);
    format = read.Format;
    // The caller named the Fon format, but the file was neither recognised nor loaded: whatever
    // the attempt left in `font` is replaced by the document's font.
    if (!read.Recognised && read.Result != TLoadResult::Loaded && named == TFontFormat::Fon)
        font = *FFontData;
    return read.Result;
}

TLoadResult TEditorDocument::ReadFontBytes(const std::vector<uint8_t> &bytes, TAafFont &font,
                                           TFontFormat &format) const
{
    font = *FFontData;
    TFontReadOptions options;
    options.UnfitSpacing = TUnfitSpacing::Refuse;
    const TFontRead read = ::ReadFontBytes(bytes.data(), bytes.size(), font, options);
    format = read.Format;
    return read.Result;
}

void TEditorDocument::SetGameOrigin(const QString &described, const QString &patchPath,
                                    const QString &patchDescribed)
{
    FGamePatchPath = patchPath;
    FGamePatchDescribed = patchDescribed;
    if (FGameOrigin == described)
        return;
    FGameOrigin = described;
    Q_EMIT GameOriginChanged(FGameOrigin);
}

std::vector<TSaveNote> TEditorDocument::SaveNotes(TFontFormat format, std::vector<int> *codes)
{
    const TFontWrite written = WriteFont(*FFontData, format);
    std::vector<TSaveNote> notes;
    auto note = [&](TSaveNote what, bool applies) {
        bool &told = FTold[int(what)];
        if (applies && !told) {
            told = true;
            notes.push_back(what);
        }
    };
    note(TSaveNote::HalfTones, written.HalfTones);
    if (!FTold[int(TSaveNote::AboveGame)] && codes)
        *codes = written.AboveGame;
    note(TSaveNote::AboveGame, !written.AboveGame.empty());
    note(TSaveNote::NoPixelData, written.NoPixelData);
    return notes;
}
