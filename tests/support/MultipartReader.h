#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// A multipart/form-data body as an independent parser reads it: Python's
// standard e-mail package, run as a separate process.
struct MultipartReading
{
    struct Part
    {
        QString disposition;
        QString name;
        QStringList headerNames;
        QByteArray value;
    };

    bool multipart = false;
    QStringList defects;
    std::optional<QString> preamble;
    std::optional<QString> epilogue;
    QList<Part> parts;

    // The parts as name and value, in body order.
    QList<std::pair<QString, QByteArray>> fields() const;
};

namespace MultipartReader {

// Nothing when python3 cannot be run; error() then says why.
std::optional<MultipartReading> read(const QByteArray &contentType, const QByteArray &body, QString *error = nullptr);

} // namespace MultipartReader
