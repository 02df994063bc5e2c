/*
 * Runs the screen_reader.py client on this process's id and reads the JSON it prints into a
 * ScreenReaderView. now() waits in a local event loop instead of blocking, so this process keeps
 * answering the client's accessibility questions. The loop ends when the client finishes, when it
 * fails, or when the patience timer fires.
 */
#include "support/ScreenReaderView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

namespace {

constexpr int patience = 60000; // ms; only a bound for a hung client

// Missing keys give an empty role, name and state list.
ScreenReaderView::Object objectFrom(const QJsonObject &json)
{
    QStringList states;
    for (const QJsonValue &state : json.value(QStringLiteral("states")).toArray())
        states.append(state.toString());
    return {json.value(QStringLiteral("role")).toString(), json.value(QStringLiteral("name")).toString(), states};
}

} // namespace

ScreenReaderView ScreenReaderView::now()
{
    QProcess client;
    client.setProgram(QStringLiteral("/usr/bin/python3"));
    client.setArguments({QStringLiteral(QUORVANE_TEST_SUPPORT_DIR "/screen_reader.py"), QStringLiteral("state"),
                         QString::number(QCoreApplication::applicationPid())});
    QEventLoop loop;
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(patience, &loop, &QEventLoop::quit);
    client.start();
    // Returns on the first of the three quits.
    loop.exec();

    ScreenReaderView view;
    // A client still running means the timer ended the loop; it is killed and reaped before the
    // view returns.
    if (client.state() != QProcess::NotRunning) {
        client.kill();
        client.waitForFinished();
        view.error = QStringLiteral("the client got no answer");
        return view;
    }
    // A crash or a nonzero exit puts the client's standard error into the view's error and leaves
    // the windows empty.
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        view.error = QString::fromUtf8(client.readAllStandardError());
        return view;
    }
    const QJsonObject answer = QJsonDocument::fromJson(client.readAllStandardOutput()).object();
    for (const QJsonValue &window : answer.value(QStringLiteral("windows")).toArray())
        view.windows.append(objectFrom(window.toObject()));
    // focused stays empty unless the answer holds an object there; a null gives nothing.
    if (answer.value(QStringLiteral("focused")).isObject())
        view.focused = objectFrom(answer.value(QStringLiteral("focused")).toObject());
    return view;
}
