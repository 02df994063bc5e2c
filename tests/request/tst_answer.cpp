/*
 * Data-driven Qt tests pin down two functions: Answer::decode, which must accept only strict JSON
 * objects holding a whole-number status and a string error, and judgeReply, which turns an
 * optional body, an optional URL response and an optional transport error into an optional
 * SendResult. Each _data slot fills a table of named rows, and QtTest then runs the slot of the
 * same name without the suffix once per row, which fetches each column by name and type. The
 * judge, failureCause and supportLine slots give judgeReply the same three inputs and each checks
 * different fields of its result.
 */
#include "request/Answer.h"

#include <QTest>

// Strict decoding of the service's answer, and the judging of a reply in
// its fixed order.
namespace {

using OptionalBody = std::optional<QByteArray>;

// Builds a response for one fixed URL that carries the given HTTP status, so rows differ only in
// the status; elsewhere the second field is std::nullopt to model a response that has no HTTP
// status at all.
UrlResponse http(int status)
{
    return UrlResponse{QUrl("https://h.example/p"), status};
}

// The body that decode must accept with status 200 and an empty error. Paired with a 2xx response
// it reaches acceptance; paired with other inputs it shows that a good body alone decides nothing.
const QByteArray accepted = R"({"status": 200, "error": ""})";

} // namespace

// QTest columns and QFETCH need every column type that is not built in to be a registered
// metatype; these four cover the optional and enum columns of the judging tables.
Q_DECLARE_METATYPE(OptionalBody)
Q_DECLARE_METATYPE(std::optional<UrlResponse>)
Q_DECLARE_METATYPE(std::optional<TransportError>)
Q_DECLARE_METATYPE(FailureCause)

