/*
 * Reads, passes on and clears a launcher's activation token and startup id. Each value goes
 * through plausibleToken(), which turns anything it does not accept into an empty string.
 * platformData() writes only the non-empty ones back, under the same keys that fromPlatformData()
 * reads. startupTime() parses the digits after the id's last "_TIME".
 */
#include "startup/ActivationToken.h"

#include <algorithm>

namespace {

const QString activationTokenKey = QStringLiteral("activation-token");
const QString startupIdKey = QStringLiteral("desktop-startup-id");

// Launchers make tokens of a few dozen characters; the bound only keeps
// another program's nonsense out of the window system's messages.
constexpr qsizetype longestToken = 1024;

QString plausibleToken(const QString &text)
{
    const bool plausible = !text.isEmpty() && text.size() <= longestToken
        && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    return plausible ? text : QString();
}

QString plausibleToken(const QVariant &value)
{
    // GLib's launchers send text; some send the id as bytes.
    if (value.typeId() == QMetaType::QString)
        return plausibleToken(value.toString());
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        const QString text = QString::fromUtf8(bytes);
        // Bytes that are not valid UTF-8 decode to replacement characters and encode back
        // differently, so the comparison refuses them rather than passing on altered text.
        return text.toUtf8() == bytes ? plausibleToken(text) : QString(); // valid UTF-8 only
    }
    // Any other type, and a missing key (an invalid QVariant), gives an empty string.
    return {};
}

} // namespace

ActivationToken ActivationToken::fromEnvironment(const QProcessEnvironment &environment)
{
    return {plausibleToken(environment.value(QStringLiteral("XDG_ACTIVATION_TOKEN"))),
            plausibleToken(environment.value(QStringLiteral("DESKTOP_STARTUP_ID")))};
}

void ActivationToken::clearEnvironment()
{
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
}

ActivationToken ActivationToken::fromPlatformData(const QVariantMap &platformData)
{
    return {plausibleToken(platformData.value(activationTokenKey)), plausibleToken(platformData.value(startupIdKey))};
}

QVariantMap ActivationToken::platformData() const
{
    QVariantMap data;
    if (!xdgActivationToken.isEmpty())
        data.insert(activationTokenKey, xdgActivationToken);
    if (!desktopStartupId.isEmpty())
        data.insert(startupIdKey, desktopStartupId);
    return data;
}

quint32 ActivationToken::startupTime() const
{
    const qsizetype marker = desktopStartupId.lastIndexOf(QLatin1String("_TIME"));
    if (marker < 0)
        return 0;
    // 5 is the length of "_TIME": for "x_TIME12345" the marker is 1 and the digits are "12345".
    const QString digits = desktopStartupId.mid(marker + 5);
    const bool onlyDigits = !digits.isEmpty()
        && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool fits = false;
    // Only plain digits count. fits is false past 4294967295, the quint32 maximum, so an
    // overflowing time also gives 0.
    const quint32 time = onlyDigits ? digits.toUInt(&fits) : 0;
    return fits ? time : 0;
}
