#pragma once

#include <QIcon>
#include <QProxyStyle>

// The desktop's own style, except for the standard icons the window shows
// from the start (the e-mail field's clear button, the menu bar's extension
// button): those come from the program's artwork. The style's own would be
// looked up through the icon theme, which loads the SVG icon engine and
// every image-format plugin before the window can appear.
class ArtworkStyle : public QProxyStyle
{
public:
    ArtworkStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    QIcon m_clear;
    QIcon m_extension;
};
