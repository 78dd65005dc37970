#include "document/ForeignGlyphs.h"

#include <QCryptographicHash>

#include "font/text/Coverage.h"
#include "ReferenceFaces.h"
#include "document/EditorDocument.h"

TForeignGlyphs::TForeignGlyphs(const TEditorDocument &document) : FDocument(document) {}

TForeignGlyphs::~TForeignGlyphs() = default;

const TFontIdentity &TForeignGlyphs::Identity() const
{
    if (!FFaces)
        FFaces = std::make_unique<TDejaVuFaces>();
    const TAafFont &font = FDocument.FontData();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&font), sizeof font));
    hash.addData(FDocument.CodePage().toUtf8());
    const QByteArray key = hash.result();
    if (key != FIdentified) {
        FIdentity =
            FFaces->IsValid() ? IdentifyFont(font, *FFaces, FDocument.CodePage()) : TFontIdentity{};
        FIdentity.Encoding = FDocument.CodePage();
        FIdentified = key;
    }
    return FIdentity;
}

std::vector<TForeignLetter> TForeignGlyphs::Letters() const
{
    std::vector<char32_t> letters;
    if (FDocument.Language().isEmpty() || !LanguageLetters(FDocument.Language(), letters))
        return {};
    return ForeignLetters(Identity(), letters);
}
