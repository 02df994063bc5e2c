// The one entry point of the network module (see UrlLoaderModule).
#include "network/NetworkUrlLoader.h"
#include "network/UrlLoaderModule.h"

extern "C" Q_DECL_EXPORT UrlLoader *quorvane_make_url_loader()
{
    return new NetworkUrlLoader;
}
