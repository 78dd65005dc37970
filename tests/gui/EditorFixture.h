#pragma once

// A fresh editor for each test: a new document, the three windows, the main
// window shown, and dialogs answered from a queue with every message recorded.

#include "../IsolatedSettings.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WindowBackdoor.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QAction>
#include <QDialog>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Whether two fonts are the same byte for byte (pixels beyond the glyphs included).
inline bool SameFont(const TAafFont &a, const TAafFont &b)
{
    return std::memcmp(&a, &b, sizeof(TAafFont)) == 0;
}

class TFakeDialogs : public TDialogs
{
public:
    std::deque<std::optional<QString>> Answers; // std::nullopt cancels
    QList<TFileDialog> Shown;                   // each dialog as it was when shown
    QStringList Messages;
    QStringList Errors;
    std::function<void()> OnMessage; // runs while a message is up
    std::deque<TAnswer> Replies;     // answers to the questions; Нет when none is queued
    std::deque<bool> Confirmations; // answers to the OK/Отмена messages; OK when none is queued
    QStringList Questions;          // each question as asked
    std::deque<std::optional<QString>> Inputs; // typed texts; std::nullopt cancels
    QStringList Prompts;                       // each text input's prompt as asked
    // Answers to the editor's own dialogs: each works the dialog's controls and
    // says whether it is accepted.
    std::deque<std::function<bool(QDialog &)>> DialogAnswers;

    bool Execute(TFileDialog &dialog) override
    {
        Shown << dialog;
        if (Answers.empty()) {
            qWarning("a dialog was shown with no answer queued");
            return false;
        }
        const std::optional<QString> answer = Answers.front();
        Answers.pop_front();
        if (!answer)
            return false;
        dialog.FileName = *answer;
        return true;
    }
    void ShowMessage(const QString &text) override
    {
        Messages << text;
        if (OnMessage)
            OnMessage();
    }
    bool Confirm(const QString &text) override
    {
        ShowMessage(text);
        if (Confirmations.empty())
            return true;
        const bool ok = Confirmations.front();
        Confirmations.pop_front();
        return ok;
    }
    void ShowError(const QString &text) override { Errors << text; }
    TAnswer Ask(const QString &text) override
    {
        Questions << text;
        if (Replies.empty())
            return TAnswer::No;
        const TAnswer answer = Replies.front();
        Replies.pop_front();
        return answer;
    }
    bool Run(QDialog &dialog) override
    {
        if (DialogAnswers.empty()) {
            qWarning("a dialog was shown with no answer queued");
            return false;
        }
        const auto answer = DialogAnswers.front();
        DialogAnswers.pop_front();
        return answer(dialog);
    }
    bool InputText(const QString &prompt, QString &text) override
    {
        Prompts << prompt;
        if (Inputs.empty()) {
            qWarning("a text input was asked with no answer queued");
            return false;
        }
        const std::optional<QString> answer = Inputs.front();
        Inputs.pop_front();
        if (!answer)
            return false;
        text = *answer;
        return true;
    }
};

class TEditor
{
public:
    TEditor()
    {
        // The settings (recent files among them) of a test are a test's own.
        IsolateSettings();
        SetApplicationTitle(AppTitle());
        SetDialogs(&Fake);
        // An earlier test's glyphs on the system clipboard would be pasted as
        // another editor's.
        QGuiApplication::clipboard()->clear();
        new TForm1; // with its picker (Form2) and parameters dialog (Form3)
        Form1->show();
    }
    ~TEditor()
    {
        delete Form1;
        SetDialogs(nullptr);
    }
    TFakeDialogs Fake;
    QTemporaryDir Dir; // for the files a test writes

    QString Path(const char *name) const { return Dir.filePath(QString::fromUtf8(name)); }
};

// A fresh editor on settings of the test program's own, cleared of what the
// tests before left in them (the view, the code pages, the windows' places).
inline std::unique_ptr<TEditor> EditorWithClearedSettings()
{
    IsolateSettings();
    QSettings().clear();
    return std::make_unique<TEditor>();
}

// The main window's widgets, actions and windows, as the window reaches them.
inline TForm1Parts &Parts()
{
    return TWindowBackdoor::Parts();
}

// The state of the editor, changed directly for a test's set-up: no step, no
// signal, as if it had been so all along.
struct TDocumentBackdoor
{
    static TEditorDocument &Doc() { return *Parts().Document; }
    static TAafFont &Font() { return *Doc().FFontData; }
    static uint8_t &Char() { return Doc().FCurChar; }
    static uint8_t &Left() { return Doc().FLeftIntensity; }
    static uint8_t &Right() { return Doc().FRightIntensity; }
    static QString &FileName() { return Doc().FFileName; }
};
inline TAafFont &FontData()
{
    return TDocumentBackdoor::Font();
}
inline uint8_t &CurChar()
{
    return TDocumentBackdoor::Char();
}
inline uint8_t &LeftIntensity()
{
    return TDocumentBackdoor::Left();
}
inline uint8_t &RightIntensity()
{
    return TDocumentBackdoor::Right();
}
inline QString &DocFileName()
{
    return TDocumentBackdoor::FileName();
}
inline uint8_t &PaintMode()
{
    return Parts().PaintMode;
}
inline uint8_t &HoverIntensity()
{
    return Parts().HoverIntensity;
}
inline TEditorDocument &Doc()
{
    return *Parts().Document;
}

// A move with no button held, sent straight to the widget (moves through the
// cursor are unreliable offscreen).
inline void Hover(QWidget *widget, int x, int y)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(x, y), widget->mapToGlobal(QPointF(x, y)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Colours read back from the images, as 0x00BBGGRR.
inline TColor GridCell(int x, int y)
{
    return FromRgb(Parts().Image1->Picture().pixel(x * 10 + 5, y * 10 + 5));
}
inline TColor PreviewPixel(int x, int y)
{
    return FromRgb(Parts().Image2->Picture().pixel(x, y));
}
inline TColor PalettePixel(int x, int y)
{
    return FromRgb(Parts().Palette->Picture().pixel(x, y));
}

constexpr TColor FrameGreen = 0x22AA22;
constexpr TColor DotBlue = 0xAA2222;
constexpr TColor DotRed = 0x2222AA;

// The swatch that carries each marker, or -1.
inline int FrameSwatch()
{
    int found = -1;
    for (int v = 0; v < 10; ++v)
        if (PalettePixel(v * 30 + 15, 0) == FrameGreen)
            found = found < 0 ? v : -2;
    return found;
}
inline int DotSwatch(TColor dot, int y)
{
    int found = -1;
    for (int v = 0; v < 10; ++v)
        if (PalettePixel(v * 30 + 6, y) == dot)
            found = found < 0 ? v : -2;
    return found;
}

// Sets a glyph's size and fills its rectangle with one intensity.
inline void FillGlyph(int code, int width, int height, uint8_t value)
{
    FontData().Widths[code] = uint8_t(width);
    FontData().Heights[code] = uint8_t(height);
    for (int x = 0; x < std::min(width, 32); ++x)
        for (int y = 0; y < std::min(height, 32); ++y)
            FontData().Pixels[code][x][y] = value;
    // The document keeps the maximum height the largest height.
    RecomputeMaxHeight(FontData());
}

// The largest glyphs at the current code (65) and its neighbours, painted:
// the heaviest picture the main window draws, for the benchmarks.
inline void FillLargestGlyphs()
{
    FillGlyph(65, 32, 32, 0);
    FillGlyph(64, 32, 32, 3);
    FillGlyph(66, 32, 32, 6);
    Form1->Repaint();
}
