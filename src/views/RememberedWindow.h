#pragma once

#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QString>
#include <QWidget>

class QComboBox;

// A tool window beside the main window that remembers itself: its settings
// live in one QSettings group, its place and size among them; it draws
// itself again whenever it is shown (changes made while it was hidden are
// not followed) and saves its settings when hidden. Closing it only hides it
// and never ends the program.
class TRememberedWindow : public QWidget
{
    Q_OBJECT
public:
    TRememberedWindow(const QString &group, QWidget *parent);

    // The group of QSettings the window's values live in ("preview", "overview").
    const QString &SettingsGroup() const { return FGroup; }
    // Draws the window again from the document and the settings.
    virtual void Refresh() = 0;

protected:
    // Puts the window where the group's geometry says; the first time (none
    // saved) at `firstPlace`, given the parent's frame, when it has a parent.
    void RestoreGeometry(QSettings &settings, QPoint (*firstPlace)(const QRect &parentFrame));
    // Keeps the geometry in the group, only while the window is shown.
    void SaveGeometry(QSettings &settings) const;
    // Writes the window's values into its group.
    virtual void SaveSettings() const = 0;
    // The lists both windows show: the code pages offered, and "нет" then
    // the languages offered with their own names (each item's data its code).
    QComboBox *NewCodePageBox();
    QComboBox *NewLanguageBox();
    // After the refresh on showing: what else the window does then.
    virtual void Shown() {}

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString FGroup;
};
