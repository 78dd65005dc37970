#pragma once

#include "font/model/AafFont.h"

#include "font/model/AafFile.h"
#include "font/model/FontRead.h"
#include "document/ToolSession.h"

#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

class QImage;
class QUndoStack;
class TEncoding;
class TForeignGlyphs;
struct TComposeResult;

// The three font-wide spacing values a user sets (the maximum height follows
// the glyphs and is no setting).
struct TSpacing
{
    int32_t HGap = 0;
    int32_t SpaceWidth = 0;
    int32_t VGap = 0;
    friend bool operator==(const TSpacing &, const TSpacing &) = default;
};

// One glyph as a value: its sizes and its whole 32 x 32 block (the clipboard's layout).
using TGlyph = TGlyphClip;
bool SameGlyph(const TGlyph &a, const TGlyph &b);

// A set of codes (the selection).
using TCodes = std::bitset<256>;

// A glyph with the code it came from (the clipboard holds a range of them).
struct TCodedGlyph
{
    uint8_t Code = 0;
    TGlyph Glyph{};
};
using TGlyphRange = std::vector<TCodedGlyph>;

// The clipboard's text on the system clipboard: the font text form (as
// `aaftool dump` writes it) of the glyphs, with a comment line naming their
// codes, so that empty glyphs of the range come back too. The type of our own
// is offered beside plain text.
inline constexpr char GlyphMimeType[] = "application/x-aafedit-glyphs";
QString GlyphRangeText(const TGlyphRange &range);
// Reads such a text; without the codes line, every glyph with a size is taken.
// False (range untouched) for a text that is no font text or holds no glyph.
bool ParseGlyphRangeText(const QString &text, TGlyphRange &range);

// What the system clipboard held when a paste looked at it.
enum class TClipOffer {
    None,     // nothing from elsewhere (empty, no text, or this document's own copy)
    Glyphs,   // glyphs as GlyphRangeText writes them: taken
    NoGlyphs, // a text that holds no glyph
    TooLarge, // more text than ClipTextLimit: not read
};

// What a save tells before it writes, each at most once for a document (New
// and Open start afresh).
enum class TSaveNote {
    HalfTones,   // a FON file keeps ink or none: intensities other than 0, 7 and 9 are lost
    AboveGame,   // intensities above 13, which the game cannot draw (the glyphs are named)
    NoPixelData, // the file has no pixel data (TFontWrite): the game refuses it, written all the
                 // same
};

// What a change touched, for the observers.
enum class TDocumentChange {
    Glyph,   // the sizes or pixels of one glyph (the code is given)
    Glyphs,  // several glyphs at once, in one step (the code is -1)
    Spacing, // the three spacing values
    Font     // everything: a new or an opened font
};

// The editor document: the one font, the code being edited, the two painting
// intensities, the glyph clipboard, the file name, the modified state and the
// undo history. It is the only place that changes the font; every change that
// a user makes is one named step on the undo stack, and every change is
// announced by Changed, whoever made it (a window, an undo, a redo). A change
// made while the undo stack runs a step is announced once the step is
// complete, so that an observer finds the font whole and may start the next step.
//
// Links Qt Core and Qt Gui (and the reference faces through FreeType) only,
// so it lives and is tested without windows.
class TEditorDocument : public QObject
{
    Q_OBJECT
public:
    explicit TEditorDocument(QObject *parent = nullptr);
    ~TEditorDocument() override;

    // The most steps the history keeps; the oldest go first.
    static constexpr int UndoLimit = 10000;

    // ---- The state, read-only.
    const TAafFont &FontData() const { return *FFontData; }
    uint8_t CurChar() const { return FCurChar; }
    uint8_t LeftIntensity() const { return FLeftIntensity; }
    uint8_t RightIntensity() const { return FRightIntensity; }
    // The glyph a paste over lays down: the one copied, or the current glyph
    // of a copy of several; all zeros before the first copy.
    const TGlyphClip &GlyphClip() const;
    bool HasClip() const { return FClip.has_value(); }
    // The glyphs copied last with their codes; one glyph is GlyphClip.
    const TGlyphRange &ClipRange() const;
    // Whether a paste may have something to paste: a copy made here, or a
    // text (of our type or plain) on the system clipboard. Told from the
    // types offered alone, so that a large text another program puts there
    // costs nothing until the user pastes.
    bool CanPaste() const;
    // The longest clipboard text read as glyphs (the text form of all 256
    // glyphs at 32 x 32 is about a quarter of it), in bytes of our type or
    // characters of plain text.
    static constexpr qsizetype ClipTextLimit = 1024 * 1024;
    // The file that Save writes without asking; empty for none.
    const QString &FileName() const { return FFileName; }
    // The format of that file, which Save writes again.
    TFontFormat FileFormat() const { return FFileFormat; }
    bool IsModified() const;
    TGlyph Glyph(int code) const;
    TSpacing Spacing() const;
    QUndoStack &UndoStack() { return *FUndoStack; }

