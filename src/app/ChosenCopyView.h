#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class StringTable;

// The copy of Quorvane a request is about, as the request form shows it:
// its icon, name and version, and the folder it is in (shortened in the
// middle when room is short), with a button to choose another copy. A copy
// whose store receipt cannot be read is sent with none, which the service
// declines; the view says so beneath, in plain words, before anything is sent.
class ChosenCopyView : public QWidget
{
    Q_OBJECT
public:
    explicit ChosenCopyView(QWidget *parent = nullptr);

    // The texts of the button and of the warning.
    void setStrings(const StringTable &strings);

    // Reads the bundle afresh, its names in the given language: it may have
    // changed since it was chosen.
    void showCopy(const QUrl &bundle, const std::optional<QString> &languageCode);

    QPushButton *changeButton() const { return m_change; }
    // What the view shows, as one line: "Quorvane 4.2.1 (421) — /Applications".
    QString summary() const;
    bool warnsOfMissingReceipt() const;

private:
    const StringTable *m_strings = nullptr;
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_folder;
    QPushButton *m_change;
    QLabel *m_noReceipt;
    QString m_folderPath;
};
