// The undo history: the time of undoing one stroke through the Undo item
// against one ImagePaint (the drawing every edit costs anyway), and the memory
// that a history of 10,000 strokes on 32 x 32 glyphs holds.
#include "../gui/EditorFixture.h"
#include "BenchUtil.h"

#include <malloc.h>

#include <QApplication>
#include <QUndoStack>

namespace {

// One stroke of `cells` cells on the current glyph, painted through the document.
void Stroke(TEditorDocument &doc, int seed, int cells)
{
    doc.BeginStroke();
    for (int i = 0; i < cells; ++i)
        doc.PaintCell((seed + 3 * i) % 32, (seed * 7 + i) % 32, uint8_t((seed + i) % 9 + 1));
    doc.EndStroke();
}

double HeapMegabytes()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reps = BenchQuick() ? 3 : 500;
    double imagePaint = 0, undo = 0;
    {
        TEditor editor;
        FillLargestGlyphs();
        // Interleaved, so that the load of a shared machine falls on both alike.
        // Each timed undo takes back a stroke of 40 cells painted just before it.
        auto micros = [](auto &&fn) {
            const auto start = std::chrono::steady_clock::now();
            fn();
            const auto end = std::chrono::steady_clock::now();
            return std::chrono::duration<double, std::micro>(end - start).count();
        };
        std::vector<double> paints, undos;
        for (int i = 0; i < reps; ++i) {
            paints.push_back(micros([] { Form1->ImagePaint(); }));
            Stroke(Doc(), i, 40);
            undos.push_back(micros([] { Parts().Undo1->trigger(); }));
        }
        auto median = [](std::vector<double> &v) {
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            return v[v.size() / 2];
        };
        imagePaint = median(paints);
        undo = median(undos);
    }

    // The history alone, without a window: 10,000 strokes over 32 x 32 glyphs.
    const int strokes = 10000;
    const double heapBefore = HeapMegabytes();
    double history = 0;
    int steps = 0;
    {
        auto doc = std::make_unique<TEditorDocument>();
        for (int i = 0; i < strokes; ++i) {
            doc->SetCurChar(uint8_t(i % 256));
            Stroke(*doc, i, 20);
        }
        steps = doc->UndoStack().count();
        // The document's own font (about 266 KB) is no part of the history.
        history = HeapMegabytes() - heapBefore - double(sizeof(TAafFont)) / (1024.0 * 1024.0);
    }

    std::printf("undo history\n");
    Report("ImagePaint", imagePaint, "ImagePaint", imagePaint);
    Report("undo of one 40-cell stroke (Undo item)", undo, "ImagePaint", imagePaint);
    std::printf("%-44s %10.1f MB   %d steps of %d strokes of 20 cells\n",
                "history of 10,000 strokes on 32 x 32 glyphs", history, steps, strokes);
    return 0;
}
