#include "views/ImportDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include "font/model/AafFile.h"
#include "font/text/CodeList.h"
#include "font/model/FileAccess.h"
#include "font/text/Coverage.h"
#include "document/EditorDocument.h"
#include "document/ForeignGlyphs.h"
#include "DonorFont.h"
#include "FromTtf.h"
#include "picture/GlyphPicture.h"
#include "platform/Application.h"

namespace {

// The largest font file read for rendering.
constexpr qint64 MaxOutlineFile = 64 * 1024 * 1024;
// The glyphs the pictures show at most, their scale, and the widest line of them.
constexpr int ShownGlyphs = 256;
constexpr int PictureScale = 2;
constexpr int StripWidth = 480;

// The glyphs of `codes` side by side on their bottom line, each in a slot of
// the width given, enlarged; the slots wrap into lines no wider than
// StripWidth (a slot wider than that stands alone on its line).
QImage GlyphStrip(const TAafFont &font, const std::vector<int> &codes,
                  const std::vector<int> &widths, int rows)
{
    // One spare row above and one below the tallest glyph: 10 rows at scale 2 make a line of 24
    // pixels.
    const int lineHeight = (rows + 2) * PictureScale;
    const int start = 2 * PictureScale;
    std::vector<QPoint> places;
    // The starting width of 8 gives a valid image even when there are no glyphs to show.
    int left = start, top = 0, width = 8;
    for (const int w : widths) {
        const int slot = (w + 2) * PictureScale;
        // A slot that is first on its line never wraps, or an overly wide one would leave an empty
        // line above it. Glyphs 10 wide take slots of 24 pixels: 19 fit from 4 to 460, and the
        // twentieth would end at 484, past 480, so it starts a new line.
        if (left > start && left + slot > StripWidth) {
            left = start;
            top += lineHeight;
        }
        places.emplace_back(left, top);
        left += slot;
        width = std::max(width, left);
    }
    QImage image(width, top + lineHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Places were made one per width, so `widths` needs an entry for each code, in the same order.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        // Shorter glyphs start lower so that all end on one line: with 10 rows, a glyph of 10
        // starts 2 pixels down and one of 7 starts 8 down, and both end at 22.
        const int glyphTop = places[i].y() + (rows + 1 - VisibleHeight(font, code)) * PictureScale;
        DrawGlyph(image, font, code, QPoint(places[i].x(), glyphTop), PictureScale);
    }
    return image;
}

} // namespace

// The encoding is built once from the document's code page and serves for parsing, rendering and
// messages alike. FResult starts as a copy of the document's font.
TImportDialog::TImportDialog(TEditorDocument &document, QWidget *parent)
    : QDialog(parent), FDocument(document), FEncoding(document.CodePage()),
      FDonor(std::make_unique<TAafFont>()), FResult(std::make_unique<TAafFont>(document.FontData()))
{
    setWindowTitle(tr("Вставить символы из шрифта"));
    CodesEdit = new QLineEdit(this);
    CodesEdit->setToolTip(tr("Коды, диапазоны и символы через запятую: 168,184,192-255,ЁёЇї"));
    SizeEdit = new QSpinBox(this);
    SizeEdit->setRange(4, 32);
    SizeEdit->setSuffix(tr(" пикс."));
    SizeEdit->setToolTip(tr("Размер векторного шрифта: пикселов на кегль"));
    OffsetEdit = new QSpinBox(this);
    OffsetEdit->setRange(-32, 32);
    OffsetEdit->setToolTip(tr("На сколько строк сдвинуть символы вниз (отрицательное — вверх)"));
    BeforeLabel = new QLabel(this);
    AfterLabel = new QLabel(this);
    InfoLabel = new QLabel(this);
    InfoLabel->setWordWrap(true);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto *form = new QFormLayout;
    form->addRow(tr("Коды или символы:"), CodesEdit);
    form->addRow(tr("Размер:"), SizeEdit);
    form->addRow(tr("Сдвиг вниз:"), OffsetEdit);
    // The strips wrap at StripWidth and scroll down when they have many lines.
    const auto strip = [this](QLabel *label) {
        auto *area = new QScrollArea(this);
        // The area takes over the label but does not stretch it to fit, which is why Update has to
        // adjust the label's size itself.
        area->setWidget(label);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setFrameShape(QFrame::NoFrame);
        // There is no horizontal bar, so the area must be wide enough for a full strip plus the
        // vertical bar, or the right end could not be reached.
        area->setMinimumWidth(StripWidth + area->verticalScrollBar()->sizeHint().width());
        return area;
    };
    BeforeScroll = strip(BeforeLabel);
    AfterScroll = strip(AfterLabel);
    form->addRow(tr("До:"), BeforeScroll);
    form->addRow(tr("После:"), AfterScroll);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(InfoLabel);
    layout->addWidget(Buttons);

    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto render = [this] {
        if (!FLoading)
            Guarded([this] { Render(); });
    };
    connect(CodesEdit, &QLineEdit::textChanged, this, render);
    connect(SizeEdit, &QSpinBox::valueChanged, this, render);
    // An offset moves glyphs that are already rendered, so the merge is repeated without rendering
    // again.
    connect(OffsetEdit, &QSpinBox::valueChanged, this, [this] {
        if (!FLoading)
            Guarded([this] { Update(); });
    });
}

