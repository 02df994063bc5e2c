/*
 * Checks ContentDecoding::decode against fixtures made by the reference encoders in
 * CompressedFixtures. Two data-driven tests share one pattern: each row gives a Content-Encoding
 * value and encoded bytes, and decode's result is compared with an expected Body. An empty Body
 * means the input is refused. decodesStrictly covers coding names, their order and damaged
 * streams; decodingStopsAtTheLimit feeds small inputs that expand far past the limit and expects
 * the output to be capped.
 */
#include "network/ContentDecoding.h"

#include "CompressedFixtures.h"

#include <QTest>

using namespace CompressedFixtures;

// The decoding of compressed answers on its own: which codings, in which
// order, and what counts as broken. The loader's tests drive the same
// through a real server.
namespace {

using Body = std::optional<QByteArray>;

const QByteArray answer = R"({"status":200,"error":""})";
// 1024 * 1024 = 1048576 bytes, passed to decode as its size limit.
constexpr qsizetype limit = 1024 * 1024;

} // namespace

// QTest columns and QFETCH need Body registered as a metatype.
Q_DECLARE_METATYPE(Body)

class TestContentDecoding : public QObject
{
    Q_OBJECT

private slots:
    void decodesStrictly_data()
    {
        QTest::addColumn<QByteArray>("contentEncoding");
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<Body>("decoded");
        const Body none;
        const QByteArray member = gzip(answer);

        QTest::newRow("no coding") << QByteArray() << answer << true << Body(answer);
        // Together with the "X-GZIP" row, this expects coding names to match regardless of case.
        QTest::newRow("identity") << QByteArray("Identity") << answer << true << Body(answer);
        QTest::newRow("gzip") << QByteArray("gzip") << member << true << Body(answer);
        QTest::newRow("x-gzip, in capitals") << QByteArray("X-GZIP") << member << true << Body(answer);
        QTest::newRow("deflate, zlib's format") << QByteArray("deflate") << zlib(answer) << true << Body(answer);
        QTest::newRow("deflate, bare") << QByteArray("deflate") << deflated(answer, -MAX_WBITS) << true << Body(answer);
        QTest::newRow("br") << QByteArray("br") << brotli(answer) << true << Body(answer);
        // Codings are listed in the order they were applied, so the value "gzip, br" calls for
        // brotli(gzip(answer)), undone br first.
        QTest::newRow("gzip, then br") << QByteArray("gzip, br") << brotli(member) << true << Body(answer);
        // Identity entries and the spaces around commas are expected to be skipped, leaving two
        // gzip layers.
        QTest::newRow("gzip twice, with identity between")
            << QByteArray("gzip,identity , gzip") << gzip(member) << true << Body(answer);
        // Two gzip members placed back to back must decode to one body: the first 10 bytes, then
        // the rest.
        QTest::newRow("gzip in two members")
            << QByteArray("gzip") << gzip(answer.left(10)) + gzip(answer.mid(10)) << true << Body(answer);
        // An empty input under a coding gives an empty body, not a refusal.
        QTest::newRow("no bytes at all") << QByteArray("gzip") << QByteArray() << true << Body(QByteArray());

        QTest::newRow("unknown coding") << QByteArray("compress") << answer << true << none;
        QTest::newRow("known and unknown") << QByteArray("gzip, zstd") << member << true << none;
        QTest::newRow("plain text called gzip") << QByteArray("gzip") << answer << true << none;
        QTest::newRow("gzip called br") << QByteArray("br") << member << true << none;
        QTest::newRow("gzip cut short") << QByteArray("gzip") << member.chopped(4) << true << none;
        // A gzip stream ends with a 4-byte CRC32 and then a 4-byte length, so 8 bytes from the end
        // is the first CRC byte and 1 from the end is the last length byte.
        QTest::newRow("gzip whose checksum fails") << QByteArray("gzip") << withByteChanged(member, 8) << true << none;
        QTest::newRow("gzip whose length fails") << QByteArray("gzip") << withByteChanged(member, 1) << true << none;
        QTest::newRow("gzip, then other bytes") << QByteArray("gzip") << member + "trailer" << true << none;
        // zlib's stream ends with a 4-byte Adler-32, whose last byte is changed here.
        QTest::newRow("zlib whose checksum fails")
            << QByteArray("deflate") << withByteChanged(zlib(answer), 1) << true << none;
        QTest::newRow("zlib cut short") << QByteArray("deflate") << zlib(answer).chopped(2) << true << none;
        QTest::newRow("bare deflate cut short")
            << QByteArray("deflate") << deflated(answer, -MAX_WBITS).chopped(3) << true << none;
        QTest::newRow("br cut short") << QByteArray("br") << brotli(answer).chopped(3) << true << none;
        QTest::newRow("br with a broken end") << QByteArray("br") << withByteChanged(brotli(answer), 1) << true << none;
        QTest::newRow("br, then other bytes") << QByteArray("br") << brotli(answer) + "x" << true << none;
        QTest::newRow("gzip, then br, the inner one broken")
            << QByteArray("gzip, br") << brotli(member.chopped(4)) << true << none;

        // Bytes that stopped at the size limit give a body only when they
        // decode past it.
        const QByteArray large = '{' + QByteArray(3 * limit, ' ');
        // With complete false, a body comes back only when decoding goes past the limit, and it is
        // then the first limit + 1 decoded bytes.
        QTest::newRow("stopped, but decodes past the limit")
            << QByteArray("gzip") << gzip(large).left(limit + 1) << false << Body(large.left(limit + 1));
        // The member decodes to far fewer than limit bytes, so an incomplete transfer gives
        // nothing.
        QTest::newRow("stopped, and short of the limit") << QByteArray("gzip") << member << false << none;
    }

