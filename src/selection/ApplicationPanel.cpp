#include "selection/ApplicationPanel.h"

#include "files/FileFacts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace {

// The panel lists a link by what it points at, and opens it as such; so a
// link to a bundle counts as the bundle here.
bool isPackage(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return !target.isEmpty() && FileFacts::isPackage(QUrl::fromLocalFile(target)).value_or(false);
}

} // namespace

ApplicationPanel::ApplicationPanel(const Texts &texts, const QString &startFolder,
                                   QAbstractFileIconProvider *iconProvider, QWidget *parent)
    : QFileDialog(parent)
    , m_prompt(texts.prompt)
{
    // The platform's dialogs cannot treat a bundle as one item.
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(texts.title);
    setIconProvider(iconProvider);
    // Only applications, and the folders that lead to them.
    setNameFilter(texts.filter);
    setAcceptMode(QFileDialog::AcceptOpen);
    // One existing item, no folders as such, and no folder creation.
    setFileMode(QFileDialog::ExistingFile);
    setOption(QFileDialog::ReadOnly);
    setLabelText(QFileDialog::Accept, texts.prompt);
    setDirectory(startFolder);
    // Room for the columns, and for their longer French headings too.
    resize(760, 480);
    if (auto *details = findChild<QTreeView *>(QStringLiteral("treeView"))) {
        for (int column = 1; column < details->header()->count(); ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }

    // A double-click on a bundle enters it; that counts as choosing it.
    connect(this, &QFileDialog::directoryEntered, this, &ApplicationPanel::chooseIfPackage);
    connect(this, &QFileDialog::fileSelected, this, &ApplicationPanel::choose);

    // The dialog titles its button "Open" whenever a folder is selected,
    // bundles included, and sometimes keeps that title after it entered one.
    // These connections run after its own and restore the prompt unless the
    // button really opens a folder.
    connect(this, &QFileDialog::currentChanged, this, &ApplicationPanel::relabelConfirmButton);
    connect(this, &QFileDialog::directoryEntered, this, &ApplicationPanel::relabelConfirmButton);
    if (auto *fileName = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        connect(fileName, &QLineEdit::textChanged, this, &ApplicationPanel::relabelConfirmButton);
    if (auto *view = findChild<QAbstractItemView *>(QStringLiteral("listView")); view && view->selectionModel())
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ApplicationPanel::relabelConfirmButton);
}

QString ApplicationPanel::startingFolder(const QString &applicationsFolder, const QString &homeFolder)
{
    return QFileInfo(applicationsFolder).isDir() ? applicationsFolder : homeFolder;
}

QString ApplicationPanel::folderToRemember() const
{
    // A bundle entered by a double-click is the panel's folder by then.
    if (m_chosen)
        return QFileInfo(m_chosen->toLocalFile()).absolutePath();
    return directory().absolutePath();
}

void ApplicationPanel::accept()
{
    if (packageSelected()) {
        choose(selectedFiles().first());
        // QFileDialog would enter the folder; a bundle is taken as it is.
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}

void ApplicationPanel::done(int result)
{
    // The list of completions under a typed path may still be open. Closed
    // after the panel, it would keep Qt in its popup mode while the window
    // under the panel gets the keyboard back: Qt then never makes that
    // window active again (no focus, and a screen reader falls silent).
    if (auto *fileName = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); fileName && fileName->completer())
        fileName->completer()->popup()->hide();
    QFileDialog::done(result);
}

void ApplicationPanel::choose(const QString &path)
{
    m_chosen = QUrl::fromLocalFile(path);
}

bool ApplicationPanel::packageSelected() const
{
    const QStringList files = selectedFiles();
    return files.size() == 1 && isPackage(files.first());
}

bool ApplicationPanel::plainFolderSelected() const
{
    // After a folder is entered, the dialog still counts it as selected.
    const QStringList files = selectedFiles();
    return files.size() == 1 && QFileInfo(files.first()).isDir() && !isPackage(files.first())
        && QFileInfo(files.first()) != QFileInfo(directory().absolutePath());
}

void ApplicationPanel::relabelConfirmButton()
{
    const auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QPushButton *confirm = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (confirm && !plainFolderSelected())
        confirm->setText(m_prompt);
}

void ApplicationPanel::chooseIfPackage(const QString &folder)
{
    if (!isVisible() || !isPackage(folder))
        return;
    choose(folder);
    QDialog::accept();
}
