#pragma once

#include "network/UrlLoader.h"

#include <QString>

#include <memory>

// The network module: the URL loader and Qt Network behind it, in a private
// shared module that the program loads when it first sends, so that neither
// costs time or memory at start.
namespace UrlLoaderModule {

// The module's file name, the same in the build folder and once installed.
QString fileName();

// Where the program in the folder finds its module: next to the program
// (the build folder), else in its private library folder once installed;
// empty when neither has it.
QString standardLocation(const QString &programFolder);

// Loads the module at the path and makes a loader; none when the module
// does not load or lacks the entry point.
std::unique_ptr<UrlLoader> makeLoader(const QString &modulePath);

// The entry point the module exports: a new loader, owned by the caller.
inline constexpr char entryPoint[] = "quorvane_make_url_loader";
using MakeLoader = UrlLoader *(*)();

} // namespace UrlLoaderModule
