#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Whether a bundle on disk is the product whose customers this program
// serves: it opens as a bundle, and its "CFBundleIdentifier" is a text equal
// to productBundleIdentifier, character for character (letter case counts,
// nothing trimmed, no prefix match).
//
// The language code picks the bundle's localized information texts, as
// Bundle::open does. Touches nothing but the files below the URL, so it may
// run on any thread.
inline constexpr char productBundleIdentifier[] = "com.tarnvik.Quorvane";

class Bundle;

bool isProductBundle(const QUrl &bundle, const std::optional<QString> &languageCode);

// The same test on a bundle already opened.
bool isProductBundle(const Bundle &bundle);
