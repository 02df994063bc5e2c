#include "selection/ApplicationPanel.h"

#include "platform/FileFacts.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool isPackage(const QString &path)
{
    return FileFacts::isPackage(QUrl::fromLocalFile(path)).value_or(false);
}

} // namespace

ApplicationPanel::ApplicationPanel(const QString &prompt, const QString &startFolder, QWidget *parent)
    : QFileDialog(parent)
    , m_prompt(prompt)
{
    // The platform's dialogs cannot treat a bundle as one item.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    // One existing item, no folders as such, and no folder creation.
    setFileMode(QFileDialog::ExistingFile);
    setOption(QFileDialog::ReadOnly);
    setLabelText(QFileDialog::Accept, prompt);
    setDirectory(startFolder);

    // A double-click on a bundle enters it; that counts as choosing it.
    connect(this, &QFileDialog::directoryEntered, this, &ApplicationPanel::chooseIfPackage);
    connect(this, &QFileDialog::fileSelected, this, &ApplicationPanel::choose);

    // The dialog titles its button "Open" whenever a folder is selected,
    // bundles included; these connections run after its own and put the
    // prompt back for a bundle, which the button chooses.
    connect(this, &QFileDialog::currentChanged, this, &ApplicationPanel::relabelForPackages);
    connect(this, &QFileDialog::directoryEntered, this, &ApplicationPanel::relabelForPackages);
    if (auto *fileName = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        connect(fileName, &QLineEdit::textChanged, this, &ApplicationPanel::relabelForPackages);
    if (auto *view = findChild<QAbstractItemView *>(QStringLiteral("listView")); view && view->selectionModel())
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ApplicationPanel::relabelForPackages);
}

QString ApplicationPanel::startingFolder(const QString &applicationsFolder, const QString &homeFolder)
{
    return QFileInfo(applicationsFolder).isDir() ? applicationsFolder : homeFolder;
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

void ApplicationPanel::choose(const QString &path)
{
    m_chosen = QUrl::fromLocalFile(path);
}

bool ApplicationPanel::packageSelected() const
{
    const QStringList files = selectedFiles();
    return files.size() == 1 && isPackage(files.first());
}

void ApplicationPanel::relabelForPackages()
{
    const auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QPushButton *confirm = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (confirm && packageSelected())
        confirm->setText(m_prompt);
}

void ApplicationPanel::chooseIfPackage(const QString &folder)
{
    if (!isVisible() || !isPackage(folder))
        return;
    choose(folder);
    QDialog::accept();
}