TImportDialog::~TImportDialog() = default;

bool TImportDialog::RenderOutline(int size, const TCodeSet &codes, TAafFont &font)
{
    if (!FOutline)
        return false;
    // The glyphs take the document's look: one bit for a FON font, else its highest level.
    TFromTtfSummary summary;
    return RenderDonor(*FOutline, FEncoding, FDocument.FontData(),
                       FDocument.FileFormat() == TFontFormat::Fon, size, codes, font, summary);
}

bool TImportDialog::Load(const QString &path, QString &error)
{
    const QString name = QFileInfo(path).fileName();
    if (!FEncoding.IsValid()) {
        error = tr("Кодовая страница «%1» неизвестна.").arg(FDocument.CodePage());
        return false;
    }
    // A pipe would freeze the dialog until something writes into it, and a
    // device may never end: a donor is read from a regular file, once.
    if (QFileInfo::exists(path) && !IsRegularFile(path)) {
        error = tr("%1 — не обычный файл (канал или устройство): шрифт берётся только из "
                   "обычного файла.")
                    .arg(name);
        return false;
    }
    QString reason;
    QByteArray bytes;
    if (!ReadFileAtMost(path, MaxOutlineFile, bytes, &reason)) {
        error = tr("Не удалось открыть файл %1: %2").arg(name, reason);
        return false;
    }
    if (bytes.size() > MaxOutlineFile) {
        error = tr("Файл %1 слишком велик для шрифта.").arg(name);
        return false;
    }
    TDonorFont donor = OpenDonor(std::move(bytes));
    if (donor.IsBitmap() && donor.Read.Result == TLoadResult::BadFormat) {
        error = tr("Файл %1 повреждён.").arg(name);
        return false;
    }
    FRendered = !donor.Bitmap;
    if (FRendered) {
        FOutline = std::move(donor.Outline);
        TCodeSet none;
        if (!RenderOutline(12, none, *FDonor)) {
            error = tr("Файл %1 не шрифт: ни AAF, ни FON, ни шрифт, который читает FreeType.")
                        .arg(name);
            return false;
        }
    } else {
        *FDonor = *donor.Bitmap;
    }

    // The codes: the selection, else the letters the language lacks (blank, or
    // with a glyph that depicts another character), else the current code.
    TCodeSet codes;
    const TCodes selection = FDocument.Selection();
    std::vector<char32_t> letters;
    if (selection.count() > 1) {
        codes = selection;
    } else if (!FDocument.Language().isEmpty() && LanguageLetters(FDocument.Language(), letters)) {
        for (char32_t ch : SplitLetters(letters, FEncoding, FDocument.FontData()).Empty) {
            uint8_t code = 0;
            if (FEncoding.Encode(ch, code))
                codes.set(code);
        }
        for (const TForeignLetter &f : FDocument.ForeignGlyphs().Letters())
            codes.set(f.Code);
    }
    if (codes.none())
        codes.set(FDocument.CurChar());

    // An outline font at the size whose capital is as high as the document's,
    // moved onto the document's baseline.
    int size = 12, dy = 0;
    if (FRendered) {
        const TSizeMatch match = MatchCapitalHeight(
            *FOutline, FEncoding, FDocument.FontData(),
            BaseLook(FDocument.FontData(), FDocument.FileFormat() == TFontFormat::Fon));
        if (match.Outcome == TSizeMatch::Matched) {
            size = match.Size;
            dy = match.Dy;
        }
    }
    FLoading = true;
    CodesEdit->setText(CodeListText(codes, FEncoding));
    // Selected, so that the codes typed replace the ones offered.
    CodesEdit->selectAll();
    CodesEdit->setFocus();
    SizeEdit->setValue(size);
    SizeEdit->setEnabled(FRendered);
    OffsetEdit->setValue(dy);
    FLoading = false;
    setWindowTitle(tr("Вставить символы из шрифта %1").arg(name));
    Render();
    return true;
}

