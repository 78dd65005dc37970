#include "Unit2.h"

#include "document/EditorDocument.h"
#include "font/text/Encoding.h"
#include "platform/Application.h"

#include <QFont>
#include <QPainter>
#include <QSettings>

TForm2 *Form2;

namespace {
// The caption while the pointer is off the table.
QString RestCaption()
{
    return TForm2::tr("Выбор символа:");
}

const QString TableCodePageKey = QStringLiteral("picker/codepage");
const QString DocumentChoice = QStringLiteral("document");

// The text-mode screen picture of code page 866, as it is kept with the program.
QImage ScreenTable()
{
    return QImage(QStringLiteral(":/chartable.bmp")).convertToFormat(QImage::Format_RGB32);
}

QRect CellOf(int code)
{
    return QRect(14 * (code % 20), 12 * (code / 20), 14, 12);
}
} // namespace

int CodeAtPoint(int x, int y)
{
    return x / 14 + (y / 12) * 20;
}

TForm2::TForm2(TEditorDocument &document, QWidget *mainWindow)
    : TToolWindow(276, 158, 35, 39), Document(document), MainWindow(mainWindow)
{
    Form2 = this;
    setWindowTitle(RestCaption());
    Image1 = new TImage(this, 275, 157);
    Image1->move(0, 0);
    DrawTable();
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setMouseTracking(true);
    ConnectHandler(Image1, &TImage::MouseMove, this, &TForm2::Image1MouseMove);
    ConnectHandler(Image1, &TImage::MouseDown, this, &TForm2::Image1MouseDown);
    ConnectHandler(Image1, &TImage::MouseUp, this, &TForm2::Image1MouseUp);
    connect(&Document, &TEditorDocument::CodePageChanged, this, [this] {
        if (TableCodePage() == DocumentChoice)
            DrawTable();
    });
}

QString TForm2::TableCodePage()
{
    const QString choice = QSettings().value(TableCodePageKey).toString();
    return choice == DocumentChoice || TableCodePages().contains(choice) ? choice : QString();
}

void TForm2::SetTableCodePage(const QString &choice)
{
    QSettings().setValue(TableCodePageKey, choice);
    DrawTable();
}

QStringList TForm2::TableCodePages()
{
    QStringList names = OfferedCodePages();
    // 866 is the screen picture itself.
    names.removeAll(QStringLiteral("cp866"));
    return names;
}

void TForm2::DrawTable()
{
    Image1->Picture() = TableFor(TableCodePage());
    Image1->update();
}

QImage TForm2::TableFor(const QString &choice) const
{
    const QImage screen = ScreenTable();
    if (choice.isEmpty())
        return screen;
    const TEncoding encoding(choice == DocumentChoice ? Document.CodePage() : choice);
    const TEncoding dos(QStringLiteral("cp866"));
    if (!encoding.IsValid() || !dos.IsValid())
        return screen;
    const QRgb navy = qRgb(0, 0, 128), cyan = qRgb(0, 255, 255);
    QImage table = screen;
    QPainter painter(&table);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(cyan));
    for (int code = 0; code < 256; ++code) {
        const char32_t ch = encoding.Decode(uint8_t(code));
        // The control codes keep their screen symbols.
        if (ch != 0 && ch < 0x20)
            continue;
        const QRect cell = CellOf(code);
        // The glyph area, columns 1 to 7 of the cell; the black column of the
        // picture's left edge stays.
        const QRect glyph(cell.left() + 1, cell.top(), 7, 12);
        painter.fillRect(glyph, QColor::fromRgb(navy));
        uint8_t dosCode = 0;
        // Undefined, a control of the upper half (a code the code page leaves
        // open), or a space that shows nothing: a blank cell.
        if (ch == 0 || (ch >= 0x80 && ch <= 0xA0))
            continue;
        if (dos.Encode(ch, dosCode)) {
            painter.drawImage(glyph.topLeft(), screen, CellOf(dosCode).adjusted(1, 0, -6, 0));
            continue;
        }
        // A character the screen font lacks is drawn from an outline face, in
        // the table's two colours.
        painter.save();
        painter.setClipRect(glyph);
        painter.drawText(glyph.adjusted(0, 0, 0, -1), Qt::AlignCenter, QString::fromUcs4(&ch, 1));
        painter.restore();
    }
    return table;
}

void TForm2::Image1MouseMove(int x, int y)
{
    if (!isVisible())
        return;
    setWindowTitle(tr("Выбор символа: #%1").arg(CodeAtPoint(x, y)));
}

void TForm2::Image1MouseDown(TMouseButton, int x, int y)
{
    const int code = CodeAtPoint(x, y);
    if (code >= 0 && code < 256)
        Document.SetCurChar(uint8_t(code));
    FPicking = true;
}

void TForm2::Image1MouseUp(TMouseButton, int, int)
{
    if (FPicking)
        close();
}

void TForm2::FormClose()
{
    FPicking = false;
    setWindowTitle(RestCaption());
    // Shown again, the main window draws the current glyph.
    if (MainWindow)
        MainWindow->setVisible(true);
}
