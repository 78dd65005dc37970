#pragma once

#include "font/text/Encoding.h"
#include "font/text/GameText.h"
#include "font/text/TextLayout.h"
#include "document/TextPreviewModel.h"
#include "views/RememberedWindow.h"

#include <functional>
#include <vector>

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class TEditorDocument;
enum class TDocumentChange;

class TTextPreview;

// The enlarged text with the marks the window draws over it: the width limit,
// each line's width beside it and a mark at each line wider than the limit.
class TPreviewCanvas : public QWidget
{
public:
    explicit TPreviewCanvas(TTextPreview *preview);
    // Where the picture's top left pixel lies on the canvas.
    static constexpr int Margin = 8;
    // The colours of the width limit line and of the over-limit marks.
    static constexpr QRgb LimitColor = 0xFFFF40FF;
    static constexpr QRgb OverColor = 0xFFFF3030;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TTextPreview *FPreview;
};

// The text preview: a text drawn with the document's font as the game draws
// it, following every change of the font. A click on a character makes its
// code the current one. Place, size and settings live in QSettings ("preview/…").
class TTextPreview : public TRememberedWindow
{
    Q_OBJECT
public:
    TTextPreview(TEditorDocument &document, QWidget *parent);
    ~TTextPreview() override;

    // The game's text colours.
    static constexpr QRgb GameGreen = 0xFF00FF00;
    static constexpr QRgb GameYellow = 0xFFFFFF5A;
    static constexpr QRgb GameRed = 0xFFFF0000;
    static constexpr QRgb GameWhite = 0xFFFFFFFF;
    // The code pages offered, by the converters' names.
    static QStringList EncodingNames();
    // A game's box as "Перенос" names it (aaftool's names, reply, monitor …,
    // stay the settings' values).
    static QString BoxTitle(TGameBoxId box);
    // The languages offered ("ru", "pl" …), in the order shown.
    static QStringList LanguageCodes();
    // Asks for a colour; an invalid colour when the user cancels. Tests replace
    // it; by default Qt's colour dialog.
    static std::function<QColor(const QColor &initial, const QString &title)> ChooseColor;

    // Draws the text again from the document's font and the settings.
    void Refresh() override;

    // The enlarged picture as last drawn (null when nothing is drawn).
    const QImage &Picture() const { return FScaled; }
    // The picture at scale 1 with where each character landed.
    const TTextPicture &Layout() const { return FModel.Picture(); }
    // The lines of codes drawn.
    const TTextLines &Lines() const { return FModel.Lines(); }
    // The characters of the text that the code page lacks, once each.
    const QString &MissingChars() const { return FModel.MissingChars(); }
    // Each line's width as shown beside it ("15", or "15 > 10" over the limit).
    const QStringList &WidthFigures() const { return FModel.WidthFigures(); }
    int Scale() const;
    int WidthLimit() const;
    // Whether the text is wrapped as the game wraps it ("Перенос" is not "нет"),
    // and how it came out.
    bool Wrapping() const;
    const TWrapResult &Wrap() const { return FModel.Wrap(); }
    // The line count against the box's lines and what the game does with the
    // text, as shown under the picture.
    QString WrapSummary() const { return FModel.WrapSummary(); }

Q_SIGNALS:
    // Local files were dropped on the text field (a font to open).
    void FilesDropped(const QList<QUrl> &urls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // The text to draw. Files dropped on it are no text: FilesDropped hands them on.
    QPlainTextEdit *TextEdit;
    QComboBox *EncodingBox;
    QComboBox *ColorBox;
    QPushButton *BackgroundBut;
    QCheckBox *ShadowBox;
    QSpinBox *ScaleEdit;
    QSpinBox *LimitEdit;
    QComboBox *LanguageBox;
    // "Перенос": none, one of the game's boxes, or a width with the general
    // or the dialog rule (then WrapWidthEdit gives the width).
    QComboBox *WrapBox;
    QSpinBox *WrapWidthEdit;
    QLabel *WrapLabel; // the line count and what the game does with the rest
    QScrollArea *Scroll;
    TPreviewCanvas *Canvas;
    QLabel *MissingLabel;    // "нет в кодовой странице: …"
    QLabel *EmptyLabel;      // "нет глифов: …"
    QLabel *StatusLabel;     // why nothing is drawn, when so
    QLabel *LanguageLabel;   // what the letter list shows
    QListWidget *LetterList; // the language's letters to draw; a click picks one

protected:
    void SaveSettings() const override;

private:
    friend class TPreviewCanvas;
    void BuildControls();
    void LoadSettings();
    void DocumentChanged(TDocumentChange what, int code);
    void EncodingChanged();
    void ColorChosen(int index);
    void BackgroundClicked();
    // Turns the text into lines of codes and marks what the code page lacks.
    void EncodeText();
    // Draws the lines again; changedCode, when not -1, is the only glyph that
    // changed since the last drawing.
    void Redraw(int changedCode);
    void UpdateLetters();
    void UpdateColorIcons();
    void Clicked(QPoint point);
    void LetterClicked(QListWidgetItem *item);

    TEditorDocument &FDocument;
    TEncoding FEncoding{QStringLiteral("cp1251")};
    // The text's codes, layout, lists and figures.
    TTextPreviewModel FModel;
    QImage FScaled;
    QColor FColor{GameGreen};
    QColor FBackground{Qt::black};
    // The sizes the picture was drawn with.
    int32_t FDrawnMaxHeight = 0;
    uint8_t FDrawnWidths[256] = {};
    uint8_t FDrawnHeights[256] = {};
    int FColorIndex = 0; // the colour box's item last in force
    bool FLoading = false;
};