    // The code page in which the windows name the font's codes as characters
    // (the text preview, "Перейти к символу..."): one setting, kept between
    // runs; CodePageChanged tells every window of a change.
    const QString &CodePage() const { return FCodePage; }
    void SetCodePage(const QString &name);
    // The language whose letters the windows check the font for ("uk", "pl";
    // empty for none): one setting, kept between runs, as the code page.
    // Until the user chooses one (or none), it is the desktop's language
    // when that is one of Languages.
    const QString &Language() const { return FLanguage; }
    void SetLanguage(const QString &language);
    // Which glyphs of the font depict another character than the code page
    // puts at their codes, kept for the font and code page as they stand.
    const TForeignGlyphs &ForeignGlyphs() const { return *FForeignGlyphs; }
    // The languages whose letters can be checked, each with letters of its own.
    static QStringList Languages();
    // The first of the desktop's languages (QLocale::uiLanguages, most
    // preferred first) when it is one of Languages, else none.
    static QString DesktopLanguage(const QStringList &uiLanguages);

    // The selected codes (the overview's selection). The glyph tools, copy,
    // paste and compose act on every selected code when more than one is
    // selected, else on the current code: TargetCodes.
    const TCodes &Selection() const { return FSelection; }
    void SetSelection(const TCodes &codes);
    TCodes TargetCodes() const;

    // ---- Editor state: none of these is a step.
    // Makes `code` the current one. Every call is announced by CurCharChanged,
    // also one that names the current code again: a window that shows the code
    // stores what it shows this way and redraws on the announcement.
    void SetCurChar(uint8_t code);
    void SetLeftIntensity(uint8_t value);
    void SetRightIntensity(uint8_t value);
    void SetFileName(const QString &fileName, TFontFormat format = TFontFormat::Aaf)
    {
        FFileName = fileName;
        FFileFormat = format;
    }
    // The current glyph, or the selected glyphs with their codes, into the
    // clipboard; also onto the system clipboard (ClipboardPort) when there is
    // one, in the form GlyphRangeText gives. With a cell selection, only its
    // cells, as a glyph of the selection's size.
    void CopyGlyph();

    // ---- Steps. Each is one step on the undo stack, made only when it changes
    // something (the return value says whether it did); undoing or redoing it
    // makes its code the current one again.

    // Replaces one glyph's sizes and block, named as the user knows the step
    // ("вставка", "импорт рисунка", a tool's name).
    bool ReplaceGlyph(int code, const TGlyph &glyph, const QString &stepName);
    // The clipboard into the font as one step. The system clipboard's glyphs
    // (as GlyphRangeText writes them) are taken when something else put them
    // there since this document's last copy. One glyph goes into each target
    // code; a range goes back to its own codes when several codes are
    // selected, else it starts at the current code (codes beyond 255 dropped).
    // A clipboard text that holds no glyphs, or is longer than ClipTextLimit,
    // is not taken; the copy made here is pasted then, if there is one.
    // `offer` receives what the system clipboard held. The cells of a cell
    // selection copied here go to the top-left of the current glyph (grown to
    // hold them if need be) and become the cell selection, with the selection
    // tool chosen, so that they can be moved.
    bool PasteGlyph(TClipOffer *offer = nullptr);
    // Several glyphs replaced as one step (codes not changed are left out);
    // undo and redo make the first code changed the current one.
    bool ReplaceGlyphs(const TGlyphRange &glyphs, const QString &stepName);
    // Every glyph that differs between the font and `font` taken from `font`
    // as one step (the spacing values stay): what a core function did to a copy.
    bool TakeGlyphs(const TAafFont &font, const QString &stepName);
    // A glyph's width and height. Consecutive size steps on the same glyph
    // merge into one step (the spin edits' arrows). A size stored again, no
    // step, is still announced by Changed(Glyph, code), as SetCurChar announces
    // the code: the windows redraw what their size fields stored.
    bool SetGlyphSize(int code, int width, int height);
    // A glyph operation (a tool, a row at the top) applied to every target
    // code (TargetCodes) as one step; false when no glyph changed.
    using TGlyphOperation = std::function<TGlyph(const TGlyph &)>;
    bool ApplyToTargets(const TGlyphOperation &operation, const QString &stepName);
    // The same to the given codes.
    bool ApplyToCodes(const TCodes &codes, const TGlyphOperation &operation,
                      const QString &stepName);
    // The clipboard's glyph laid over the current one (PasteOver), as one step;
    // false when nothing was copied or nothing changed.
    bool PasteOverGlyph(const QString &stepName);
    // The letters of the target codes composed from their parts in the code
    // page `encoding` (ComposeLetters) as one step; what each came to.
    std::vector<TComposeResult> ComposeTargets(const TEncoding &encoding, const QString &stepName);
    // Fills the current glyph from a picture's top-left corner, pixel by
    // pixel through ColorToIntensity, never beyond the glyph's rectangle nor
    // its block; the glyph's size stays. One step; a fill that changes
    // nothing is still announced, as ShowCurrentGlyph does.
    bool FillFromPicture(const QImage &picture, const QString &stepName);
    // Announces the current glyph by Changed(Glyph, code) with nothing
    // changed, so that every window draws it again (a press on the grid that
    // paints nothing, a picture that could not be read).
    void ShowCurrentGlyph();
    // The three spacing values at once.
    bool SetSpacing(const TSpacing &spacing);

