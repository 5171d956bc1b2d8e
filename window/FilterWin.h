// The designer window: four input fields, seventeen read-only output fields, fifteen captions and
// the response plot, laid out by the form description in FilterWin.cpp.
//
// Every change of an input runs RecalcFilter, which designs the section from the four texts and
// writes each output text into its field the moment it is made. The numbers live in the
// program-wide FilterState; the window holds nothing but the texts of its fields.
#pragma once

#include "ui/Canvas.h"
#include "ui/Edit.h"
#include "ui/Events.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/PaintBox.h"

namespace ui {
class TApplication;
}

namespace window {

class TForm1 : public ui::TForm {
public:
    ui::TPaintBox* Bode = nullptr;
    ui::TEdit* Edit1 = nullptr;
    ui::TEdit* Edit2 = nullptr;
    ui::TEdit* Edit3 = nullptr;
    ui::TEdit* Edit4 = nullptr;
    ui::TLabel* Label1 = nullptr;
    ui::TLabel* Label2 = nullptr;
    ui::TLabel* Label3 = nullptr;
    ui::TLabel* Label4 = nullptr;
    ui::TEdit* Edit5 = nullptr;
    ui::TEdit* Edit6 = nullptr;
    ui::TEdit* Edit7 = nullptr;
    ui::TEdit* Edit8 = nullptr;
    ui::TEdit* Edit9 = nullptr;
    ui::TLabel* Label5 = nullptr;
    ui::TLabel* Label6 = nullptr;
    ui::TLabel* Label7 = nullptr;
    ui::TLabel* Label8 = nullptr;
    ui::TLabel* Label9 = nullptr;
    ui::TEdit* Edit10 = nullptr;
    ui::TEdit* Edit11 = nullptr;
    ui::TEdit* Edit12 = nullptr;
    ui::TLabel* Label10 = nullptr;
    ui::TLabel* Label11 = nullptr;
    ui::TLabel* Label12 = nullptr;
    ui::TEdit* Edit13 = nullptr;
    ui::TEdit* Edit14 = nullptr;
    ui::TEdit* Edit15 = nullptr;
    ui::TEdit* Edit16 = nullptr;
    ui::TEdit* Edit17 = nullptr;
    ui::TEdit* Edit18 = nullptr;
    ui::TLabel* Label13 = nullptr;
    ui::TLabel* Label14 = nullptr;
    ui::TLabel* Label15 = nullptr;
    ui::TEdit* Edit19 = nullptr;
    ui::TEdit* Edit20 = nullptr;
    ui::TEdit* Edit21 = nullptr;

    // The paint handler of Bode: draws the response plot.
    void BodePaint(ui::TObject* Sender);
    // The change handler of the four inputs, also run once by the constructor (Sender nullptr).
    // Faults pass out to the caller; what was written before the fault stays written.
    void RecalcFilter(ui::TObject* Sender);

    // Loads the form description and runs the first recalculation, so every output is filled
    // before the window is first shown. A fault of that recalculation leaves the constructor.
    explicit TForm1(ui::TApplication* Owner);
    ~TForm1() override;

private:
    // The plot's frame, grids and labels, kept between paints of Bode.
    ui::TCanvasLayer plotBackground_;
};

// The main window, created through the application at start-up; empty before and, when the
// construction fails, after.
extern TForm1* Form1;

}  // namespace window
