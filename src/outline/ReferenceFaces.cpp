#include "ReferenceFaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <ft2build.h>
#include FT_BITMAP_H
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const struct
{
    const char *File;
    const char *Name;
    TFaceFamily Family;
    bool Bold;
} FaceFiles[] = {
    {"DejaVuSans.ttf", "DejaVu Sans", TFaceFamily::Sans, false},
    {"DejaVuSans-Bold.ttf", "DejaVu Sans Bold", TFaceFamily::Sans, true},
    {"DejaVuSerif.ttf", "DejaVu Serif", TFaceFamily::Serif, false},
    {"DejaVuSerif-Bold.ttf", "DejaVu Serif Bold", TFaceFamily::Serif, true},
    {"DejaVuSansMono.ttf", "DejaVu Sans Mono", TFaceFamily::Mono, false},
    {"DejaVuSansMono-Bold.ttf", "DejaVu Sans Mono Bold", TFaceFamily::Mono, true},
};

// The height of a character's outline above the baseline, in ems; 0 when the face lacks it.
double outlineTop(FT_Face face, char32_t ch)
{
    // Unscaled loading keeps the outline in font units, so no size has to be set first; a top of
    // 1493 units in an em of 2048 gives 0.729.
    if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_NO_SCALE) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return 0;
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    return double(box.yMax) / face->units_per_EM;
}

} // namespace

QStringList ReferenceFontFolders()
{
    // A folder named in the environment is the only one searched.
    if (const QString own = qEnvironmentVariable("AAF_REFERENCE_FONTS"); !own.isEmpty())
        return {own};
    QStringList folders;
    // The constructor looks for the files directly in each folder and does not descend into
    // subfolders.
    folders << QStringLiteral("/usr/share/fonts/truetype/dejavu")
            << QStringLiteral("/usr/share/fonts/dejavu") << QStringLiteral("/usr/share/fonts/TTF")
            << QStringLiteral("/usr/share/fonts/dejavu-sans-fonts")
            << QStringLiteral("/usr/local/share/fonts")
            << QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    return folders;
}

struct TDejaVuFaces::TState
{
    FT_Library Library = nullptr;
    struct TFace
    {
        FT_Face Face = nullptr;
        QString Name;
        QString File;
        TFaceFamily Family = TFaceFamily::Unknown;
        bool Bold = false;
        // This and the x-height below are fallbacks, in ems, kept when the constructor cannot
        // measure a plausible height.
        double Cap = 0.73;
        double X = 0.55;
        // A size object for each size drawn at (identification draws at
        // two, the capital and the x-height one), so that going from one to
        // the other scales nothing again.
        std::vector<std::pair<double, FT_Size>> Sizes;
    };
    std::vector<TFace> Faces;
    // Scratch bitmap reused by each Draw; it must be initialised before FT_Bitmap_Convert first
    // sees it.
    FT_Bitmap Gray;
    TState() { FT_Bitmap_Init(&Gray); }
    ~TState()
    {
        // Faces and the scratch bitmap belong to the library, so they are released before it.
        for (TFace &f : Faces)
            FT_Done_Face(f.Face);
        if (Library) {
            FT_Bitmap_Done(Library, &Gray);
            FT_Done_FreeType(Library);
        }
    }
};

TDejaVuFaces::TDejaVuFaces(const QStringList &folders) : FState(std::make_unique<TState>())
{
    if (FT_Init_FreeType(&FState->Library) != 0) {
        FState->Library = nullptr;
        FError = QStringLiteral("FreeType could not start");
        return;
    }
    QString folder;
    for (const QString &f : folders)
        if (QFileInfo(QDir(f).filePath(QString::fromLatin1(FaceFiles[0].File))).isFile()) {
            folder = f;
            break;
        }
    if (folder.isEmpty()) {
        FError = QStringLiteral("the reference font DejaVu Sans (DejaVuSans.ttf) is in none of "
                                "%1; install fonts-dejavu-core or name its folder in "
                                "AAF_REFERENCE_FONTS")
                     .arg(folders.join(QStringLiteral(", ")));
        return;
    }
    for (const auto &file : FaceFiles) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(file.File));
        if (!QFileInfo(path).isFile())
            continue;
        TState::TFace face;
        // FreeType reads the file as it needs it, not all at once.
        if (FT_New_Face(FState->Library, QFile::encodeName(path).constData(), 0, &face.Face) != 0)
            continue;
        if (!FT_IS_SCALABLE(face.Face) || FT_Select_Charmap(face.Face, FT_ENCODING_UNICODE) != 0) {
            FT_Done_Face(face.Face);
            continue;
        }
        face.Name = QString::fromLatin1(file.Name);
        face.File = path;
        face.Family = file.Family;
        face.Bold = file.Bold;
        if (const double cap = outlineTop(face.Face, U'H'); cap > 0.2)
            face.Cap = cap;
        if (const double x = outlineTop(face.Face, U'x'); x > 0.2)
            face.X = x;
        FState->Faces.push_back(face);
    }
    if (FState->Faces.empty())
        FError = QStringLiteral("FreeType cannot read the reference font %1")
                     .arg(QDir(folder).filePath(QString::fromLatin1(FaceFiles[0].File)));
}

