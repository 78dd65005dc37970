/*
 * Chooses between Russian and English and loads the matching translator into the application.
 * InstallTranslation first removes what an earlier call installed, then keeps at most one new
 * translator in the two pointers below. RemoveTranslation takes both out again.
 */
#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

QTranslator *installed = nullptr;
QTranslator *qtInstalled = nullptr;

} // namespace

QString QtTranslationFile(const QString &language)
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        .filePath(QStringLiteral("qtbase_%1.qm").arg(language));
}

bool QtTranslationInstalled()
{
    return qtInstalled != nullptr;
}

bool PrefersEnglish(const QStringList &uiLanguages)
{
    // The first of the two languages found decides: German, English, Russian gives true, and
    // German, Russian, English gives false.
    for (const QString &name : uiLanguages) {
        const QLocale::Language language = QLocale(name).language();
        if (language == QLocale::English)
            return true;
        if (language == QLocale::Russian)
            return false;
    }
    return false;
}

bool InstallTranslation(const QStringList &uiLanguages)
{
    RemoveTranslation();
    if (!PrefersEnglish(uiLanguages)) {
        auto *qt = new QTranslator;
        if (qt->load(QtTranslationFile(QStringLiteral("ru")))) {
            QCoreApplication::installTranslator(qt);
            // Remembered only after a successful load, so QtTranslationInstalled reports what was
            // really found.
            qtInstalled = qt;
        } else {
            delete qt;
        }
        return false;
    }
    auto *translator = new QTranslator;
    if (!translator->load(QStringLiteral(":/i18n/aafedit_en.qm"))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

void RemoveTranslation()
{
    for (QTranslator **translator : {&installed, &qtInstalled}) {
        if (!*translator)
            continue;
        // Taken out of the application before it is deleted, and the pointer is then cleared so
        // that a second call does nothing.
        QCoreApplication::removeTranslator(*translator);
        delete *translator;
        *translator = nullptr;
    }
}
