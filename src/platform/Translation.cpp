#include "Translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

QTranslator *installed = nullptr;

} // namespace

bool PrefersEnglish(const QStringList &uiLanguages)
{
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
    if (!PrefersEnglish(uiLanguages))
        return false;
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
    if (!installed)
        return;
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
}
