// Bundles built to be slow to read, against the window's event loop.
//
//   panel_bench [KILOBYTES...]
//
// For each size (by default 200): the time to read an Info.plist of that
// size that holds one array of shared Booleans (median of 5); then, on the
// real window, the open panel shown on a folder that holds three bundles
// with such a list beside the product: the longest stall of the event loop
// from the moment the panel turns to the folder until it has listed it and
// three more seconds have passed, taken by a 1 ms timer that measures its
// own lateness, less the time the GUI thread waited for a processor
// meanwhile (a busy machine's share, from /proc/thread-self/schedstat) and
// as the clock saw it (medians of 5 runs, interleaved with the same for a
// folder of ordinary bundles: what the panel and the machine cost anyway); and,
// with the panel just turned to a fresh such folder, the time from the
// choice of the product to the request page.
//
// Prints one line per figure; exits with 1 when the median stall reaches
// 50 ms.

#include "app/MainWindow.h"
#include "app/MigratorApplication.h"
#include "formats/PropertyList.h"
#include "selection/ApplicationPanel.h"
#include "support/BundleFixture.h"
#include "support/TestEnvironment.h"

#include "Median.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int parseRuns = 5;
constexpr int panelRuns = 5;
constexpr double stallLimitMs = 50.0;
constexpr int hostileBundles = 3;
constexpr int settleMs = 3000;

double parseMs(const QByteArray &contents)
{
    QElapsedTimer clock;
    clock.start();
    const auto info = PropertyList::parseDictionary(contents);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    return info ? elapsed : -1;
}

// A folder with the product and three bundles whose Info.plist is the list.
QString hostileFolder(const QString &parent, const QByteArray &list)
{
    static int made = 0;
    const QString folder = QDir(parent).filePath(QStringLiteral("Applications %1").arg(++made));
    BundleFixture::makeApp(folder, "Quorvane.app", BundleFixture::quorvaneInfo());
    for (int i = 1; i <= hostileBundles; ++i) {
        const QString bundle = BundleFixture::makeApp(folder, QStringLiteral("Slow %1.app").arg(i), {});
        BundleFixture::writeFile(bundle + "/Contents/Info.plist", list);
    }
    return folder;
}

// A freshly launched window with its open panel showing; both end with it.
struct WindowWithPanel
{
    WindowWithPanel()
    {
        app.launch();
        app.delegate().chooseLocation(nullptr);
        QApplication::processEvents();
        panel = app.window().findChild<ApplicationPanel *>();
        model = panel ? panel->findChild<QFileSystemModel *>() : nullptr;
    }

    bool lists(const QString &folder) const { return model->rowCount(model->index(folder)) == hostileBundles + 1; }

    TestEnvironment test;
    MigratorApplication app{test.environment()};
    ApplicationPanel *panel = nullptr;
    QFileSystemModel *model = nullptr;
};

struct PanelRun
{
    double longestStallMs = 0;
    double longestOwnStallMs = 0; // less the time the thread waited for a processor
    double listedAfterMs = -1;
};

// How long this thread has waited for a processor while ready to run, in
// ms: a busy machine's share of a stall, not the program's.
double runQueueWaitMs()
{
    QFile schedstat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!schedstat.open(QIODevice::ReadOnly))
        return 0;
    return schedstat.readAll().split(' ').value(1).toDouble() / 1e6;
}

