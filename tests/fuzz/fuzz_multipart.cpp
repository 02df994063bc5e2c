// Fuzz target: the multipart encoder, against a body built here by a
// separate, obvious construction. The input is UTF-16 code units split at
// U+0000: the boundary (the program's own when empty), then names and values
// in turn.

#include "FuzzCheck.h"

#include "request/MigrationRequest.h"

#include <QRegularExpression>

#include <cstdint>

namespace {

std::optional<QByteArray> exactUtf8(const QString &text)
{
    if (!text.isValidUtf16())
        return std::nullopt;
    return text.toUtf8();
}

// Whether a line of the value starts with the delimiter; the value's first
// line counts, since the part's header ends with CR LF right before it.
bool holdsDelimiterLine(const QString &value, const QString &boundary)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    for (const QString &line : value.split(lineBreak)) {
        if (line.startsWith(QStringLiteral("--") + boundary))
            return true;
    }
    return false;
}

QByteArray expectedBody(const RequestFields &fields, const QString &boundary)
{
    QByteArray body;
    const std::optional<QByteArray> boundaryBytes = exactUtf8(boundary);
    if (!boundaryBytes)
        return body;
    for (const auto &[name, value] : fields) {
        const std::optional<QByteArray> nameBytes = exactUtf8(name);
        const std::optional<QByteArray> valueBytes = exactUtf8(value.text());
        if (!nameBytes || !valueBytes || holdsDelimiterLine(value.text(), boundary))
            continue;
        body += "--" + *boundaryBytes + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + *nameBytes + "\"\r\n";
        body += "\r\n";
        body += *valueBytes + "\r\n";
    }
    body += "--" + *boundaryBytes + "--\r\n";
    return body;
}

// Lines of the body that start with the delimiter.
qsizetype delimiterLines(const QByteArray &body, const QByteArray &delimiter)
{
    qsizetype count = 0;
    for (const QByteArray &line : body.split('\n')) {
        if (line.startsWith(delimiter))
            ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList pieces{QString()};
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = char16_t(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            pieces.append(QString());
        else
            pieces.last().append(QChar(unit));
    }
    const QString boundary = pieces.first().isEmpty() ? QStringLiteral("-----KVRequestBoundary-----") : pieces.first();
    RequestFields fields;
    for (qsizetype i = 1; i + 1 < pieces.size(); i += 2)
        fields[pieces[i]] = pieces[i + 1];

    const QByteArray body = encodeMultipartBody(fields, boundary);
    require(body == expectedBody(fields, boundary), "the body is the one built by hand");

    // Seen as lines, the body has one delimiter line per part and the
    // closing one, and no more: no value opened a part of its own. Names
    // are the program's own and checked for nothing, so only inputs whose
    // names and boundary hold no line break count here.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    bool plainNames = !boundary.contains(lineBreak) && boundary.isValidUtf16();
    qsizetype parts = 0;
    for (const auto &[name, value] : fields) {
        plainNames = plainNames && !name.contains(lineBreak);
        parts += name.isValidUtf16() && value.text().isValidUtf16() && !holdsDelimiterLine(value.text(), boundary);
    }
    if (plainNames) {
        const QByteArray delimiter = "--" + boundary.toUtf8();
        require(delimiterLines(QByteArray(body).replace('\r', '\n'), delimiter) == parts + 1,
                "one delimiter line per part, and the closing one");
    }
    return 0;
}
