// The platform layer on its own: spin edits, canvas drawing and the real
// dialog layer, without the editor's windows.
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Image.h"
#include "platform/SpinEdit.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// A picture of distinct colours, so that every pixel shows where it came from.
QImage numbered(int width, int height, QImage::Format format)
{
    // Red follows the column and green the row: pixel (3, 2) is 70, 50, 200. RGB32 is filled first
    // because it takes whole colours; the requested format comes from the conversion.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(10 + x * 20, 10 + y * 20, 200));
    return picture.convertToFormat(format);
}

void wheel(QWidget *widget, int delta, Qt::KeyboardModifiers modifiers = {})
{
    // The event needs the same point twice, in the widget's coordinates and in the screen's. A
    // delta of 120 is one notch of an ordinary wheel.
    const QPointF at(widget->width() / 2, widget->height() / 2);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    // Delivered before the call returns, so the caller can check the value at once.
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Test data columns are stored by metatype; this declares one for the format column of the drawing
// test.
Q_DECLARE_METATYPE(QImage::Format)

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spinEditStepsByOne_data()
    {
        QTest::addColumn<int>("key"); // 0: a wheel event instead
        QTest::addColumn<int>("wheelDelta");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("expected"); // from 67
        // Page Up and Page Down must leave the value alone, where a plain QSpinBox would move by
        // ten steps.
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << Qt::KeyboardModifiers() << 67;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << Qt::KeyboardModifiers() << 67;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << Qt::KeyboardModifiers() << 68;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << Qt::KeyboardModifiers() << 66;
        // Ctrl makes no difference here, although a plain QSpinBox can take it as a request for
        // larger steps.
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << 0
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << 68;
        QTest::newRow("Ctrl+Page Up")
            << int(Qt::Key_PageUp) << 0 << Qt::KeyboardModifiers(Qt::ControlModifier) << 67;
        QTest::newRow("wheel notch up") << 0 << 120 << Qt::KeyboardModifiers() << 68;
        QTest::newRow("wheel notch down") << 0 << -120 << Qt::KeyboardModifiers() << 66;
        QTest::newRow("Ctrl+wheel notch")
            << 0 << 120 << Qt::KeyboardModifiers(Qt::ControlModifier) << 68;
        // One wheel event counts as one step however far it turned: 240 gives 68, not 69.
        QTest::newRow("two notches at once") << 0 << 240 << Qt::KeyboardModifiers() << 68;
    }

    void spinEditStepsByOne()
    {
        QFETCH(int, key);
        QFETCH(int, wheelDelta);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, expected);
        QWidget window;
        TSpinEdit edit(&window, 0, 255, 67);
        window.show();
        edit.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int changes = 0;
        // Connected after the constructor has set 67, so the counter sees only what the key or
        // wheel does.
        QObject::connect(&edit, &QSpinBox::valueChanged, &edit, [&] { ++changes; });
        if (key)
            QTest::keyClick(&edit, Qt::Key(key), modifiers);
        else
            wheel(&edit, wheelDelta, modifiers);
        QCOMPARE(edit.Value(), expected);
        // A step must be announced exactly once, and input that leaves 67 in place must not be
        // announced.
        QCOMPARE(changes, expected == 67 ? 0 : 1);
        // The arrow buttons step by one as well.
        QStyleOptionSpinBox option;
        // The style is asked where it puts the up arrow, so the click below does not depend on a
        // fixed position.
        option.initFrom(&edit);
        option.subControls = QStyle::SC_SpinBoxUp;
        const QRect up =
            edit.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &edit);
        QTest::mouseClick(&edit, Qt::LeftButton, {}, up.center());
        QCOMPARE(edit.Value(), expected + 1);
    }

    void drawPlacesThePictureAtItsOffset_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QImage::Format>("format");
        for (const auto format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
            const QByteArray name = format == QImage::Format_RGB32 ? "same format" : "other format";
            // On the 10 x 8 canvas the 4 x 3 picture fits whole at (3, 2), keeps a 2 x 2 corner at
            // (-2, -1) and at (8, 6), and misses entirely at (-50, 30).
            QTest::newRow(name + ", inside") << QPoint(3, 2) << format;
            QTest::newRow(name + ", above left") << QPoint(-2, -1) << format;
            QTest::newRow(name + ", below right") << QPoint(8, 6) << format;
            QTest::newRow(name + ", far off") << QPoint(-50, 30) << format;
        }
    }

    void drawPlacesThePictureAtItsOffset()
    {
        QFETCH(QPoint, at);
        QFETCH(QImage::Format, format);
        TImage image(nullptr, 10, 8);
        image.Picture().fill(Qt::white);
        const QImage picture = numbered(4, 3, format);
        image.Canvas().Draw(at.x(), at.y(), picture);
        const QImage &result = image.Picture();
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x) {
                // Maps a canvas pixel back into the picture: drawn at (-2, -1), canvas pixel (0,
                // 0) must show picture pixel (2, 1).
                const QPoint from(x - at.x(), y - at.y());
                // The top byte is forced to opaque on both sides, so only the colours are
                // compared.
                const QRgb expected = picture.rect().contains(from)
                                          ? picture.pixel(from) | 0xFF000000
                                          : qRgb(255, 255, 255);
                QCOMPARE(result.pixel(x, y) | 0xFF000000, expected);
            }
        }
    }

    void floodFillStartedOutsideThePictureFillsNothing()
    {
        TImage image(nullptr, 6, 5);
        QImage &picture = image.Picture();
        picture.fill(Qt::white);
        // The canvas takes colours with red in the lowest byte, so this pixel is the border colour
        // 0x000001 passed to the fill, and the brush 0x0000FF is red.
        picture.setPixel(2, 2, qRgb(1, 0, 0));
        const QImage before = picture.copy();
        TCanvas &canvas = image.Canvas();
        canvas.BrushColor = 0x0000FF;
        // Columns -1 and 6 matter as much as the distant points: in a plain row-by-row index, (6,
        // 0) would be the first pixel of row 1 and (-1, 4) the last of row 3.
        for (const QPoint p : {QPoint(-1, 0), QPoint(-1, 4), QPoint(6, 0), QPoint(0, 5),
                               QPoint(0, -1), QPoint(6, 5), QPoint(-100000, 100000)}) {
            canvas.FloodFillBorder(p.x(), p.y(), 0x000001);
            QCOMPARE(picture, before);
        }
        // Started inside, the same fill covers all but the border pixel.
        canvas.FloodFillBorder(5, 4, 0x000001);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                QCOMPARE(FromRgb(picture.pixel(x, y)), x == 2 && y == 2 ? 0x000001 : 0x0000FF);
    }

    void realMessageBoxesShowTheirText_data()
    {
        QTest::addColumn<int>("kind"); // 0 message, 1 error, 2 a failure a handler throws
        QTest::addColumn<int>("icon");
        QTest::newRow("message") << 0 << int(QMessageBox::NoIcon);
        QTest::newRow("error") << 1 << int(QMessageBox::Critical);
        QTest::newRow("unexpected failure") << 2 << int(QMessageBox::Critical);
    }

    void realMessageBoxesShowTheirText()
    {
        QFETCH(int, kind);
        QFETCH(int, icon);
        SetDialogs(nullptr);
        SetApplicationTitle(QStringLiteral("Заголовок"));
        QWidget owner;
        owner.show();
        owner.activateWindow();
        struct
        {
            int Seen = 0;
            QString Text, Title;
            // Starts at -1 because NoIcon is 0, which would pass for a recorded value in the plain
            // message's case.
            int Icon = -1;
            bool Modal = false;
        } box;
        // Finds the open box from inside its own event loop, records it and closes it.
        QTimer finder;
        // The calls below return only when their box is closed. A timer of zero interval keeps
        // firing inside the box's own event loop, which is the only place the test can reach it.
        finder.setInterval(0);
        QObject::connect(&finder, &QTimer::timeout, [&] {
            // Null until a message box is up; the next tick then looks again.
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            ++box.Seen;
            box.Text = shown->text();
            box.Title = shown->windowTitle();
            box.Icon = int(shown->icon());
            box.Modal = shown->isModal() && shown->isVisible();
            // Ends the box's event loop, which lets the blocked call below return.
            shown->accept();
        });
        finder.start();
        const QString text = QStringLiteral("Ошибка записи файла.");
        if (kind == 0)
            Dialogs().ShowMessage(text);
        else if (kind == 1)
            Dialogs().ShowError(text);
        else
            Guarded([&] { throw EFailure(text); });
        finder.stop();
        QCOMPARE(box.Seen, 1);
        QCOMPARE(box.Text, text);
        QCOMPARE(box.Title, QStringLiteral("Заголовок"));
        QCOMPARE(box.Icon, icon);
        QVERIFY(box.Modal);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The question's buttons answer their underlined letters, Escape answers
    // Отмена; the OK/Отмена message answers false for Отмена. Each box stands
    // centred on the window it belongs to, no narrower than its title.
    void questionsAnswerTheirKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("Д") << 0x0414 << int(TAnswer::Yes);
        QTest::newRow("Н") << 0x041D << int(TAnswer::No);
        QTest::newRow("О") << 0x041E << int(TAnswer::Cancel);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(TAnswer::Cancel);
        // Enter presses no letter, so this row checks that Да is the default button.
        QTest::newRow("Enter: Да") << int(Qt::Key_Return) << int(TAnswer::Yes);
    }

    void questionsAnswerTheirKeys()
    {
        QFETCH(int, key);
        QFETCH(int, answer);
        SetDialogs(nullptr);
        const QString title = QStringLiteral("Редактор AAF-шрифтов для FALLOUT");
        SetApplicationTitle(title);
        QWidget owner;
        owner.setGeometry(300, 200, 630, 450);
        owner.show();
        owner.activateWindow();
        // The box is to be centred on this window, so the window has to be up and active before
        // the question is asked.
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        QStringList buttons;
        QPoint centre;
        int width = 0;
        QTimer finder;
        finder.setInterval(0);
        QObject::connect(&finder, &QTimer::timeout, [&] {
            // The list of button texts doubles as the mark that this box has been handled;
            // clearing it arms the finder for another box.
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Once for each box: the button's click follows a moment later.
            if (!shown || !shown->isVisible() || !buttons.isEmpty())
                return;
            for (QAbstractButton *b : shown->buttons())
                buttons << b->text();
            centre = shown->geometry().center();
            width = shown->width();
            // Sent as a keyboard with the Russian layout sends the letter.
            const QString text = key < 0x10000 ? QString(QChar(key)) : QString();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(shown, &press);
        });
        finder.start();
        const TAnswer got = Dialogs().Ask(QStringLiteral("Сохранить изменения в шрифте?"));
        finder.stop();
        QCOMPARE(int(got), answer);
        // The order of buttons depends on the platform's style, so the texts are compared sorted.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("&Да"), QStringLiteral("&Нет"),
                                       QStringLiteral("&Отмена")}));
        // Two pixels are allowed for the rounding of centres when a width or height is even.
        QVERIFY2((centre - owner.geometry().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
        QVERIFY(width >
                QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title));

        // OK or Отмена.
        buttons.clear();
        // The finder's handler holds key by reference, so assigning it here changes what the next
        // box is sent: first the letter О for a refusal, then Enter for consent.
        key = 0x041E;
        finder.start();
        QVERIFY(!Dialogs().Confirm(QStringLiteral("Файл FON хранит только два цвета")));
        buttons.clear();
        key = Qt::Key_Return;
        QVERIFY(Dialogs().Confirm(QStringLiteral("Файл FON хранит только два цвета")));
        finder.stop();
    }
};

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
