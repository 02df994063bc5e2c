// The one entry point of the network module (see UrlLoaderModule).
#include "network/NetworkUrlLoader.h"
#include "network/UrlLoaderModule.h"

#ifdef QUORVANE_DEVELOPER_CA
#include <QSslCertificate>
#include <QSslConfiguration>

namespace {

// A developer's build against a stand-in of the service (configured with
// QUORVANE_DEVELOPER_CA) trusts the stand-in's certificate authority besides
// the system's. The shipped program is built without it.
void trustDeveloperAuthorities()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates()
                                    + QSslCertificate::fromPath(QStringLiteral(QUORVANE_DEVELOPER_CA)));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

} // namespace
#endif

extern "C" Q_DECL_EXPORT UrlLoader *quorvane_make_url_loader()
{
#ifdef QUORVANE_DEVELOPER_CA
    trustDeveloperAuthorities();
#endif
    return new NetworkUrlLoader;
}
