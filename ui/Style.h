// The widget style of the program's windows: Fusion, with the classic sunken 3-D edge around every
// edit field.
//
// The edge is two rings of one pixel each inside the field's rectangle: the outer one shadow on
// the top and left and highlight on the bottom and right, the inner one dark shadow on the top and
// left and light on the bottom and right, each ring's top-right and bottom-left corner pixels in
// its bottom-and-right colour. The colours are the system colours of the field's palette, and the
// field's text stands inside the rings. On a scaled screen the rings follow the rule of
// ui/DevicePixels.h: every ring equally thick, edges on device pixels, the whole edge inside the
// field's device pixels.
#pragma once

#include <QIcon>
#include <QProxyStyle>
#include <map>

namespace ui {

class TStyle final : public QProxyStyle {
public:
    // Over Fusion.
    TStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    // One icon for each standard pixmap, made once. Fusion makes a new icon on every call, and
    // Qt's pixmap cache keeps the pixmaps of every icon drawn by the icon's own key: each message
    // box left its icon's pixmaps, about 2 KB, behind in the cache.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable std::map<StandardPixmap, QIcon> standardIcons_;
};

}  // namespace ui