bool TImportDialog::ChosenCodes(TCodeSet &codes, QString &error) const
{
    TCodeListError wrong;
    if (ParseCodeList(CodesEdit->text(), FEncoding, codes, &wrong))
        return true;
    // The parser may have set some codes before it failed. Clearing them means that a false result
    // always comes with an empty set.
    codes.reset();
    switch (wrong.Kind) {
    case TCodeListError::NotInCodePage:
        error = tr("Символа «%1» нет в кодовой странице %2.")
                    .arg(QString::fromUcs4(&wrong.Char, 1), FDocument.CodePage());
        break;
    case TCodeListError::DashInRun:
        error = tr("«%1»: дефис среди символов; диапазон задаётся кодами, дефис — отдельно или "
                   "кодом 45.")
                    .arg(wrong.Item);
        break;
    case TCodeListError::NotACode:
    case TCodeListError::NotARange:
    case TCodeListError::None:
        error = tr("«%1» — не код и не диапазон кодов от 0 до 255.").arg(wrong.Item);
        break;
    }
    return false;
}

void TImportDialog::Render()
{
    TCodeSet codes;
    QString error;
    // Skipped for a bitmap donor, and for a list that is empty or does not parse, which leaves the
    // donor as last rendered. Update runs in either case, so the message and the Ok button still
    // follow the text.
    if (FRendered && ChosenCodes(codes, error) && codes.any())
        RenderOutline(SizeEdit->value(), codes, *FDonor);
    Update();
}

void TImportDialog::Update()
{
    // Each merge starts from the document's font, not from the last result. Otherwise glyphs
    // merged at offset 1 would remain after their codes were removed from the list.
    const TAafFont &base = FDocument.FontData();
    *FResult = base;
    // Cleared so that a list that does not parse leaves no counts from the previous merge.
    FReport = {};
    TCodeSet codes;
    QString error;
    const bool valid = ChosenCodes(codes, error);
    if (valid)
        FReport = MergeGlyphs(*FResult, *FDonor, codes, OffsetEdit->value());
    // A valid list is not enough: if the donor supplies none of its glyphs, there is nothing to
    // insert.
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(valid && !FReport.Copied.empty());

    std::vector<int> shown, widths;
    int rows = 1;
    for (int code = 0; code < 256 && int(shown.size()) < ShownGlyphs; ++code)
        if (codes[std::size_t(code)]) {
            shown.push_back(code);
            // The wider of the two versions sets the slot, so each glyph has the same place in
            // both strips and the lines wrap alike. A glyph 7 wide before and 9 after gets (9 + 2)
            // * 2 = 22 pixels in both.
            widths.push_back(std::max(VisibleWidth(base, code), VisibleWidth(*FResult, code)));
            rows = std::max({rows, VisibleHeight(base, code), VisibleHeight(*FResult, code)});
        }
    FBefore = GlyphStrip(base, shown, widths, rows);
    FAfter = GlyphStrip(*FResult, shown, widths, rows);
    BeforeLabel->setPixmap(QPixmap::fromImage(FBefore));
    AfterLabel->setPixmap(QPixmap::fromImage(FAfter));
    // Without this the labels would keep the size of the previous pictures and cut off longer
    // strips.
    for (QLabel *label : {BeforeLabel, AfterLabel})
        label->adjustSize();
    BeforeScroll->updateGeometry();
    AfterScroll->updateGeometry();

    QStringList info;
    if (!valid) {
        info << error;
    } else {
        info << tr("Будет взято символов: %1.").arg(FReport.Copied.size());
        if (!FReport.EmptyInDonor.empty()) {
            // Gathered into a set so that CodeListText can print them in the notation of the codes
            // field.
            TCodeSet empty;
            for (uint8_t code : FReport.EmptyInDonor)
                empty.set(code);
            info << tr("Пусты в шрифте, не берутся: %1.").arg(CodeListText(empty, FEncoding));
        }
        if (!FReport.Clipped.empty())
            info << tr("Теряют пикселы за нижней линией или выше 32 строк: %1.")
                        .arg(FReport.Clipped.size());
        // Mentioned only when the merge raises the height, as this affects the whole font and not
        // just the codes chosen.
        if (FResult->MaxHeight > base.MaxHeight)
            info << tr("Максимальная высота вырастет с %1 до %2.")
                        .arg(base.MaxHeight)
                        .arg(FResult->MaxHeight);
    }
    InfoLabel->setText(info.join(QLatin1Char(' ')));
}
