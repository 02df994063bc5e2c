#include "widgets/Announcer.h"

namespace {

// How long a message stays where a reader's review of the window finds it.
constexpr int shownMilliseconds = 5000;

} // namespace

Announcer &Announcer::of(QWidget &window)
{
    QWidget &top = *window.window();
    if (auto *existing = top.findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new Announcer(top);
}

Announcer::Announcer(QWidget &window)
    : QWidget(&window)
{
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
    m_withdraw.setSingleShot(true);
    m_withdraw.setInterval(shownMilliseconds);
    connect(&m_withdraw, &QTimer::timeout, this, &QWidget::hide);
}

void Announcer::announce(const QString &message)
{
    // Hidden first: a reader speaks the notification as it appears, also
    // when the same message comes again.
    hide();
    setAccessibleName(message);
    show();
    m_withdraw.start();
}
