#pragma once

#include <QFileDialog>
#include <QUrl>

#include <optional>

// The open panel in which the user points at the installed application.
//
// Qt's own file dialog, set up to choose one existing item: ordinary folders
// open when chosen, but an application bundle, though a folder on disk,
// counts as an item. Choosing it (button, Return on a typed path, or
// double-click) confirms the panel instead of entering the bundle.
class ApplicationPanel : public QFileDialog
{
    Q_OBJECT
public:
    ApplicationPanel(const QString &prompt, const QString &startFolder, QWidget *parent = nullptr);

    // The applications folder when it exists, otherwise the home folder.
    static QString startingFolder(const QString &applicationsFolder, const QString &homeFolder);

    // The confirmed item; none until the panel is confirmed.
    std::optional<QUrl> URL() const { return m_chosen; }

    void accept() override;

private:
    void choose(const QString &path);
    void chooseIfPackage(const QString &folder);
    void relabelConfirmButton();
    bool packageSelected() const;
    bool plainFolderSelected() const;

    const QString m_prompt;
    std::optional<QUrl> m_chosen;
};
