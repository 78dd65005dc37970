#include "views/ForeignGlyphs.h"

#include <memory>

#include <QByteArray>
#include <QCryptographicHash>

#include "font/text/Coverage.h"
#include "ReferenceFaces.h"
#include "document/EditorDocument.h"

const TFontIdentity &DocumentIdentity(const TEditorDocument &document)
{
    // The faces are opened once; the last identification is kept with the
    // font and code page it was made for.
    static TDejaVuFaces faces;
    static QByteArray identified;
    static TFontIdentity identity;
    const TAafFont &font = document.FontData();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Hashes the raw bytes of the struct, so a change is noticed only in data held inside TAafFont
    // itself, not behind a pointer.
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&font), sizeof font));
    hash.addData(document.CodePage().toUtf8());
    const QByteArray key = hash.result();
    if (key != identified) {
        identity =
            faces.IsValid() ? IdentifyFont(font, faces, document.CodePage()) : TFontIdentity{};
        identity.Encoding = document.CodePage();
        identified = key;
    }
    // Refers to the one shared result, which a call for another font or code page overwrites.
    return identity;
}

std::vector<TForeignLetter> DocumentForeignLetters(const TEditorDocument &document)
{
    std::vector<char32_t> letters;
    if (document.Language().isEmpty() || !LanguageLetters(document.Language(), letters))
        return {};
    return ForeignLetters(DocumentIdentity(document), letters);
}
