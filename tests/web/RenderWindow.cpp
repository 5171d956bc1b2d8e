// render-window: designs typed into the real designer window, on Qt's offscreen platform, and what
// the window then shows: the seventeen output texts, the texts of its message boxes in the order
// they open, and the plot's paint box as a PNG. The page's test holds the browser to these.
//
//   render-window OUTDIR < DESIGNS
//
// DESIGNS holds one design a line, the four texts separated by tabs. For line N the plot goes to
// OUTDIR/plot-N.ppm, and as a PNG to look at to OUTDIR/plot-N.png (only when the recalculation
// completed, since a run that faults leaves the plot unpainted), and one line of JSON goes to
// standard output:
//   {"texts":[...],"outputs":{"Edit5":"...",...},"messages":[...],"plot":"plot-N"|null,
//    "palette":{"clWindow":"#RRGGBB","clWindowText":"#RRGGBB","clBtnFace":"#RRGGBB"}}
// The program's own displays show the faults and reports (app/), with a recorder in place of the
// modal box; each design runs through the window's handler as one change of an input would.
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QSignalBlocker>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Designer.h"
#include "ui/Application.h"
#include "ui/Colors.h"
#include "ui/Dispatch.h"
#include "ui/Edit.h"
#include "ui/MessageBox.h"
#include "window/FilterWin.h"

namespace {

std::vector<std::string> shown;

void RecordBox(const ui::MessageBoxRequest& request) { shown.push_back(request.Text); }

void FlushEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

std::string Json(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Hex(ui::TColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(ui::ToQColor(color).rgb() & 0xFFFFFFu));
    return text;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: render-window OUTDIR < DESIGNS\n", stderr);
        return 2;
    }
    const std::string outdir = argv[1];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    filter::InstallFpuEnvironment();
    ui::TApplication application(argc, argv);
    filter::InstallFpuEnvironment();
    const app::InstalledDisplays displays;
    ui::SetMessageBoxFunction(RecordBox);
    window::TForm1 form(nullptr);
    ui::TEdit* const inputs[] = {form.Edit1, form.Edit2, form.Edit3, form.Edit4};
    ui::TEdit* const outputs[] = {form.Edit5,  form.Edit6,  form.Edit7,  form.Edit8,  form.Edit9,  form.Edit10,
                                  form.Edit11, form.Edit12, form.Edit13, form.Edit14, form.Edit15, form.Edit16,
                                  form.Edit17, form.Edit18, form.Edit19, form.Edit20, form.Edit21};

    std::string line;
    for (int n = 1; std::getline(std::cin, line); ++n) {
        const std::vector<std::string> texts = Fields(line);
        if (texts.size() != 4) {
            std::fprintf(stderr, "render-window: line %d does not hold four texts\n", n);
            return 2;
        }
        // The four texts in place at once, then the handler as a change of an input runs it.
        for (int i = 0; i < 4; ++i) {
            const QSignalBlocker quiet(inputs[i]);
            inputs[i]->SetText(texts[static_cast<std::size_t>(i)]);
        }
        FlushEvents();
        shown.clear();
        bool completed = false;
        ui::Dispatch([&] {
            form.RecalcFilter(form.Edit1);
            completed = true;
        });
        FlushEvents();

        std::string plot = "null";
        if (completed) {
            QImage image(form.Bode->size(), QImage::Format_RGB32);
            image.fill(Qt::magenta);
            form.Bode->render(&image);
            FlushEvents();
            const std::string name = "plot-" + std::to_string(n);
            for (const char* format : {"PPM", "PNG"}) {
                const std::string path = outdir + "/" + name + "." + QString(format).toLower().toStdString();
                if (!image.save(QString::fromStdString(path), format)) {
                    std::fprintf(stderr, "render-window: cannot write %s\n", path.c_str());
                    return 1;
                }
            }
            plot = Json(name);
        }

        std::string out = "{\"texts\":[";
        for (std::size_t i = 0; i < 4; ++i) out += (i ? "," : "") + Json(texts[i]);
        out += "],\"outputs\":{";
        for (std::size_t i = 0; i < std::size(outputs); ++i)
            out += (i ? ",\"Edit" : "\"Edit") + std::to_string(i + 5) + "\":" + Json(outputs[i]->Text());
        out += "},\"messages\":[";
        for (std::size_t i = 0; i < shown.size(); ++i) out += (i ? "," : "") + Json(shown[i]);
        out += "],\"plot\":" + plot + ",\"palette\":{\"clWindow\":\"" + Hex(ui::clWindow) + "\",\"clWindowText\":\"" +
               Hex(ui::clWindowText) + "\",\"clBtnFace\":\"" + Hex(ui::clBtnFace) + "\"}}";
        std::cout << out << std::endl;
    }
    ui::SetMessageBoxFunction(nullptr);
    return 0;
}
