// The window style: a line edit's panel copied from one drawn before gives exactly the pixels of
// the panel drawn afresh, in every state and colour, and where the background beneath is not one
// colour the panel is drawn, not copied.
#include "ui/Style.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/Colors.h"
#include "ui/Edit.h"

namespace ui {
namespace {

// A window whose left half is a plain colour and whose right half is striped, so that fields
// there have no one colour beneath them.
class StripedWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int x = width() / 2; x < width(); x += 2) painter.fillRect(x, 0, 1, height(), Qt::darkCyan);
    }
};

struct Field {
    int Left, Top, Width, Height;
    const char* Text;
    std::optional<TColor> Color;
    bool ReadOnly, Enabled;
};

// Fields that share a size and state but not a colour, a colour but not a size, or differ in
// their enabled state, on the plain and on the striped half.
constexpr Field Fields[] = {
    {10, 10, 80, 21, "4", {}, false, true},
    {10, 40, 80, 21, "200", {}, false, true},
    {10, 70, 80, 21, "1.000000", clBtnFace, true, true},
    {10, 100, 80, 21, "E035F8", clBtnFace, true, true},
    {10, 130, 80, 21, "", RGB(255, 255, 0), false, true},
    {10, 160, 60, 25, "-1.986825", clBtnFace, true, true},
    {10, 200, 80, 21, "96000", {}, false, false},
    {210, 10, 80, 21, "4", {}, false, true},
    {210, 40, 80, 21, "0FCABB", clBtnFace, true, true},
};

// The window with the fields above, every field drawn in the given style.
std::unique_ptr<QWidget> WindowOfFields(QStyle* style) {
    auto window = std::make_unique<StripedWindow>();
    window->resize(400, 240);
    for (const Field& f : Fields) {
        auto* edit = new TEdit(window.get());
        edit->setStyle(style);
        edit->setGeometry(f.Left, f.Top, f.Width, f.Height);
        edit->SetText(f.Text);
        if (f.Color) edit->SetColor(*f.Color);
        edit->SetReadOnly(f.ReadOnly);
        edit->setEnabled(f.Enabled);
    }
    return window;
}

QImage Rendered(QWidget& window, QImage::Format format) {
    QImage image(window.size(), format);
    image.fill(Qt::black);
    window.render(&image);
    return image;
}

TEST(Style, CopiedPanelsAreThePanelsDrawn) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(format);
        TStyle kept;
        const std::unique_ptr<QWidget> drawnWindow = WindowOfFields(fusion.get());
        const std::unique_ptr<QWidget> keptWindow = WindowOfFields(&kept);
        const QImage drawn = Rendered(*drawnWindow, format);
        const QImage copied = Rendered(*keptWindow, format);
        // The seven fields on the plain half are copies of five panels; the two on the stripes
        // are drawn.
        EXPECT_EQ(kept.CopiedPanels(), 7);
        EXPECT_EQ(copied, drawn);
        // A second paint copies all seven.
        EXPECT_EQ(Rendered(*keptWindow, format), drawn);
        EXPECT_EQ(kept.CopiedPanels(), 14);
    }
}

}  // namespace
}  // namespace ui
