#pragma once

#include <QMessageBox>

class StringTable;

// The About box: the program's name and version, what it does, copyright
// and licence, the free libraries it uses (their notices in the details),
// and a link to the maker's site.
class AboutBox : public QMessageBox
{
    Q_OBJECT
public:
    AboutBox(const StringTable &strings, const QString &siteRoot, QWidget *parent = nullptr);

    // The notices of the libraries the program links: name and version,
    // copyright, licence and where the source is; that they may be replaced;
    // where the licences' texts are. Plain text, to read and to copy.
    static QString thirdPartyNotices(const StringTable &strings);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
