/*
 * Hands the body to multipart_fields.py as a separate python3 process and turns the JSON it prints
 * into a MultipartReading. read() passes the content type as an argument and the body on standard
 * input, waits for the script to end, then maps the JSON keys onto the struct; fields() later
 * flattens the parts into name and value pairs.
 */
#include "support/MultipartReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A string when the JSON holds one; null, a missing key or any other type gives nothing, so an
// absent preamble stays apart from an empty one.
std::optional<QString> optionalText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

// Each array item as text; a value that is not an array gives an empty list.
QStringList texts(const QJsonValue &value)
{
    QStringList result;
    for (const QJsonValue &item : value.toArray())
        result.append(item.toString());
    return result;
}

} // namespace

QList<std::pair<QString, QByteArray>> MultipartReading::fields() const
{
    QList<std::pair<QString, QByteArray>> result;
    for (const Part &part : parts)
        result.append({part.name, part.value});
    return result;
}

namespace MultipartReader {

std::optional<MultipartReading> read(const QByteArray &contentType, const QByteArray &body, QString *error)
{
    // Writes the reason only when the caller passed a place for it, and returns the empty optional
    // either way.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return fail(QStringLiteral("python3 is not installed"));
    QProcess process;
    process.start(python,
                  {QStringLiteral(QUORVANE_TEST_SUPPORT_DIR "/multipart_fields.py"), QString::fromLatin1(contentType)});
    if (!process.waitForStarted(30000))
        return fail(QStringLiteral("python3 does not start"));
    process.write(body);
    // Closing the write channel gives the script the end of its input right after the body.
    process.closeWriteChannel();
    // Fails on a timeout or a nonzero exit code, with the script's standard error in the message.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return fail(QStringLiteral("python3 failed: ") + QString::fromLocal8Bit(process.readAllStandardError()));

    // Output that is not a JSON object yields an empty object, so every field keeps its default:
    // multipart false, no defects, no parts.
    const QJsonObject result = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    MultipartReading reading;
    reading.multipart = result.value("multipart").toBool();
    reading.defects = texts(result.value("defects"));
    reading.preamble = optionalText(result.value("preamble"));
    reading.epilogue = optionalText(result.value("epilogue"));
    for (const QJsonValue &item : result.value("parts").toArray()) {
        const QJsonObject part = item.toObject();
        // The value arrives as base64, so that part bytes which are not text survive the JSON.
        reading.parts.append({part.value("disposition").toString(), part.value("name").toString(),
                              texts(part.value("headers")),
                              QByteArray::fromBase64(part.value("value").toString().toLatin1())});
    }
    return reading;
}

} // namespace MultipartReader
