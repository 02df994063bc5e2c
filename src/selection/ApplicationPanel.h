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
    // Everything the panel says, from the string table.
    struct Texts
    {
        QString title;  // names the task
        QString prompt; // the confirm button
        QString filter; // "Applications (*.app)"
    };

    // The icon provider shows bundles as applications; it must outlive the
    // panel, whose file-information thread may still be asking it while the
    // panel is destroyed.
    ApplicationPanel(const Texts &texts, const QString &startFolder, QAbstractFileIconProvider *iconProvider,
                     QWidget *parent = nullptr);

    // The applications folder when it exists, otherwise the home folder.
    static QString startingFolder(const QString &applicationsFolder, const QString &homeFolder);

    // Where the next panel opens: the folder of the chosen item once the
    // panel was confirmed, otherwise the folder it was showing.
    QString folderToRemember() const;

    // The confirmed item; none until the panel is confirmed.
    std::optional<QUrl> URL() const { return m_chosen; }

    void accept() override;
    void done(int result) override;

private:
    void choose(const QString &path);
    void chooseIfPackage(const QString &folder);
    void relabelConfirmButton();
    bool packageSelected() const;
    bool plainFolderSelected() const;

    const QString m_prompt;
    std::optional<QUrl> m_chosen;
};
