#pragma once

#include <QMessageBox>

class StringTable;

// The About box: the program's name and version, what it does, copyright
// and licence, and a link to the maker's site.
class AboutBox : public QMessageBox
{
    Q_OBJECT
public:
    AboutBox(const StringTable &strings, const QString &siteRoot, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