    // A stroke: everything painted from BeginStroke to EndStroke is one step
    // on the glyph it painted. Any other step, an undo, a redo or a change of
    // the current code in between closes the part painted so far as its own step.
    void BeginStroke();
    // Paints one cell of the current glyph; false (and nothing) outside the
    // block or when the cell holds the value already. A cell inside the block
    // is announced by Changed(Glyph) either way: the grid shows every store.
    bool PaintCell(int x, int y, uint8_t value);
    void EndStroke();
    bool InStroke() const { return FStroke != nullptr; }

    // Pushes the part of the stroke painted so far as its own step and goes
    // on from there, as every other step does first (a tool's press too).
    void FlushStroke();

    // ---- The drawing tools' session on the current glyph: the tool, the
    // drag and its sketch, the cell selection. The document drops the drag
    // and the selection when another glyph or font is shown, and drops the
    // selection when the current glyph is replaced.
    TToolSession &Tools() { return *FTools; }
    const TToolSession &Tools() const { return *FTools; }

    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;

    // ---- Files by format.
    // The format a file name stands for: .fon is FON, .aaf AAF; a name with
    // neither is FON only when the FON filter was chosen.
    static TFontFormat FormatOf(const QString &fileName, bool fonFilterChosen = false);
    // Reads a font file into `font` for what its bytes are, whatever its name:
    // an AAF font by its signature, a FON font by a header, table and pixel
    // data that agree (its ink becomes intensity 7, the game's plain colour
    // for it); `format` receives what it was read as. A file that is neither
    // is read as `named` (the format its name or dialog names), so that it
    // gets that format's outcome. The read goes over a copy of the
    // document's font (an AAF file keeps the pixels outside its glyphs'
    // rectangles); the document is not changed: OpenFont takes the result. A
    // FON letter spacing no horizontal gap means is BadFormat.
    TLoadResult ReadFontFile(const QString &fileName, TAafFont &font, TFontFormat &format,
                             TFontFormat named = TFontFormat::Aaf) const;
    // The same for the bytes of a font already read (a game's copy of a font
    // from an archive); bytes that hold neither format give NotAFont.
    TLoadResult ReadFontBytes(const std::vector<uint8_t> &bytes, TAafFont &font,
                              TFontFormat &format) const;
    // A font opened from a game install: where its bytes came from (ARCHIVE:NAME,
    // or a file's path), where a save puts it so that the engine loads it
    // first (in the install's patch folder) and how that file is named then
    // ("data/font3.aaf"); all empty for any other font. A font that is a file
    // of the patch folder has no patch path: Save writes its file. Once saved
    // into the patch folder, the font is that file and keeps its name.
    // A new font and an open of a file forget them.
    const QString &GameOrigin() const { return FGameOrigin; }
    const QString &GamePatchPath() const { return FGamePatchPath; }
    const QString &GamePatchDescribed() const { return FGamePatchDescribed; }
    void SetGameOrigin(const QString &described, const QString &patchPath,
                       const QString &patchDescribed = QString());
    // The glyphs wider or higher than the 32 x 32 block (only a file brings
    // them): their parts beyond it are not kept when the font is saved.
    std::vector<int> OversizedGlyphs() const { return ::OversizedGlyphs(*FFontData); }
    // What a save in the given format has to tell first, each note once for
    // this document; `codes` receives the glyphs of AboveGame. Asking marks
    // the notes returned as told.
    std::vector<TSaveNote> SaveNotes(TFontFormat format, std::vector<int> *codes = nullptr);