    void decodesStrictly()
    {
        QFETCH(QByteArray, contentEncoding);
        QFETCH(QByteArray, encoded);
        QFETCH(bool, complete);
        QFETCH(Body, decoded);
        // The fixture helpers return an empty array when encoding fails, so this stops such a
        // failure from passing unnoticed.
        QVERIFY(!encoded.isEmpty() || decoded == QByteArray());
        QCOMPARE(ContentDecoding::decode(contentEncoding, encoded, limit, complete), decoded);
    }

    // A few kilobytes that unfold into far more stop at the limit: the
    // body is its first limit + 1 bytes, for each coding and when the
    // bytes come in many small gzip members.
    void decodingStopsAtTheLimit_data()
    {
        QTest::addColumn<QByteArray>("contentEncoding");
        QTest::addColumn<QByteArray>("encoded");
        const QByteArray zeros(8 * limit, '\0');
        QTest::newRow("gzip") << QByteArray("gzip") << gzip(zeros);
        QTest::newRow("deflate") << QByteArray("deflate") << zlib(zeros);
        QTest::newRow("br") << QByteArray("br") << brotli(zeros);
        QTest::newRow("gzip over gzip") << QByteArray("gzip, gzip") << gzip(gzip(zeros));
        // Each member holds 65536 zeros, so 16 members make exactly limit bytes, and limit + 1
        // falls on the first byte of the 17th.
        QTest::newRow("a thousand gzip members")
            << QByteArray("gzip") << gzip(QByteArray(limit / 16, '\0')).repeated(1000);
    }

    void decodingStopsAtTheLimit()
    {
        QFETCH(QByteArray, contentEncoding);
        QFETCH(QByteArray, encoded);
        // Under limit / 10, which is 104857 bytes, so the cap is tested against expansion rather
        // than against input size.
        QVERIFY(encoded.size() < limit / 10);
        // Exactly limit + 1 zeros: one byte past the limit marks that it was exceeded.
        QCOMPARE(ContentDecoding::decode(contentEncoding, encoded, limit), Body(QByteArray(limit + 1, '\0')));
    }
};

QTEST_APPLESS_MAIN(TestContentDecoding)
#include "tst_contentdecoding.moc"