class TestAnswer : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a body, whether decode must succeed, and the expected status and error.
    // Failing rows fill status and error with 0 and an empty text, because decode() reads them
    // only when an answer comes back.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QString>("error");

        QTest::newRow("accepted") << accepted << true << qint64(200) << "";
        QTest::newRow("refused") << QByteArray(R"({"status":403,"error":"Refused"})") << true << qint64(403)
                                 << "Refused";
        // A negative status still decodes, so decode puts no range on the status beyond fitting in
        // a qint64.
        QTest::newRow("negative") << QByteArray(R"({"status":-1,"error":""})") << true << qint64(-1) << "";
        // Keys other than status and error may come in any order and hold any JSON type without
        // affecting the result.
        QTest::newRow("extra keys ignored")
            << QByteArray(R"({"error":"","x":[1],"status":200,"y":null})") << true << qint64(200) << "";
        // The two 64-bit bounds must decode exactly. The smallest is written as numeric_limits min
        // because a literal for it would be a minus applied to a value that does not fit in a
        // qint64.
        QTest::newRow("largest 64-bit") << QByteArray(R"({"status":9223372036854775807,"error":"e"})") << true
                                        << qint64(9223372036854775807) << "e";
        QTest::newRow("smallest 64-bit") << QByteArray(R"({"status":-9223372036854775808,"error":"e"})") << true
                                         << std::numeric_limits<qint64>::min() << "e";
        // A zero fraction is accepted, so decode checks whether the value is whole, not whether
        // the text has a decimal point.
        QTest::newRow("whole number with a zero fraction")
            << QByteArray(R"({"status":200.0,"error":""})") << true << qint64(200) << "";
        QTest::newRow("unicode error text") << QByteArray(R"({"status":1,"error":"d\u00e9j\u00e0 \ud83d\ude00"})")
                                            << true << qint64(1) << QString::fromUtf8("d\u00e9j\u00e0 \U0001F600");

        // A fraction is refused, not truncated to 200.
        QTest::newRow("fraction") << QByteArray(R"({"status":200.5,"error":""})") << false << qint64(0) << "";
        // One past the largest qint64 is refused, not wrapped or clamped.
        QTest::newRow("beyond 64 bits") << QByteArray(R"({"status":9223372036854775808,"error":""})") << false
                                        << qint64(0) << "";
        // 1e300 fits in a double but not in a qint64, so it is refused.
        QTest::newRow("far beyond 64 bits") << QByteArray(R"({"status":1e300,"error":""})") << false << qint64(0) << "";
        // The types are strict: a quoted number, null or a boolean is never converted to a status.
        QTest::newRow("status as a string") << QByteArray(R"({"status":"200","error":""})") << false << qint64(0) << "";
        QTest::newRow("status null") << QByteArray(R"({"status":null,"error":""})") << false << qint64(0) << "";
        QTest::newRow("status true") << QByteArray(R"({"status":true,"error":""})") << false << qint64(0) << "";
        // Both keys are required. A null error is refused rather than read as an empty text, and a
        // numeric error is refused as well.
        QTest::newRow("status missing") << QByteArray(R"({"error":""})") << false << qint64(0) << "";
        QTest::newRow("error missing") << QByteArray(R"({"status":200})") << false << qint64(0) << "";
        QTest::newRow("error null") << QByteArray(R"({"status":200,"error":null})") << false << qint64(0) << "";
        QTest::newRow("error a number") << QByteArray(R"({"status":200,"error":0})") << false << qint64(0) << "";
        // Keys are matched case-sensitively.
        QTest::newRow("keys in other case") << QByteArray(R"({"Status":200,"Error":""})") << false << qint64(0) << "";
        // Only a top-level object is accepted; an array that wraps a valid object, or a bare
        // scalar, is refused.
        QTest::newRow("array") << QByteArray(R"([{"status":200,"error":""}])") << false << qint64(0) << "";
        QTest::newRow("top-level string") << QByteArray(R"("ok")") << false << qint64(0) << "";
        QTest::newRow("top-level number") << QByteArray("200") << false << qint64(0) << "";
        QTest::newRow("top-level null") << QByteArray("null") << false << qint64(0) << "";
        // An empty body and a non-JSON page are refused, as is anything after the closing brace.
        QTest::newRow("empty body") << QByteArray() << false << qint64(0) << "";
        QTest::newRow("HTML page") << QByteArray("<html><body>Hello</body></html>") << false << qint64(0) << "";
        QTest::newRow("trailing garbage") << QByteArray(R"({"status":200,"error":""} x)") << false << qint64(0) << "";
        // An invalid UTF-8 byte inside a text makes the whole body fail.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"status\":200,\"error\":\"\xff\"}") << false << qint64(0) << "";

        // Numbers: whole values are computed from the written digits, never
        // through a double.
        QTest::newRow("exponent") << QByteArray(R"({"status":2e2,"error":""})") << true << qint64(200) << "";
        // The exponent may use a capital E and an explicit plus sign, as JSON allows.
        QTest::newRow("capital exponent with a sign")
            << QByteArray(R"({"status":2E+2,"error":""})") << true << qint64(200) << "";
        // 1.5e1: the exponent moves the point one place to the right, giving 15 with no fractional
        // digit left, so it decodes.
        QTest::newRow("fraction cancelled by the exponent")
            << QByteArray(R"({"status":1.5e1,"error":""})") << true << qint64(15) << "";
        // 20000e-2: moving the point two places to the left drops two trailing zeros and leaves
        // exactly 200.
        QTest::newRow("negative exponent, whole")
            << QByteArray(R"({"status":20000e-2,"error":""})") << true << qint64(200) << "";
        // 15e-1 is 1.5, which leaves a fractional digit, so it is refused.
        QTest::newRow("negative exponent, fraction")
            << QByteArray(R"({"status":15e-1,"error":""})") << false << qint64(0) << "";
        // With an all-zero mantissa the value stays 0 for any exponent, so an exponent too large
        // for 64 bits must not cause a refusal here.
        QTest::newRow("zero with a huge exponent")
            << QByteArray(R"({"status":0e999999999999999999999,"error":""})") << true << qint64(0) << "";
        // However many zeros follow the point, the value is 0 and decodes.
        QTest::newRow("zero with half a million zeros after the point")
            << "{\"status\":0." + QByteArray(500000, '0') + ",\"error\":\"\"}" << true << qint64(0) << "";
        // The digit 1 sits at place 500001 after the point, so the value is 10^-500001. The
        // exponent 500002 multiplies it by 10^500002, which gives exactly 10.
        QTest::newRow("half a million zeros before a digit")
            << "{\"status\":0." + QByteArray(500000, '0') + "1e500002,\"error\":\"\"}" << true << qint64(10) << "";
        // Minus zero decodes as the ordinary 0.
        QTest::newRow("minus zero") << QByteArray(R"({"status":-0,"error":""})") << true << qint64(0) << "";
        // Trailing fractional zeros at the largest value must not push it out of range.
        QTest::newRow("largest 64-bit with a fraction of zeros")
            << QByteArray(R"({"status":9223372036854775807.000,"error":""})") << true << qint64(9223372036854775807)
            << "";
        // 9.223372036854775807e18 equals the largest qint64 exactly. A double would round it up to
        // 2^63 and overflow, which is why this row needs the digit-based computation.
        QTest::newRow("largest 64-bit in exponent form")
            << QByteArray(R"({"status":9.223372036854775807e18,"error":""})") << true << qint64(9223372036854775807)
            << "";
        // Here the exponent form lands one past the largest value, so it is refused.
        QTest::newRow("one past the largest, in exponent form")
            << QByteArray(R"({"status":9.223372036854775808e18,"error":""})") << false << qint64(0) << "";
        // A negative value may reach 2^63, one further than a positive one, so the smallest qint64
        // still decodes in exponent form.
        QTest::newRow("smallest 64-bit in exponent form")
            << QByteArray(R"({"status":-9.223372036854775808e18,"error":""})") << true
            << std::numeric_limits<qint64>::min() << "";
        // One below the smallest qint64 is refused.
        QTest::newRow("one below the smallest 64-bit")
            << QByteArray(R"({"status":-9223372036854775809,"error":""})") << false << qint64(0) << "";
        // A nonzero digit with a huge exponent overflows and is refused. With a tiny exponent the
        // value is left as a fraction and is also refused.
        QTest::newRow("huge exponent") << QByteArray(R"({"status":1e999999999999999999999,"error":""})") << false
                                       << qint64(0) << "";
        QTest::newRow("tiny exponent") << QByteArray(R"({"status":1e-999999999999999999999,"error":""})") << false
                                       << qint64(0) << "";
        // The number grammar is JSON's. These rows each break it: a digit is missing around the
        // point or in the exponent, there is a leading zero, a plus sign, a hex prefix, or a NaN
        // or Infinity word.
        QTest::newRow("no digit after the point")
            << QByteArray(R"({"status":5.,"error":""})") << false << qint64(0) << "";
        QTest::newRow("no digit before the point")
            << QByteArray(R"({"status":.5,"error":""})") << false << qint64(0) << "";
        QTest::newRow("no digit in the exponent")
            << QByteArray(R"({"status":2e,"error":""})") << false << qint64(0) << "";
        QTest::newRow("leading zero") << QByteArray(R"({"status":0200,"error":""})") << false << qint64(0) << "";
        QTest::newRow("plus sign") << QByteArray(R"({"status":+200,"error":""})") << false << qint64(0) << "";
        QTest::newRow("hexadecimal") << QByteArray(R"({"status":0x10,"error":""})") << false << qint64(0) << "";
        QTest::newRow("not a number") << QByteArray(R"({"status":NaN,"error":""})") << false << qint64(0) << "";
        QTest::newRow("infinity") << QByteArray(R"({"status":-Infinity,"error":""})") << false << qint64(0) << "";
        // A number far out of range in an ignored key does not block decoding; only the status is
        // range-checked.
        QTest::newRow("huge number in another key")
            << QByteArray(R"({"x":-1.5e999999999,"status":200,"error":""})") << true << qint64(200) << "";

        // Texts.
        QTest::newRow("every short escape")
            << QByteArray("{\"status\":1,\"error\":\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t\"}") << true << qint64(1)
            << "\" \\ / \b \f \n \r \t";
        // Raw control characters must be escaped inside a text, so a literal tab or line break is
        // refused.
        QTest::newRow("raw tab in a text")
            << QByteArray("{\"status\":1,\"error\":\"a\tb\"}") << false << qint64(0) << "";
        QTest::newRow("raw line break in a text")
            << QByteArray("{\"status\":1,\"error\":\"a\nb\"}") << false << qint64(0) << "";
        // The explicit length of 26 keeps the embedded NUL and the bytes after it. Without it the
        // array would end at the NUL.
        QTest::newRow("raw NUL in a text")
            << QByteArray("{\"status\":1,\"error\":\"a\0b\"}", 26) << false << qint64(0) << "";
        // DEL (0x7f) lies above the control range JSON forbids, so it may stand raw and is kept in
        // the error.
        QTest::newRow("raw DEL is allowed")
            << QByteArray("{\"status\":1,\"error\":\"a\x7f\"}") << true << qint64(1) << "a\x7f";
        QTest::newRow("escape \\x") << QByteArray(R"({"status":1,"error":"\x41"})") << false << qint64(0) << "";
        QTest::newRow("escape \\u with too few digits")
            << QByteArray(R"({"status":1,"error":"\u41"})") << false << qint64(0) << "";
        QTest::newRow("escape \\U") << QByteArray(R"({"status":1,"error":"\U0041"})") << false << qint64(0) << "";
        // An escaped NUL is kept inside the QString, so the error text is not cut short at it.
        QTest::newRow("escaped NUL") << QByteArray(R"({"status":1,"error":"a\u0000b"})") << true << qint64(1)
                                     << QString("a" + QString(QChar(0)) + "b");
        // Surrogates must come as a high unit followed by a low one. A lone unit or a reversed
        // pair is refused.
        QTest::newRow("lone high surrogate")
            << QByteArray(R"({"status":200,"error":"\ud800"})") << false << qint64(0) << "";
        QTest::newRow("lone low surrogate")
            << QByteArray(R"({"status":200,"error":"\udc00x"})") << false << qint64(0) << "";
        QTest::newRow("surrogates in the wrong order")
            << QByteArray(R"({"status":200,"error":"\ude00\ud83d"})") << false << qint64(0) << "";
        // The surrogate check applies to keys that are ignored, not only to the error text.
        QTest::newRow("lone surrogate in an ignored key")
            << QByteArray(R"({"\ud800":1,"status":200,"error":""})") << false << qint64(0) << "";
        // An overlong encoding and the UTF-8 form of a surrogate are both invalid UTF-8. Invalid
        // UTF-8 is refused even inside an ignored value.
        QTest::newRow("overlong UTF-8") << QByteArray("{\"status\":1,\"error\":\"\xc0\xaf\"}") << false << qint64(0)
                                        << "";
        QTest::newRow("UTF-8 of a surrogate")
            << QByteArray("{\"status\":1,\"error\":\"\xed\xa0\x80\"}") << false << qint64(0) << "";
        QTest::newRow("invalid UTF-8 in an ignored value")
            << QByteArray("{\"x\":[\"\xfe\"],\"status\":200,\"error\":\"\"}") << false << qint64(0) << "";
        // Single quotes are not JSON strings.
        QTest::newRow("single quotes") << QByteArray(R"({'status':200,'error':''})") << false << qint64(0) << "";

        // Structure.
        QTest::newRow("all four kinds of white space")
            << QByteArray(" \t\r\n{ \"status\" :\n200 ,\t\"error\":\"\" }\r\n") << true << qint64(200) << "";
        // Only space, tab, CR and LF count as white space. A form feed or a byte order mark around
        // the object makes the body fail.
        QTest::newRow("form feed is no white space")
            << QByteArray("{\"status\":200,\"error\":\"\"}\f") << false << qint64(0) << "";
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{\"status\":200,\"error\":\"\"}") << false
                                         << qint64(0) << "";
        // A trailing comma is refused, in the object itself or in an ignored array.
        QTest::newRow("trailing comma") << QByteArray(R"({"status":200,"error":"",})") << false << qint64(0) << "";
        QTest::newRow("comma in an ignored array")
            << QByteArray(R"({"x":[1,],"status":200,"error":""})") << false << qint64(0) << "";
        // Comments, a missing colon, an unquoted key and a misspelt literal are all refused, even
        // where the affected value would be ignored.
        QTest::newRow("comment") << QByteArray("{\"status\":200,/* c */\"error\":\"\"}") << false << qint64(0) << "";
        QTest::newRow("missing colon") << QByteArray(R"({"status" 200,"error":""})") << false << qint64(0) << "";
        QTest::newRow("unquoted key") << QByteArray(R"({status:200,"error":""})") << false << qint64(0) << "";
        QTest::newRow("misspelt literal")
            << QByteArray(R"({"x":nul,"status":200,"error":""})") << false << qint64(0) << "";
        // A second document after the first, or an object or text left unclosed, is refused.
        QTest::newRow("two documents") << QByteArray(R"({"status":200,"error":""}{})") << false << qint64(0) << "";
        QTest::newRow("unclosed object") << QByteArray(R"({"status":200,"error":"")") << false << qint64(0) << "";
        QTest::newRow("unclosed text") << QByteArray("{\"status\":200,\"error\":\"") << false << qint64(0) << "";
        // Bracket matching is checked inside ignored values as well.
        QTest::newRow("mismatched brackets in an ignored value")
            << QByteArray(R"({"x":[{]},"status":200,"error":""})") << false << qint64(0) << "";
        // Deeply mixed ignored values of every JSON kind are skipped without affecting the status
        // or the error.
        QTest::newRow("nested ignored values")
            << QByteArray(R"({"x":{"a":[1,{"b":[true,false,null,"s",-1.5e3]}],"c":{}},"status":200,"error":"","y":[]})")
            << true << qint64(200) << "";
        // When a key repeats, the later value counts: status 200 and the empty error win over 1
        // and "a".
        QTest::newRow("the later of two equal keys counts")
            << QByteArray(R"({"status":1,"error":"a","status":200,"error":""})") << true << qint64(200) << "";
        // The outer object counts as one level. Adding maximumDepth - 1 arrays therefore reaches
        // the limit exactly and still decodes. If maximumDepth were 3, {"x":[[]]...} would pass
        // and {"x":[[[]]]...} would not.
        QTest::newRow("nesting at the depth limit")
            << QByteArray(R"({"x":)" + QByteArray("[").repeated(Answer::maximumDepth - 1)
                          + QByteArray("]").repeated(Answer::maximumDepth - 1) + R"(,"status":200,"error":""})")
            << true << qint64(200) << "";
        // One more array than the row above is past the limit, so the body is refused even though
        // it is otherwise valid.
        QTest::newRow("nesting past the depth limit")
            << QByteArray(R"({"x":)" + QByteArray("[").repeated(Answer::maximumDepth)
                          + QByteArray("]").repeated(Answer::maximumDepth) + R"(,"status":200,"error":""})")
            << false << qint64(0) << "";
        // Half a million opening brackets with no closers must simply yield no answer.
        QTest::newRow("deep unclosed nesting")
            << QByteArray("{\"x\":" + QByteArray("[").repeated(500000)) << false << qint64(0) << "";

        // Size.
        const QByteArray padded = R"({"status":200,"error":""})";
        // Trailing spaces are legal white space, so size alone decides these two rows. The first
        // body is exactly maximumSize bytes and decodes.
        QTest::newRow("at the size cap") << padded + QByteArray(Answer::maximumSize - padded.size(), ' ') << true
                                         << qint64(200) << "";
        // A single byte more is refused, even though the JSON is still valid.
        QTest::newRow("one byte over the size cap")
            << padded + QByteArray(Answer::maximumSize - padded.size() + 1, ' ') << false << qint64(0) << "";
    }

    // Runs once per decode row and compares status and error only when an answer is returned.
    void decode()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QFETCH(qint64, status);
        QFETCH(QString, error);

        const std::optional<Answer> answer = Answer::decode(json);
        QCOMPARE(answer.has_value(), decodes);
        if (answer) {
            QCOMPARE(answer->status, status);
            QCOMPARE(answer->error, error);
        }
    }

    // Rows go through the six checks in their order, and the first that applies decides. outcome
    // says whether judgeReply returns a result at all; only cancellation leaves it empty. accepted
    // and detail are compared only when a result exists.
    void judge_data()
    {
        QTest::addColumn<OptionalBody>("body");
        QTest::addColumn<std::optional<UrlResponse>>("response");
        QTest::addColumn<std::optional<TransportError>>("error");
        QTest::addColumn<bool>("outcome");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("detail");

        const auto none = std::optional<UrlResponse>();
        const auto noError = std::optional<TransportError>();
        // Each transport error is built from its code alone; the support rows add the loader's
        // text as a second field.
        const auto cancelled = std::optional<TransportError>(TransportError{TransportError::cancelled});
        const auto timedOut = std::optional<TransportError>(TransportError{TransportError::timedOut});
        const auto lost = std::optional<TransportError>(TransportError{TransportError::networkConnectionLost});
        // Named flags for the accepted column keep the rows readable.
        const bool fail = false;
        const bool accept = true;

        // Row 1: cancelled, whatever else came.
        QTest::newRow("cancelled") << OptionalBody() << none << cancelled << false << fail << "";
        // Cancellation outranks everything else, even a 200 response with an accepted body, so no
        // result comes back.
        QTest::newRow("cancelled with an accepted answer")
            << OptionalBody(accepted) << std::optional(http(200)) << cancelled << false << fail << "";
        // Row 2: no response or a status outside 200-299.
        QTest::newRow("no response") << OptionalBody() << none << noError << true << fail << "HTTP Error";
        // A timeout without a response reaches the same detail; the kind of transport error
        // affects only the cause and the support line.
        QTest::newRow("timed out") << OptionalBody() << none << timedOut << true << fail << "HTTP Error";
        // A response that carries no HTTP status is judged like a status outside 200-299.
        QTest::newRow("not an HTTP response")
            << OptionalBody(accepted) << std::optional(UrlResponse{QUrl("https://h.example/p"), std::nullopt})
            << noError << true << fail << "HTTP Error";
        // The accepted range is 200 to 299 inclusive, so 199 and 300 fall just outside it.
        QTest::newRow("199") << OptionalBody(accepted) << std::optional(http(199)) << noError << true << fail
                             << "HTTP Error";
        QTest::newRow("300") << OptionalBody(accepted) << std::optional(http(300)) << noError << true << fail
                             << "HTTP Error";
        QTest::newRow("302") << OptionalBody(accepted) << std::optional(http(302)) << noError << true << fail
                             << "HTTP Error";
        // The status is checked before the body, so an accepted body cannot rescue a 404.
        QTest::newRow("404 with an accepted body")
            << OptionalBody(accepted) << std::optional(http(404)) << noError << true << fail << "HTTP Error";
        QTest::newRow("500") << OptionalBody(accepted) << std::optional(http(500)) << noError << true << fail
                             << "HTTP Error";
        // Row 3: no body.
        QTest::newRow("200 without body")
            << OptionalBody() << std::optional(http(200)) << noError << true << fail << "No returned result";
        // A connection lost after 2xx headers, with no body, gets the no-result detail, because
        // the status check has already passed.
        QTest::newRow("connection lost after the headers")
            << OptionalBody() << std::optional(http(200)) << lost << true << fail << "No returned result";
        // Row 4: decoding fails.
        QTest::newRow("empty body") << OptionalBody(QByteArray()) << std::optional(http(200)) << noError << true << fail
                                    << "Undecryptable result";
        QTest::newRow("HTML") << OptionalBody("<html></html>") << std::optional(http(200)) << noError << true << fail
                              << "Undecryptable result";
        // Every kind of decode failure gives the same detail, whether the JSON is broken or its
        // types are wrong.
        QTest::newRow("string status") << OptionalBody(R"({"status":"200","error":""})") << std::optional(http(200))
                                       << noError << true << fail << "Undecryptable result";
        // The body is refused by decode itself, even though its status is 200.
        QTest::newRow("status 200 with a lone surrogate")
            << OptionalBody(R"({"status":200,"error":"\ud800"})") << std::optional(http(200)) << noError << true << fail
            << "Undecryptable result";
        QTest::newRow("status 200 with a raw control character")
            << OptionalBody("{\"status\":200,\"error\":\"\x01\"}") << std::optional(http(200)) << noError << true
            << fail << "Undecryptable result";
        // Row 5: accepted.
        QTest::newRow("200, status 200") << OptionalBody(accepted) << std::optional(http(200)) << noError << true
                                         << accept << "";
        // 201 and 299 show that any 2xx response with status 200 in the body is accepted.
        QTest::newRow("201, status 200") << OptionalBody(accepted) << std::optional(http(201)) << noError << true
                                         << accept << "";
        QTest::newRow("299, status 200") << OptionalBody(accepted) << std::optional(http(299)) << noError << true
                                         << accept << "";
        // An error text beside status 200 is ignored, and the detail stays empty.
        QTest::newRow("status 200 with an error text") << OptionalBody(R"({"status":200,"error":"ignored"})")
                                                       << std::optional(http(200)) << noError << true << accept << "";
        // A transport error other than cancellation does not stop acceptance once a complete 2xx
        // reply with status 200 has arrived.
        QTest::newRow("another transport error decides nothing")
            << OptionalBody(accepted) << std::optional(http(200)) << lost << true << accept << "";
        // Row 6: refused by the service.
        QTest::newRow("status 403") << OptionalBody(R"({"status":403,"error":"Refused"})") << std::optional(http(200))
                                    << noError << true << fail << "Error 403: Refused";
        // The detail reads "Error <status>: <error>". An empty error leaves the trailing ": ", as
        // in "Error -1: ".
        QTest::newRow("status -1, empty error") << OptionalBody(R"({"status":-1,"error":""})")
                                                << std::optional(http(200)) << noError << true << fail << "Error -1: ";
        QTest::newRow("status 500, empty error")
            << OptionalBody(R"({"status":500,"error":""})") << std::optional(http(200)) << noError << true << fail
            << "Error 500: ";
        // The error text is inserted as it stands: "%1" is not filled in again and "<b>" is not
        // escaped.
        QTest::newRow("status 0") << OptionalBody(R"({"status":0,"error":"%1 <b>"})") << std::optional(http(200))
                                  << noError << true << fail << "Error 0: %1 <b>";
    }

    // The cause tells the customer what went wrong; the detail line stays
    // the technical text above.
    void failureCause_data()
    {
        // The same three inputs as the judge table, now checking which FailureCause results and
        // what service message is passed on.
        QTest::addColumn<OptionalBody>("body");
        QTest::addColumn<std::optional<UrlResponse>>("response");
        QTest::addColumn<std::optional<TransportError>>("error");
        QTest::addColumn<FailureCause>("cause");
        QTest::addColumn<QString>("serviceMessage");

        const auto none = std::optional<UrlResponse>();
        const auto noError = std::optional<TransportError>();
        // Wraps a bare transport code in the optional form that the column needs.
        const auto transport = [](TransportError::Code code) { return std::optional(TransportError{code}); };
        // Both a connection that cannot be made and an unknown transport failure map to
        // unreachable.
        QTest::newRow("host not found or refused")
            << OptionalBody() << none << transport(TransportError::cannotConnectToHost) << FailureCause::unreachable
            << "";
        QTest::newRow("unknown transport failure")
            << OptionalBody() << none << transport(TransportError::unknown) << FailureCause::unreachable << "";
        // A failed secure connection maps to insecure.
        QTest::newRow("certificate refused")
            << OptionalBody() << none << transport(TransportError::secureConnectionFailed) << FailureCause::insecure
            << "";
        QTest::newRow("no answer in time")
            << OptionalBody() << none << transport(TransportError::timedOut) << FailureCause::timedOut << "";
        // A lost connection gives connectionLost whether or not response headers arrived first.
        QTest::newRow("connection lost before the answer")
            << OptionalBody() << none << transport(TransportError::networkConnectionLost)
            << FailureCause::connectionLost << "";
        QTest::newRow("connection lost after the headers")
            << OptionalBody() << std::optional(http(200)) << transport(TransportError::networkConnectionLost)
            << FailureCause::connectionLost << "";
        // A refused redirect counts as a service error, the same cause as a 500 status.
        QTest::newRow("redirect away from the service")
            << OptionalBody() << none << transport(TransportError::redirectRefused) << FailureCause::serviceError << "";
        // A response that cannot be parsed at transport level maps to unreadable, like a body that
        // does not decode.
        QTest::newRow("answer that does not decompress")
            << OptionalBody() << none << transport(TransportError::cannotParseResponse) << FailureCause::unreadable
            << "";
        // A 5xx status is a service error whatever the body holds.
        QTest::newRow("500") << OptionalBody("down") << std::optional(http(500)) << noError
                             << FailureCause::serviceError << "";
        // A response without an HTTP status is unreadable here, although its detail in the judge
        // table is "HTTP Error".
        QTest::newRow("not an HTTP response")
            << OptionalBody(accepted) << std::optional(UrlResponse{QUrl("https://h.example/p"), std::nullopt})
            << noError << FailureCause::unreadable << "";
        // A 2xx reply with no body or an undecodable one is unreadable.
        QTest::newRow("no body") << OptionalBody() << std::optional(http(200)) << noError << FailureCause::unreadable
                                 << "";
        QTest::newRow("HTML") << OptionalBody("<html></html>") << std::optional(http(200)) << noError
                              << FailureCause::unreadable << "";
        // Only a refusal carries the service's error text as serviceMessage; every other row
        // expects it to be empty.
        QTest::newRow("refused with a message")
            << OptionalBody(R"({"status":403,"error":"Receipt used"})") << std::optional(http(200)) << noError
            << FailureCause::refused << "Receipt used";
        QTest::newRow("accepted") << OptionalBody(accepted) << std::optional(http(200)) << noError << FailureCause::none
                                  << "";
    }

    // No row here is cancelled, so every row must get a result before its cause and message are
    // compared.
    void failureCause()
    {
        QFETCH(OptionalBody, body);
        QFETCH(std::optional<UrlResponse>, response);
        QFETCH(std::optional<TransportError>, error);
        QFETCH(FailureCause, cause);
        QFETCH(QString, serviceMessage);

        const std::optional<SendResult> judgement = judgeReply(body, response, error);
        QVERIFY(judgement);
        QCOMPARE(judgement->cause, cause);
        QCOMPARE(judgement->serviceMessage, serviceMessage);
    }

    // Beside the fixed detail, a line for support says what happened in
    // stable, untranslated words: the HTTP status or the transport error.
    void supportLine_data()
    {
        // Each row gives the three inputs and the exact support text expected; an accepted reply
        // expects an empty text.
        QTest::addColumn<OptionalBody>("body");
        QTest::addColumn<std::optional<UrlResponse>>("response");
        QTest::addColumn<std::optional<TransportError>>("error");
        QTest::addColumn<QString>("supportLine");

        const auto none = std::optional<UrlResponse>();
        const auto noError = std::optional<TransportError>();
        // The loader's text defaults to empty and is converted from Latin-1, so rows can leave it
        // out.
        const auto transport = [](TransportError::Code code, const char *what = "") {
            return std::optional(TransportError{code, QString::fromLatin1(what)});
        };
        // With neither a response nor a transport error the line reads "no response".
        QTest::newRow("no response, no error") << OptionalBody() << none << noError << "no response";
        // When the transport error carries non-empty text, that text is used verbatim.
        QTest::newRow("the loader's words")
            << OptionalBody() << none << transport(TransportError::timedOut, "timeout after 60 s")
            << "timeout after 60 s";
        // When the text is empty, a fixed word for the code is used instead: "timeout" for
        // timedOut.
        QTest::newRow("the code's words when the loader has none")
            << OptionalBody() << none << transport(TransportError::timedOut) << "timeout";
        QTest::newRow("certificate") << OptionalBody() << none
                                     << transport(TransportError::secureConnectionFailed,
                                                  "TLS: certificate not trusted")
                                     << "TLS: certificate not trusted";
        // A response without an HTTP status has its own wording.
        QTest::newRow("not an HTTP response")
            << OptionalBody(accepted) << std::optional(UrlResponse{QUrl("https://h.example/p"), std::nullopt})
            << noError << "not an HTTP response";
        // A status outside 2xx reads "HTTP <status>", and the body is ignored.
        QTest::newRow("503") << OptionalBody("busy") << std::optional(http(503)) << noError << "HTTP 503";
        QTest::newRow("404") << OptionalBody(accepted) << std::optional(http(404)) << noError << "HTTP 404";
        // After a 2xx status, the support line names what came next: no body, a lost connection,
        // or a body that did not decode.
        QTest::newRow("no body") << OptionalBody() << std::optional(http(200)) << noError << "HTTP 200, no body";
        QTest::newRow("connection lost after the headers")
            << OptionalBody() << std::optional(http(200)) << transport(TransportError::networkConnectionLost)
            << "HTTP 200, connection lost";
        // An undecodable body is reported by size: "<html></html>" is 13 bytes.
        QTest::newRow("HTML") << OptionalBody("<html></html>") << std::optional(http(200)) << noError
                              << "HTTP 200, unreadable answer of 13 bytes";
        // A refusal reports both the HTTP status and the service's own status.
        QTest::newRow("refused") << OptionalBody(R"({"status":403,"error":"Receipt used"})") << std::optional(http(200))
                                 << noError << "HTTP 200, service status 403";
        QTest::newRow("accepted") << OptionalBody(accepted) << std::optional(http(200)) << noError << "";
    }

    // Runs once per supportLine row and compares only that field; no row is cancelled, so each
    // must get a result.
    void supportLine()
    {
        QFETCH(OptionalBody, body);
        QFETCH(std::optional<UrlResponse>, response);
        QFETCH(std::optional<TransportError>, error);
        QFETCH(QString, supportLine);

        const std::optional<SendResult> judgement = judgeReply(body, response, error);
        QVERIFY(judgement);
        QCOMPARE(judgement->supportLine, supportLine);
    }

    // Runs once per judge row. It first checks whether a result exists, then checks accepted and
    // detail only when one does.
    void judge()
    {
        QFETCH(OptionalBody, body);
        QFETCH(std::optional<UrlResponse>, response);
        QFETCH(std::optional<TransportError>, error);
        QFETCH(bool, outcome);
        QFETCH(bool, accepted);
        QFETCH(QString, detail);

        const std::optional<SendResult> judgement = judgeReply(body, response, error);
        QCOMPARE(judgement.has_value(), outcome);
        if (!judgement)
            return;
        QCOMPARE(judgement->accepted, accepted);
        QCOMPARE(judgement->detail, detail);
        // Only the sender, once it wrote Migrated, says so.
        QVERIFY(!judgement->remembered);
    }
};

// Generates a main that runs every slot without creating an application object. The .moc include
// supplies the meta-object code for the class declared in this file.
QTEST_APPLESS_MAIN(TestAnswer)
#include "tst_answer.moc"
