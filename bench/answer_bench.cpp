// A refusal whose error text fills the whole answer the program reads
// (1 MiB), from its arrival to the outcome page painted on the real window:
// the detail line must not hold the window up laying the text out. Once for
// a text of words, once for one long token; medians of 7 runs each.
//
//   answer_bench
//
// Prints one line per text; exits with 1 when a median reaches 100 ms.

#include "app/MigratorApplication.h"
#include "request/Answer.h"
#include "request/MigrationSender.h"
#include "support/TestEnvironment.h"

#include "Median.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int runs = 7;
constexpr double limitMs = 100.0;

// A refusal that just fits the answer cap, its error text made of the piece.
QByteArray refusalFilledWith(const QByteArray &piece)
{
    const QByteArray head = R"({"status":403,"error":")";
    const QByteArray tail = R"("})";
    QByteArray text;
    while (text.size() + piece.size() <= Answer::maximumSize - head.size() - tail.size())
        text += piece;
    return head + text + tail;
}

double millisecondsToShow(const QByteArray &answer)
{
    TestEnvironment test;
    MigratorApplication app(test.environment());
    app.launch();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    // As the loader's thread hands it over: judged there, shown here.
    app.delegate().findChild<MigrationSender *>()->handleAnswer(answer, UrlResponse{QUrl("https://127.0.0.1/"), 200},
                                                                std::nullopt);
    while (app.window().currentPage() != MainWindow::Page::outcome)
        QApplication::processEvents();
    app.window().repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTextStream out(stdout);
    bool withinLimit = true;
    const std::pair<const char *, QByteArray> texts[] = {
        {"words", QByteArrayLiteral("refused ")},
        {"one token", QByteArrayLiteral("x")},
    };
    for (const auto &[name, piece] : texts) {
        const QByteArray answer = refusalFilledWith(piece);
        QList<double> times;
        for (int run = 0; run < runs; ++run)
            times.append(millisecondsToShow(answer));
        const double typical = median(times);
        withinLimit = withinLimit && typical < limitMs;
        out << "Refusal of " << answer.size() << " bytes (" << name << "): on screen after "
            << QString::number(typical, 'f', 1) << " ms, longest "
            << QString::number(*std::max_element(times.cbegin(), times.cend()), 'f', 1) << " ms (median of " << runs
            << ", limit " << limitMs << " ms)\n";
    }
    return withinLimit ? 0 : 1;
}
