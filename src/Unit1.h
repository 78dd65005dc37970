#pragma once

#include "font/model/AafFont.h"
#include "document/EditorDocument.h"
#include "font/glyphs/GlyphTools.h"
#include "platform/Dialogs.h"
#include "platform/Image.h"
#include "platform/SpinEdit.h"

#include <QLineEdit>
#include <QMainWindow>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QUrl;
class TGlyphOverview;
class TRecovery;
class TTextPreview;
class TForm2;
class TForm3;

// The grid shows each cell of the glyph's block as a square of this side in
// pixels, unless the user chose another size in "Вид".
constexpr int CellSize = 10;
// The cell sizes "Вид" offers.
constexpr int CellSizes[] = {6, 8, 10, 14, 20};
// The neighbours' preview, a choice of "Вид": the letters shown left and right
// of the glyph by default (the first and the last of the text).
inline constexpr char DefaultNeighbourText[] = "Hxl";
// The preview's baseline row and the column on which the current glyph is centred.
constexpr int PreviewOrigin = 50;
// The dotted guides across the grid (0x00BBGGRR): the current glyph's bottom
// line, and the font's capital height and small-letter height above it.
constexpr TColor BottomLineColor = 0x0080FF;
constexpr TColor CapitalLineColor = 0xFF8000;
constexpr TColor SmallLetterLineColor = 0x00B000;
// The palette shows each of the ten intensities as a swatch this wide.
constexpr int SwatchWidth = 30;

// A read-only edit with its caption label standing above it.
class TLabeledEdit : public QLineEdit
{
public:
    TLabeledEdit(QWidget *parent, int left, int top, int width, int height, const QString &caption,
                 const QString &hint);
    QLabel *EditLabel;
};

// The main window's parts: its document, widgets and actions, the windows
// and dialogs it owns, and the state of a stroke under way. The window holds
// them as a private base, so that only the window reaches them by name; the
// tests reach them through their one back door, TWindowBackdoor.
struct TForm1Parts
{
    // The document the window edits; owned by the window.
    TEditorDocument *Document;
    uint8_t PaintMode = 0;            // 0 not painting, 1 left stroke, 2 right stroke
    uint8_t HoverIntensity = 0;       // intensity of the last hovered cell inside the glyph
    QImage *PaletteGraphic = nullptr; // the intensity palette picture, owned by Image3
    QImage *ImportBitmap = nullptr;   // the last picture loaded by paste from file

    TImage *Palette;
    TImage *Image1;
    TImage *Image3;
    QGroupBox *GroupBox1;
    TLabeledEdit *MaxHeightEdit;
    TLabeledEdit *HGapEdit;
    TLabeledEdit *SpaceWidthEdit;
    TLabeledEdit *VGapEdit;
    QPushButton *PropBut;
    QGroupBox *GroupBox2;
    QLabel *CharIndexLabel;
    TSpinEdit *NumEdit;
    QPushButton *SelectBut;
    QLabel *Label1;
    TSpinEdit *WidthEdit;
    QLabel *Label2;
    TSpinEdit *HeightEdit;
    QLabel *Label3;
    TImage *Image2;
    // The neighbours' preview, below the glyph's properties; hidden while off.
    TImage *Image4;

    QMenuBar *MainMenu1;
    QMenu *F1;
    QAction *New1;
    QAction *Save1;
    QAction *SaveAs1;
    QAction *Load1;
    QAction *OpenFromGame1;
    QAction *Exit1;
    QMenu *RecentFiles1;
    QMenu *Edit1;
    QAction *Copyglyph1;
    QAction *Pasteglyph1;
    QAction *Pastefromfile1;
    QAction *Undo1;
    QAction *Redo1;
    QAction *ImportFont1;
    QMenu *Glyph1;
    QAction *PasteOver1;
    QAction *ShiftLeft1;
    QAction *ShiftRight1;
    QAction *ShiftUp1;
    QAction *ShiftDown1;
    QAction *FlipHorizontal1;
    QAction *FlipVertical1;
    QAction *Trim1;
    QAction *Clear1;
    QAction *PrevChar1;
    QAction *NextChar1;
    QAction *GoToChar1;
    QAction *AddTopRow1;
    QAction *RemoveTopRow1;
    QAction *Compose1;
    // "Инструменты", a section at the end of the Glyph menu (Tools1 is that
    // menu): the drawing tools, each with its letter key (also the Cyrillic
    // letter on the same key), and the selection dropped.
    QMenu *Tools1;
    QAction *Pencil1;
    QAction *Line1;
    QAction *Rectangle1;
    QAction *Fill1;
    QAction *Select1;
    QAction *Pipette1;
    QAction *DropSelection1;
    // Not in a menu: the arrow keys move the cell selection while there is one.
    QAction *MoveSelection1[4];
    // Not in a menu: the keys 0 to 9 choose the left intensity, Ctrl with them the right one.
    QAction *LeftIntensity1[10];
    QAction *RightIntensity1[10];
    QMenu *View1;
    QAction *TextPreview1;
    QAction *Overview1;
    // "Направляющие": the guides over the grid, off by default, kept in the settings.
    QAction *Guides1;
    // "Вид": the code page of the picker's table.
    QMenu *PickerCodePage1;
    // "Вид": the cell size, and the neighbours' preview.
    QMenu *CellSize1;
    QAction *ZoomIn1;
    QAction *ZoomOut1;
    QAction *Neighbours2x1;
    QAction *Neighbours3x1;
    QAction *NeighbourLetters1;
    QAction *About1;

