// The widget style of the program's windows: Fusion, with the panel of a line edit kept as pixels.
//
// A window full of edit fields draws the same antialiased rounded panel for each of them on its
// first paint. The style draws a panel once for its size, state, palette and the colour beneath,
// and copies those pixels onto every later field with the same. A copy is made only where it gives
// exactly the pixels drawing would: the field lies on a background of one opaque colour, on an
// image whose pixels the copy addresses one to one; everywhere else the panel is drawn.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QProxyStyle>
#include <QRgb>
#include <QSize>
#include <map>
#include <vector>

namespace ui {

class TStyle final : public QProxyStyle {
public:
    // Over Fusion.
    TStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

    // One icon for each standard pixmap, made once. Fusion makes a new icon on every call, and
    // Qt's pixmap cache keeps the pixmaps of every icon drawn by the icon's own key: each message
    // box left its icon's pixmaps, about 2 KB, behind in the cache.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // How many panels were copied rather than drawn. Only tests read it: a comparison of copied
    // and drawn pixels proves nothing unless it shows that copies were made.
    int CopiedPanels() const { return copiedPanels_; }

private:
    struct KeptPanel {
        QSize Size;
        int State;
        int LineWidth;
        int MidLineWidth;
        int Features;
        int Direction;
        int RenderHints;
        QImage::Format Format;
        QRgb Beneath;
        QPalette Palette;
        QImage Pixels;
    };

    bool CopyPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

    mutable std::map<StandardPixmap, QIcon> standardIcons_;
    mutable std::vector<KeptPanel> kept_;
    mutable int copiedPanels_ = 0;
};

}  // namespace ui
