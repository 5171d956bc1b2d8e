// The least a Qt Widgets program can do: one empty window of the designer's client size. Its
// start-up time and memory are the floor the designer's start-up is measured against.
//
// Built a second time with ONE_LABEL, it also shows one caption: what any window that shows text
// pays on top (the font database and one face), which the designer cannot avoid either.
//
// Built a third time with FORM_CONTROLS, it shows the designer's 15 captions and 21 fields, with
// the texts of its first design and its title, in the designer's built-in face and Fusion, as
// plain Qt widgets: what the window's controls cost before anything of the designer's own (its
// plot, its recalculation). The designer's start-up is held to it in instructions.
#include <QApplication>
#include <QWidget>
#if defined(ONE_LABEL) || defined(FORM_CONTROLS)
#include <QLabel>
#endif
#ifdef FORM_CONTROLS
#include <qdrawutil.h>
#include <QByteArray>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include "ui/BuiltInFontData.h"
#endif

#ifdef FORM_CONTROLS
namespace {

// The designer's look in Qt's own terms: Fusion, with the classic sunken edge of two rings around
// each field, as Qt's qDrawWinPanel draws it, and the field's text inside the rings.
class SunkenFieldStyle final : public QProxyStyle {
public:
    SunkenFieldStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (element == PE_PanelLineEdit && frame != nullptr && frame->lineWidth > 0) {
            // The inner ring's lit side is the button face, which qDrawWinPanel takes as midlight.
            QPalette shades = frame->palette;
            shades.setColor(QPalette::Midlight, shades.color(QPalette::Button));
            const QBrush base = frame->palette.brush(QPalette::Base);
            qDrawWinPanel(painter, frame->rect, shades, true, &base);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit*>(widget) != nullptr) return 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace
#endif

int main(int argc, char** argv) {
    QApplication application(argc, argv);
#ifdef FORM_CONTROLS
    // The style and the face come before the first widget, as in any program that sets them:
    // a widget made before them would be polished and laid out once more when they change. The
    // face is the designer's own, registered from the same bytes the designer carries, and asked
    // for as the designer asks for it: what plain Qt offers a program that shows its own face.
    QApplication::setStyle(new SunkenFieldStyle);
    QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(ui::BuiltInFontData, qsizetype(ui::BuiltInFontSize)));
    QFont font(QString::fromLatin1(ui::BuiltInFontFamily));
    font.setPixelSize(11);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoAntialias);
    QApplication::setFont(font);  // the one face every control is laid out and drawn in
#endif
    QWidget window;
    window.setFixedSize(644, 399);
#ifdef ONE_LABEL
    QLabel label(QStringLiteral("Gain (dB):"), &window);
    label.move(492, 16);
#endif
#ifdef FORM_CONTROLS
    window.setWindowTitle(QStringLiteral("Biquad Filters (Morvane version)"));
    struct Caption {
        int Left, Top;
        const char* Text;
    };
    constexpr Caption Captions[] = {
        {492, 16, "Gain (dB):"},    {492, 44, "BW:"}, {492, 72, "fc:"},  {492, 100, "Fs:"}, {492, 160, "Q:"},
        {492, 188, "Gain (lin.):"}, {492, 216, "a:"}, {492, 244, "H:"},  {492, 272, "d:"},  {20, 312, "b0:"},
        {20, 340, "b1:"},           {20, 368, "b2:"}, {256, 312, "a0:"}, {256, 340, "a1:"}, {256, 368, "a2:"},
    };
    for (const Caption& c : Captions) (new QLabel(QLatin1String(c.Text), &window))->move(c.Left, c.Top);
    struct Field {
        int Left, Top;
        const char* Text;
    };
    constexpr Field Inputs[] = {{548, 12, "4"}, {548, 40, "200"}, {548, 68, "200"}, {548, 96, "96000"}};
    constexpr Field Outputs[] = {
        {548, 156, "1.000000"},  {548, 184, "1.584893"}, {548, 212, "-0.986995"}, {548, 240, "0.584893"},
        {548, 268, "-0.999914"}, {48, 308, "1.003803"},  {48, 336, "-1.986825"},  {48, 364, "0.983192"},
        {148, 308, "100F94"},    {148, 336, "E035F8"},   {148, 364, "0FBB27"},    {284, 308, "1.000000"},
        {284, 336, "-1.986825"}, {284, 364, "0.986995"}, {384, 308, "100000"},    {384, 336, "E035F8"},
        {384, 364, "0FCABB"},
    };
    for (const Field& f : Inputs) (new QLineEdit(QLatin1String(f.Text), &window))->setGeometry(f.Left, f.Top, 80, 21);
    for (const Field& f : Outputs) {
        auto* edit = new QLineEdit(QLatin1String(f.Text), &window);
        edit->setGeometry(f.Left, f.Top, 80, 21);
        edit->setReadOnly(true);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
    }
#endif
    window.show();
    return QApplication::exec();
}
