#include "request/MultipartBody.h"

#include "files/FilePieces.h"
#include "formats/Base64.h"
#include "formats/Utf8.h"

namespace {

// Read at a time from a file value; a multiple of three, so that the Base64
// texts of the pieces join without padding between them.
constexpr qsizetype filePiece = 3 * 64 * 1024;

// The Base64 text of the file at the end of the body, written as the file
// is read; nothing when it cannot be read whole. False once stopped.
bool appendBase64OfFile(QByteArray &body, const QString &path, const std::stop_token &stop)
{
    const qsizetype valueStart = body.size();
    const FilePieces::Outcome outcome = FilePieces::read(
        path, maximumReceiptSize, filePiece, [&body](QByteArrayView piece) { Base64::append(body, piece); }, stop);
    if (outcome == FilePieces::Outcome::unreadable)
        body.truncate(valueStart);
    return outcome != FilePieces::Outcome::stopped;
}

// An upper bound for the body, so that it is allocated once: UTF-8 takes at
// most three bytes for each UTF-16 unit; a file is counted at the size it
// had when the fields were collected.
qsizetype bodyCapacity(const RequestFields &fields, qsizetype openingSize, qsizetype closingSize)
{
    constexpr qsizetype headerTextAndLineEnds = 41 + 2 + 2;
    qsizetype capacity = closingSize;
    for (const auto &[name, value] : fields) {
        capacity += openingSize + headerTextAndLineEnds + 3 * name.size();
        capacity += value.isFile() ? value.encodedSize() : 3 * value.text().size();
    }
    return capacity;
}

} // namespace

bool containsDelimiter(QStringView value, QStringView boundary)
{
    // One pass over the value, however long: every "--" + boundary found
    // is a delimiter when a line starts there.
    const QString delimiter = QStringLiteral("--").append(boundary);
    for (qsizetype at = value.indexOf(delimiter); at >= 0; at = value.indexOf(delimiter, at + 1)) {
        if (at == 0 || value[at - 1] == u'\r' || value[at - 1] == u'\n')
            return true;
    }
    return false;
}

QByteArray encodeMultipartBody(const RequestFields &fields, const QString &boundary)
{
    return *encodeMultipartBody(fields, boundary, std::stop_token());
}

std::optional<QByteArray> encodeMultipartBody(const RequestFields &fields, const QString &boundary,
                                              std::stop_token stop)
{
    QByteArray body;
    const std::optional<QByteArray> opening = Utf8::encode(QStringLiteral("--%1\r\n").arg(boundary));
    const std::optional<QByteArray> closing = Utf8::encode(QStringLiteral("--%1--\r\n").arg(boundary));
    const QByteArray lineEnd = QByteArrayLiteral("\r\n");
    if (opening) {
        body.reserve(bodyCapacity(fields, opening->size(), closing ? closing->size() : 0));
        for (const auto &[name, value] : fields) {
            if (stop.stop_requested())
                return std::nullopt;
            const std::optional<QByteArray> header =
                Utf8::encode(QStringLiteral("Content-Disposition: form-data; name=\"%1\"\r\n").arg(name));
            // A file's Base64 text never holds a delimiter: no hyphens.
            if (!header || (!value.isFile() && containsDelimiter(value.text(), boundary)))
                continue;
            const qsizetype partStart = body.size();
            body.append(*opening).append(*header).append(lineEnd);
            if (value.isFile()) {
                if (!appendBase64OfFile(body, value.filePath(), stop))
                    return std::nullopt;
            } else if (!Utf8::appendEncoded(body, value.text())) {
                body.truncate(partStart);
                continue;
            }
            body.append(lineEnd);
        }
    }
    if (closing)
        body.append(*closing);
    return body;
}