    // The text preview window, made when first opened; owned by the window.
    TTextPreview *Preview = nullptr;
    // The overview of all glyphs, made when first opened; owned by the window.
    TGlyphOverview *Overview = nullptr;
    // The character picker and the font parameters dialog (Form2 and Form3),
    // made with the window and owned by it.
    TForm2 *Picker = nullptr;
    TForm3 *Parameters = nullptr;
    // The recovery copies of the document, once StartRecovery ran; owned by the window.
    TRecovery *Recovery = nullptr;

    TFileDialog OpenDialog1;
    TFileDialog SaveDialog1;
    TFileDialog OPictureDialog;
    TFileDialog ImportFontDialog;
};

// The main window: it shows the editor document and turns the user's actions
// into document calls. Its handlers only ask the document; whoever changed it
// (a handler here, an undo, a redo, another window), the document's signals
// reach the slots that draw: the images, then the window's repaint, whose
// FormPaint may set off the spin edits' handlers again.
class TForm1 : public QMainWindow, private TForm1Parts
{
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    // Runs FormPaint at once (it may re-enter through the spin-edit handlers)
    // and then schedules the window's own paint; nothing while the window is hidden.
    void Repaint();

    // Handlers, named after their control and event.
    void FormCreate();
    void FormPaint();
    void FormDestroy();
    void New1Click();
    void Exit1Click();
    void About1Click();
    void Load1Click();
    // Opens the named file as Open does once its dialog is confirmed: the
    // messages of a bad file, and a fresh empty document after a failed open.
    // Opens a font file as Open does, in the format its dialog chose or, by
    // default, the one its extension names (.fon: FON; anything else: AAF).
    // Either way the content decides: an AAF font by its signature, a FON font
    // by a table that holds together; only a file that is neither is read as
    // the named format, for that format's messages.
    void OpenFile(const QString &fileName);
    void OpenFile(const QString &fileName, TFontFormat format);
    // "Открыть из игры...": a font as a game install loads it, chosen in the
    // game fonts dialog, after the question about unsaved changes.
    void OpenFromGame1Click();
    // Opens the bytes of a game's font; `origin` (ARCHIVE:NAME or a file's
    // path) shows in the caption, and Save offers `patchPath` first (named
    // `patchDescribed` in the caption once saved there). A font read from
    // `patchFile`, a file of the patch folder, is that file: Save writes it.
    void OpenGameFont(const std::vector<uint8_t> &bytes, const QString &origin,
                      const QString &patchPath, const QString &patchDescribed,
                      const QString &patchFile);
    // Opens a font dropped on the window (or on one of its tool windows) as
    // Open does, after the question about unsaved changes; of several files
    // the first, with a message that only one opens. URLs that are no local
    // files are passed over; false when there was no local file.
    bool OpenDroppedFiles(const QList<QUrl> &urls);
    // One of "Последние файлы": opened as Open does; a file that is gone is
    // removed from the list with a message.
    void OpenRecentFile(const QString &fileName);
    // Fills "Последние файлы" from the list kept in the settings.
    void UpdateRecentFiles();
    // Starts the recovery copies of this run (in `folder`, by default the
    // user's data folder) and offers, one after the other, the copies left by
    // runs that did not end normally; true when one was restored.
    bool StartRecovery(const QString &folder = QString());
    void Save1Click();
    void SaveAs1Click();
    void Copyglyph1Click();
    void Pasteglyph1Click();
    void Pastefromfile1Click();
    void SelectButClick();
    void PropButClick();
    void NumEditChange();
    void WidthEditChange();
    void HeightEditChange();
    void Image1MouseDown(TMouseButton button, int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp(TMouseButton button, int x, int y);
    void PaletteMouseUp(TMouseButton button, int x, int y);
    void Undo1Click();
    void Redo1Click();
    // The Glyph menu and the intensity keys.
    void PasteOver1Click();
    void GlyphToolClick(TGlyphTool tool);
    void PrevChar1Click();
    void NextChar1Click();
    void GoToChar1Click();
    void IntensityKey(bool right, uint8_t value);
    // The drawing tools: the tool chosen, the cell selection dropped or moved
    // by one cell (the arrow keys).
    void ToolClick(TDrawTool tool);
    void DropSelection1Click();
    void MoveSelectionKey(int dx, int dy);
    // View settings of "Вид", kept between runs: the grid's cell size, the
    // neighbours' preview (0 for none, or its scale) and its two letters.
    void CellSizeClick(int size);
    void ZoomClick(int step);
    void NeighboursClick(int scale);
    void NeighbourLetters1Click();
    void TextPreview1Click();
    void BuildPickerCodePageMenu();
    void Overview1Click();
    // Rows added at the top of the target glyphs (negative: removed), so that
    // their ink keeps its place on the bottom line.
    void GrowTopClick(int rows);
    void Compose1Click();
    void ImportFont1Click();

    // Drawing of the model into the palette, the preview and the grid.
    void ImagePaint();
    void PalPaint();
    // The grid alone: the glyph, or the sketch of a drag under way, with the
    // guides and the selection's frame over it.
    void GridPaint();
    // The glyph between the two chosen letters, enlarged, as the game draws them.
    void NeighboursPaint();
    // The codes that preview shows: the left letter, the current code, the right letter.
    std::vector<uint8_t> NeighbourCodes() const;
    // The grid's cell size in pixels.
    int GridCellSize() const { return FCellSize; }
    // The scale of the neighbours' preview; 0 while it is off.
    int NeighboursScale() const { return FNeighboursScale; }
    const QString &NeighbourText() const { return FNeighbourText; }

    // The window's background colour, in which the grid shows cells outside the glyph.
    TColor clBtnFace() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A window manager reports its frame after the window is shown, with a
    // move; the outer size is applied again then.
    void moveEvent(QMoveEvent *event) override;
    // A font file dragged over the window is taken; dropped, it opens.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Asks whether to save a modified document first; false when the action
    // that asked is to be cancelled.
    bool QuerySave();
    // Save and Save As; false when nothing was written.
    bool SaveDocument();
    bool SaveDocumentAs();
    // Save of a font opened from a game: into the patch folder where the
    // engine loads it first, or elsewhere; never into an archive.
    bool SaveGameFont();
    // Shows the outcome of reading a font (the document takes a font read, or
    // starts afresh after a failed read) and tells what the open met.
    void TakeOpened(TLoadResult result, const TAafFont &loaded, const QString &fileName,
                    TFontFormat format, const QString &origin = QString(),
                    const QString &patchPath = QString(),
                    const QString &patchDescribed = QString());
    // Writes the document in the format given, after telling what the
    // document's save notes say; false when nothing was written, with
    // `cancelled` set when the user cancelled at a note.
    bool SaveDocumentTo(const QString &fileName, TFontFormat format, bool &cancelled);
    // Where the Save As dialog starts: the folder of the open font, if any.
    void StartDialogInFontFolder(TFileDialog &dialog) const;
    // The painters: reactions to the document's signals.
    void DocumentChanged(TDocumentChange what, int code);
    void CurCharChanged();
    // The guides find the capital and the small letter in the code page.
    void CodePageChanged();
    // The guides switched on or off: the grid is drawn again (a view setting,
    // not the document's).
    void GuidesToggled(bool on);
    void UpdateUndoItems();
    void BuildControls();
    void BuildMenu();
    // The Glyph menu, right after the Edit menu, and the intensity keys.
    void BuildGlyphMenu();
    // "Инструменты" at the end of the Glyph menu, and the selection's keys.
    void BuildToolsMenu();
    // The cell size and the neighbours' preview at the end of "Вид".
    void BuildZoomMenu();
    // The tool chosen and the sketch: reactions to the document's signals.
    void ToolChanged(TDrawTool tool);
    void SketchChanged();
    // Sizes the grid for the cell size, shows or hides the neighbours'
    // preview, and grows the window to hold them (the specified size at the
    // specified cell size with the preview off).
    void LayOutView();
    int FCellSize = CellSize;
    int FNeighboursScale = 0;
    QString FNeighbourText;
    // Sets the outer (frame) size of the window, which stays fixed.
    void SetOuterSize(int width, int height);
    QSize FOuterSize;
    // A guide over the grid: a line on the top edge of a row of cells.
    struct TGuide
    {
        int Row;
        TColor Color;
        friend bool operator==(const TGuide &, const TGuide &) = default;
    };
    // The guides the grid shows for the current glyph; none while they are off.
    std::vector<TGuide> GuideRows() const;
    // The guides the grid was last drawn with.
    std::vector<TGuide> FGuideRows;
    // Tests reach the window's parts as the window does, to work a control or
    // read what it shows.
    friend struct TWindowBackdoor;
};

extern TForm1 *Form1;

// The editor's title, also the caption of every message box; in the language
// of the installed translation.
QString AppTitle();