    // ---- Whole documents: a fresh history, nothing modified; the maximum
    // height is the largest height here and after every step.
    // An empty font, no file name; the code, intensities and clipboard stay.
    void NewFont();
    // A font read from fileName, a file of the given format, replaces the one in the document.
    void OpenFont(const TAafFont &font, const QString &fileName,
                  TFontFormat format = TFontFormat::Aaf);
    // Takes the font as it stands now for the one just opened or made: the
    // history starts afresh and nothing is modified. The window calls it once
    // it has shown an opened font, whose showing limits the current glyph's
    // sizes to the editing range.
    void SettleOpened();
    // Writes the font to fileName in the given format (a FON file gets ink for
    // every pixel above 0); on success the document is no longer modified.
    bool SaveTo(const QString &fileName, TFontFormat format = TFontFormat::Aaf);
    // Marks the document modified until its next save or a new font, whatever
    // undo does (a font restored from a recovery copy).
    void MarkModified();
    // Tells the note again at the next save (the user cancelled the save it stood before).
    void ForgetNote(TSaveNote note) { FTold[int(note)] = false; }
    // The font as the bytes of an AAF file, offsets worked out (as SaveTo in AAF writes it).
    std::vector<uint8_t> AafBytes() const;

Q_SIGNALS:
    // The font changed: one glyph (code), the spacing values, or all of it.
    void Changed(TDocumentChange what, int code);
    void CurCharChanged(int code);
    void IntensitiesChanged();
    void ModifiedChanged(bool modified);
    void CodePageChanged(const QString &name);
    void LanguageChanged(const QString &language);
    void GameOriginChanged(const QString &described);
    void SelectionChanged();

private:
    friend class TGlyphCommand;
    friend class TGlyphsCommand;
    friend class TSpacingCommand;
    friend struct TDocumentBackdoor; // tests set up a state directly, with no step or signal

    struct TStroke;

    // Used by the commands: write a glyph or the spacing values and tell the observers.
    void ApplyGlyph(int code, const TGlyph &glyph, bool makeCurrent);
    // Several glyphs at once: one Changed(Glyphs) for all of them.
    void ApplyGlyphs(const TGlyphRange &glyphs);
    // The glyphs on the system clipboard when another copy than ours put them
    // there (read only up to ClipTextLimit); `text` receives the text read.
    TClipOffer ForeignClip(TGlyphRange &range, QString &text) const;
    // Announces a change, or keeps it for the end of the step under way.
    void Announce(TDocumentChange what, int code);
    void AnnounceCurChar();
    // Runs an action of the undo stack (a push, an undo, a redo) and then
    // announces what it changed.
    template <class Action> void RunStackAction(Action action);
    void ApplySpacing(const TSpacing &spacing);
    void ResetHistory();
    // Emits ModifiedChanged when IsModified differs from what was last told.
    void UpdateModified();

    std::unique_ptr<TAafFont> FFontData; // about 266 KB: kept on the heap
    uint8_t FCurChar = 0;
    uint8_t FLeftIntensity = 0;
    uint8_t FRightIntensity = 0;
    // The clipboard: the glyphs copied with their codes, the glyph a paste
    // over lays down, and the text our copy put on the system clipboard.
    struct TClip
    {
        TGlyphRange Glyphs;
        TGlyph Glyph{};
        QString Text;
        // The cells of a cell selection rather than a whole glyph: a paste
        // lays them at the top-left of the current glyph and selects them.
        bool Part = false;
    };
    std::optional<TClip> FClip;
    // The changes made while the undo stack runs a step, announced at its end.
    int FStackDepth = 0;
    bool FPendingCurChar = false;
    std::vector<std::pair<TDocumentChange, int>> FPendingChanges;
    TCodes FSelection;
    QString FLanguage;
    bool FModified = false;
    QString FFileName;
    QString FGameOrigin, FGamePatchPath, FGamePatchDescribed;
    TFontFormat FFileFormat = TFontFormat::Aaf;
    QUndoStack *FUndoStack;
    std::unique_ptr<TStroke> FStroke;
    QString FCodePage;
    std::unique_ptr<TToolSession> FTools;
    std::unique_ptr<TForeignGlyphs> FForeignGlyphs;
    // The save notes told for this document.
    bool FTold[3] = {};
};
