#pragma once

#include <QLocale>
#include <QStringList>

// The editor's texts are written in Russian; an English translation is built
// into the program and used when the user prefers English to Russian.

// True when English comes before Russian among the preferred UI languages
// (as QLocale::uiLanguages() lists them, most preferred first). A list with
// neither, or the C/POSIX locale, keeps Russian.
bool PrefersEnglish(const QStringList &uiLanguages);

// Installs the English translation when the preferred languages ask for it;
// false when Russian stays. Qt's own texts (the file, colour and input
// dialogs, the standard buttons) follow in the same language: Qt's Russian
// translation, qtbase_ru from Qt's translations folder, is installed for the
// Russian interface (Qt's texts are English without one). Texts made
// afterwards are translated.
bool InstallTranslation(const QStringList &uiLanguages = QLocale::system().uiLanguages());

// Where Qt's translation of its own texts into `language` ("ru") lies; the
// file may be missing (Debian ships it in qt6-translations-l10n).
QString QtTranslationFile(const QString &language);

// Whether Qt's own texts are translated now (InstallTranslation found Qt's file).
bool QtTranslationInstalled();

// Removes the translations that InstallTranslation installed, if any.
void RemoveTranslation();