// Turns the panel to the folder with a 1 ms timer beating on the event
// loop, until the folder is listed and settleMs more have passed.
PanelRun listFolder(const QString &folder)
{
    WindowWithPanel window;
    if (!window.model)
        return {};
    QApplication::processEvents();

    PanelRun run;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer beat;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    double waited = runQueueWaitMs();
    QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
        const double waitedNow = runQueueWaitMs();
        if (clock.isValid()) {
            const double late = double(beat.nsecsElapsed()) / 1e6 - 1.0;
            run.longestStallMs = std::max(run.longestStallMs, late);
            run.longestOwnStallMs = std::max(run.longestOwnStallMs, late - (waitedNow - waited));
        }
        waited = waitedNow;
        beat.restart();
        if (clock.isValid() && run.listedAfterMs < 0 && window.lists(folder)) {
            run.listedAfterMs = double(clock.nsecsElapsed()) / 1e6;
            QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
        }
    });
    // Turning to the folder runs inside the event loop: its own time counts.
    QTimer::singleShot(50, &loop, [&] {
        clock.start();
        window.panel->setDirectory(folder);
    });
    QTimer::singleShot(600'000, &loop, &QEventLoop::quit); // a listing that never ends
    beat.start();
    heartbeat.start();
    loop.exec();
    window.panel->reject();
    return run;
}

// The product chosen while the panel reads the other bundles' icons.
double chooseWhileListing(const QString &folder)
{
    WindowWithPanel window;
    if (!window.model)
        return -1;
    window.panel->setDirectory(folder);
    QElapsedTimer listing;
    listing.start();
    while (!window.lists(folder) && listing.elapsed() < 600'000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    window.panel->reject();
    QApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    const QUrl product = QUrl::fromLocalFile(QDir(folder).filePath("Quorvane.app"));
    window.app.delegate().didDropFiles({product}, product);
    while (window.app.window().currentPage() != MainWindow::Page::request && clock.elapsed() < 600'000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream out(stdout);
    out << Qt::fixed << qSetRealNumberPrecision(1);

    QList<qsizetype> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toLongLong());
    if (sizes.isEmpty())
        sizes.append(200);

    QTemporaryDir scratch;
    const QByteArray plainList =
        BundleFixture::propertyList(BundleFixture::quorvaneInfo(), BundleFixture::Format::Binary);
    bool withinLimit = true;
    for (const qsizetype kilobytes : sizes) {
        const auto list = BundleFixture::hostileBinaryList("org.example.slow", kilobytes * 1024);
        QList<double> times;
        for (int run = 0; run < parseRuns; ++run)
            times.append(parseMs(list.contents));
        out << "Info.plist of " << list.contents.size() << " bytes, one array of " << list.items
            << " shared Booleans: read in " << median(times) << " ms (median of " << parseRuns << ")\n";

        // The same listing of ordinary bundles, side by side: what the
        // panel and a busy machine cost anyway.
        QList<double> ordinaryStalls;
        QList<double> ordinaryOwnStalls;
        QList<double> stalls;
        QList<double> ownStalls;
        double listedAfter = 0;
        for (int run = 0; run < panelRuns; ++run) {
            const PanelRun ordinary = listFolder(hostileFolder(scratch.path(), plainList));
            ordinaryStalls.append(ordinary.longestStallMs);
            ordinaryOwnStalls.append(ordinary.longestOwnStallMs);
            const PanelRun hostile = listFolder(hostileFolder(scratch.path(), list.contents));
            stalls.append(hostile.longestStallMs);
            ownStalls.append(hostile.longestOwnStallMs);
            listedAfter = std::max(listedAfter, hostile.listedAfterMs);
            withinLimit = withinLimit && hostile.listedAfterMs >= 0;
        }
        const auto most = [](const QList<double> &values) { return *std::max_element(values.cbegin(), values.cend()); };
        out << "Open panel on the product and " << hostileBundles << " such bundles: listed within " << listedAfter
            << " ms; longest event-loop stall " << median(ownStalls) << " ms less waits for a processor (median of "
            << panelRuns << ", at most " << most(ownStalls) << " ms; limit " << stallLimitMs << " ms), "
            << median(stalls) << " ms as the clock saw it; with ordinary bundles " << median(ordinaryOwnStalls)
            << " ms and " << median(ordinaryStalls) << " ms\n";
        withinLimit = withinLimit && median(ownStalls) < stallLimitMs;

        out << "The product chosen while their icons are read: request page after "
            << chooseWhileListing(hostileFolder(scratch.path(), list.contents)) << " ms\n";
        out.flush();
    }
    return withinLimit ? 0 : 1;
}
