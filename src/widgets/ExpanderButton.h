#pragma once

#include <QToolButton>

// A checkable button that shows and hides a part of the window below it:
// its arrow points down while that part is shown, and assistive technology
// hears an expander with its state rather than a check box.
class ExpanderButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ExpanderButton(QWidget *parent = nullptr);

    // What screen readers hear when the part is shown or hidden: they say
    // nothing of their own when an expander changes under the focus.
    void setAnnouncements(const QString &shown, const QString &hidden);

private:
    QString m_shownAnnouncement;
    QString m_hiddenAnnouncement;
};
