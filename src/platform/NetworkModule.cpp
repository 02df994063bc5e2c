// The one entry point of the network module (see UrlLoaderModule).
#include "platform/NetworkUrlLoader.h"
#include "platform/UrlLoaderModule.h"

extern "C" Q_DECL_EXPORT UrlLoader *quorvane_make_url_loader()
{
    return new NetworkUrlLoader;
}
