// Identifying the characters of one font against making that font from an
// outline font: the reference faces opened, the candidates drawn and compared.
#include "BenchUtil.h"
#include "font/text/Encoding.h"
#include "FromTtf.h"
#include "font/glyphs/GlyphIdentity.h"
#include "ReferenceFaces.h"

#include <memory>

// Makes a font at size 12 from the outline file given as argument, or from Liberation Sans, and
// then identifies that same font. The first measurement must run before the others, since it fills
// the font that IdentifyFont reads. Both jobs are timed by wall clock and again by processor time,
// and identification is then split into opening the faces and comparing.
int main(int argc, char *argv[])
{
    const QString path =
        argc > 1
            ? QString::fromLocal8Bit(argv[1])
            : QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    const TEncoding encoding(QStringLiteral("cp1251"));
    TFromTtfOptions options;
    options.Size = 12;
    auto font = std::make_unique<TAafFont>();
    const double make = MedianMicros(
        [&] {
            TFromTtfSummary summary;
            MakeFontFromOutline(path, encoding, options, *font, summary);
        },
        30);
    // Kept outside the timed calls so that the last result is still there for the heading printed
    // below.
    TFontIdentity identity;
    const double identify = MedianMicros(
        [&] {
            // Built inside the timed call, so each run pays for opening the faces again.
            TDejaVuFaces faces;
            identity = IdentifyFont(*font, faces);
        },
        30);
    const double makeCpu = MedianCpuMicros(
        [&] {
            TFromTtfSummary summary;
            MakeFontFromOutline(path, encoding, options, *font, summary);
        },
        30);
    const double identifyCpu = MedianCpuMicros(
        [&] {
            TDejaVuFaces faces;
            identity = IdentifyFont(*font, faces);
        },
        30);
    // The part of identify that opens the reference faces, and the part that
    // compares with faces already open.
    const double openCpu = MedianCpuMicros([&] { TDejaVuFaces faces; }, 30);
    // Opened once, outside the timing, and shared by the warm-up and all 30 timed calls.
    TDejaVuFaces open;
    const double compareCpu = MedianCpuMicros([&] { identity = IdentifyFont(*font, open); }, 30);
    std::printf("%s at 12 px, cp1251 (%zu glyphs; found %s), median\n", path.toUtf8().constData(),
                identity.Glyphs.size(), identity.CodePage.toUtf8().constData());
    Report("MakeFontFromOutline (from-ttf)", make, "from-ttf", make);
    Report("IdentifyFont (identify)", identify, "from-ttf", make);
    std::printf("processor time:\n");
    Report("MakeFontFromOutline (from-ttf)", makeCpu, "from-ttf", makeCpu);
    Report("IdentifyFont (identify)", identifyCpu, "from-ttf", makeCpu);
    // The two parts are medians of separate runs, so they need not add up exactly to the identify
    // figure.
    Report("  of it TDejaVuFaces (faces opened)", openCpu, "from-ttf", makeCpu);
    Report("  of it IdentifyFont with faces open", compareCpu, "from-ttf", makeCpu);
    return 0;
}
