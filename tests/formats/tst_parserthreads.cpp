#include "formats/ParserThreads.h"
#include "formats/PropertyList.h"
#include "support/BundleFixture.h"

#include <QProcess>
#include <QTest>

#include <future>
#include <memory>

// The threads that parse property lists: a slow parse holds up neither its
// caller past the time limit, nor another parse, nor the end of the program.
namespace {

constexpr int patience = 30000; // ms; only a bound for a hung test, never a measurement

std::chrono::steady_clock::time_point in(std::chrono::milliseconds interval)
{
    return std::chrono::steady_clock::now() + interval;
}

} // namespace

class TestParserThreads : public QObject
{
    Q_OBJECT

private slots:
    // The caller stops waiting at its deadline; a parse that comes
    // meanwhile gets a thread of its own and ends at once; the stuck one
    // still ends once it can.
    void aStuckParseHoldsUpNoOther()
    {
        std::promise<void> open;
        const std::shared_future<void> gate = open.get_future().share();
        auto stuckEnded = std::make_shared<std::atomic<bool>>(false);
        QVERIFY(!ParserThreads::run(
            [gate, stuckEnded] {
                gate.wait();
                *stuckEnded = true;
            },
            in(std::chrono::milliseconds(50))));
        QVERIFY(!*stuckEnded);

        auto ran = std::make_shared<std::atomic<bool>>(false);
        QVERIFY(ParserThreads::run([ran] { *ran = true; }, in(std::chrono::milliseconds(patience))));
        QVERIFY(*ran);
        QVERIFY(!*stuckEnded);

        open.set_value();
        QTRY_VERIFY_WITH_TIMEOUT(*stuckEnded, patience);
    }

    // A parse given no time gives no value, however sound the list.
    void aParseOutOfTimeGivesNothing()
    {
        const QByteArray info =
            BundleFixture::propertyList(BundleFixture::quorvaneInfo(), BundleFixture::Format::Binary);
        QVERIFY(PropertyList::parseDictionary(info));
        QVERIFY(!PropertyList::parseDictionary(info, std::chrono::milliseconds(0)));
    }

    // The program ends while a parse is stuck: nothing waits for it.
    void theProgramEndsWithAParseInProgress()
    {
        QProcess probe;
        probe.start(QStringLiteral(QUORVANE_PARSE_AT_EXIT));
        QVERIFY2(probe.waitForFinished(patience), "the program waited for the parse");
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(probe.readAllStandardOutput(), QByteArray("parse in progress\n"));
    }
};

QTEST_GUILESS_MAIN(TestParserThreads)
#include "tst_parserthreads.moc"
