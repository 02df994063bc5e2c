#pragma once

#include "network/UrlRequest.h"
#include "request/MultipartBody.h"
#include "request/RequestFields.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stop_token>

// The migration endpoint below the web site root, or nothing when the
// result is not an absolute URL with a host.
std::optional<QUrl> migrationEndpoint(const QString &siteRoot);

// The POST request that carries the fields to the endpoint as a
// multipart/form-data body, never answered from a cache. The body is
// built once, here, and the request shares it from then on.
UrlRequest makeMigrationRequest(const QUrl &endpoint, const RequestFields &fields, const QString &boundary,
                                std::chrono::milliseconds timeout = UrlRequest::defaultTimeoutInterval);

// The same, giving up (with nothing) as soon as a stop is requested.
std::optional<UrlRequest> makeMigrationRequest(const QUrl &endpoint, const RequestFields &fields,
                                               const QString &boundary, std::chrono::milliseconds timeout,
                                               std::stop_token stop);
