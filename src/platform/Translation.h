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
// false when Russian stays. Texts made afterwards are translated.
bool InstallTranslation(const QStringList &uiLanguages = QLocale::system().uiLanguages());

// Removes the translation that InstallTranslation installed, if any.
void RemoveTranslation();
