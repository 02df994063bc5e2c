/*
 * Serves two standard icons from the program's artwork and passes every other icon request on to
 * the proxied desktop style.
 */
#include "platform/ArtworkStyle.h"

#include "platform/Artwork.h"

// Both icons are built once here, so each standardIcon call returns a stored icon without reading
// resources again.
ArtworkStyle::ArtworkStyle()
    : m_clear(Artwork::icon(QStringLiteral("edit-clear")))
    , m_extension(Artwork::icon(QStringLiteral("toolbar-extension")))
{
}

QIcon ArtworkStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    switch (standardIcon) {
    case SP_LineEditClearButton:
        return m_clear;
    case SP_ToolBarHorizontalExtensionButton:
        return m_extension;
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}