TDejaVuFaces::~TDejaVuFaces() = default;

int TDejaVuFaces::Count() const
{
    // Stays 0 when the constructor returned early, which is what IsValid tests.
    return int(FState->Faces.size());
}

QString TDejaVuFaces::Name(int face) const
{
    // The index is not checked here or in the methods below: it must lie between 0 and Count() -
    // 1.
    return FState->Faces[std::size_t(face)].Name;
}

QString TDejaVuFaces::File(int face) const
{
    return FState->Faces[std::size_t(face)].File;
}

double TDejaVuFaces::CapHeight(int face) const
{
    return FState->Faces[std::size_t(face)].Cap;
}

double TDejaVuFaces::XHeight(int face) const
{
    return FState->Faces[std::size_t(face)].X;
}

TFaceFamily TDejaVuFaces::Family(int face) const
{
    return FState->Faces[std::size_t(face)].Family;
}

bool TDejaVuFaces::Bold(int face) const
{
    return FState->Faces[std::size_t(face)].Bold;
}

// Returns false when the character is missing or FreeType fails, and true with an empty glyph when
// the character has no ink, such as a space.
bool TDejaVuFaces::Draw(int face, char32_t ch, double pixelsPerEm, TReferenceGlyph &glyph)
{
    glyph = TReferenceGlyph();
    TState::TFace &f = FState->Faces[std::size_t(face)];
    // Requests outside the range are drawn at its nearest end, so 300 gives a glyph of 200 pixels
    // per em.
    const double size = std::clamp(pixelsPerEm, 2.0, 200.0);
    const auto made = std::find_if(f.Sizes.begin(), f.Sizes.end(),
                                   [size](const auto &s) { return s.first == size; });
    // Activation is skipped when the size is already the face's current one, the usual case in a
    // run of characters at one size.
    if (made != f.Sizes.end()) {
        if (f.Face->size != made->second && FT_Activate_Size(made->second) != 0)
            return false;
    } else {
        // The face keeps its sizes (FT_Done_Face frees them), 8 at most: past
        // those, the one made first is set to the new size.
        FT_Size added = nullptr;
        if (f.Sizes.size() >= 8) {
            // New entries go to the back, so the front is the oldest made, even if it was used a
            // moment ago.
            added = f.Sizes.front().second;
            f.Sizes.erase(f.Sizes.begin());
        } else if (FT_New_Size(f.Face, &added) != 0) {
            return false;
        }
        f.Sizes.push_back({size, added});
        // FT_Set_Char_Size changes the active size, so activation comes first. At 72 dpi a point
        // is a pixel, and sizes are in 64ths: 12.5 becomes 800.
        if (FT_Activate_Size(added) != 0 ||
            FT_Set_Char_Size(f.Face, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72) != 0) {
            // Without this, a later call would find the entry and draw with an object never set to
            // that size.
            f.Sizes.pop_back();
            return false;
        }
    }
    // Index 0 is the font's missing-glyph shape, which must not pass for the character.
    const FT_UInt index = FT_Get_Char_Index(f.Face, FT_ULong(ch));
    // Light hinting puts the heights on whole pixels, as a game font has them.
    if (index == 0 || FT_Load_Glyph(f.Face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return false;
    const FT_Bitmap &bitmap = f.Face->glyph->bitmap;
    if (bitmap.rows == 0 || bitmap.width == 0 || bitmap.buffer == nullptr)
        return true;
    // Brings every pixel format to one byte per pixel with num_grays levels; fewer than 2 would
    // make the divisor below zero.
    if (FT_Bitmap_Convert(FState->Library, &bitmap, &FState->Gray, 1) != 0 ||
        FState->Gray.num_grays < 2)
        return false;
    const FT_Bitmap &gray = FState->Gray;
    // Scales the top level to 255: with 2 levels a set pixel becomes 1 * 255 / 1 = 255, with 256
    // levels values stay the same.
    const int full = gray.num_grays - 1;
    glyph.Width = int(gray.width);
    glyph.Height = int(gray.rows);
    glyph.Top = f.Face->glyph->bitmap_top;
    glyph.Coverage.resize(std::size_t(glyph.Width) * std::size_t(glyph.Height));
    for (int y = 0; y < glyph.Height; ++y) {
        // Source rows are pitch bytes apart, while Coverage is packed with no gap between rows.
        const unsigned char *line = gray.buffer + std::ptrdiff_t(y) * gray.pitch;
        for (int x = 0; x < glyph.Width; ++x)
            glyph.Coverage[std::size_t(y * glyph.Width + x)] =
                uint8_t(std::min(255, line[x] * 255 / full));
    }
    return true;
}
