// The designer window's form description, its output binding and its two handlers.
#include "window/FilterWin.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "filter/OutputFields.h"
#include "filter/Recalculation.h"
#include "ui/Colors.h"
#include "window/Accessibility.h"
#include "window/ResponsePlot.h"

namespace window {

// Builds the designer window from a table of controls and keeps its output fields and plot in step
// with four input fields. The constructor publishes names for members and handlers, loads the
// table that refers to those names, gives the fields their spoken names and then runs the first
// calculation. From there RecalcFilter carries the text of the inputs into the filter code, whose
// results come back one at a time through a sink that writes them into the edits. The plot takes
// no results from the sink: it is invalidated and described again after the run, and BodePaint
// draws it.
TForm1* Form1 = nullptr;

namespace {

using ui::ControlClass;
using ui::ControlDescription;
using ui::NoTabOrder;
// Short names for the control classes, so that a row of the table below fits on one line.
constexpr auto PaintBox = ControlClass::PaintBox;
constexpr auto Label = ControlClass::Label;
constexpr auto Edit = ControlClass::Edit;
// The read-only edits and the plot take this colour; the four inputs leave theirs empty and so
// look different from the results.
constexpr auto Face = ui::clBtnFace;

// Positions and sizes in pixels of the client area, for the window font's 13-pixel text height.
// An empty colour is the control's default (clWindow for an edit).
// clang-format off
constexpr ControlDescription FormDescription[] = {
    // name      class     left top  width height text           colour  read-only tab  event
    {"Bode",    PaintBox,  12,  12, 453, 281, "",             Face, false, NoTabOrder, "BodePaint"},
    {"Label1",  Label,    492,  16,  47,  13, "Gain (dB):",   {},   false, NoTabOrder, ""},
    {"Label2",  Label,    492,  44,  21,  13, "BW:",          {},   false, NoTabOrder, ""},
    {"Label3",  Label,    492,  72,  12,  13, "fc:",          {},   false, NoTabOrder, ""},
    {"Label4",  Label,    492, 100,  14,  13, "Fs:",          {},   false, NoTabOrder, ""},
    {"Label5",  Label,    492, 160,  11,  13, "Q:",           {},   false, NoTabOrder, ""},
    {"Label6",  Label,    492, 188,  47,  13, "Gain (lin.):", {},   false, NoTabOrder, ""},
    {"Label7",  Label,    492, 216,   9,  13, "a:",           {},   false, NoTabOrder, ""},
    {"Label8",  Label,    492, 244,  11,  13, "H:",           {},   false, NoTabOrder, ""},
    {"Label9",  Label,    492, 272,   9,  13, "d:",           {},   false, NoTabOrder, ""},
    {"Label10", Label,     20, 312,  15,  13, "b0:",          {},   false, NoTabOrder, ""},
    {"Label11", Label,     20, 340,  15,  13, "b1:",          {},   false, NoTabOrder, ""},
    {"Label12", Label,     20, 368,  15,  13, "b2:",          {},   false, NoTabOrder, ""},
    {"Label13", Label,    256, 312,  15,  13, "a0:",          {},   false, NoTabOrder, ""},
    {"Label14", Label,    256, 340,  15,  13, "a1:",          {},   false, NoTabOrder, ""},
    {"Label15", Label,    256, 368,  15,  13, "a2:",          {},   false, NoTabOrder, ""},
    {"Edit1",   Edit,     548,  12,  80,  21, "4",            {},   false,  0, "RecalcFilter"},
    {"Edit2",   Edit,     548,  40,  80,  21, "200",          {},   false,  1, "RecalcFilter"},
    {"Edit3",   Edit,     548,  68,  80,  21, "200",          {},   false,  2, "RecalcFilter"},
    {"Edit4",   Edit,     548,  96,  80,  21, "96000",        {},   false,  3, "RecalcFilter"},
    {"Edit5",   Edit,     548, 156,  80,  21, "",             Face, true,   4, ""},
    {"Edit6",   Edit,     548, 184,  80,  21, "",             Face, true,   5, ""},
    {"Edit7",   Edit,     548, 212,  80,  21, "",             Face, true,   6, ""},
    {"Edit8",   Edit,     548, 240,  80,  21, "",             Face, true,   7, ""},
    {"Edit9",   Edit,     548, 268,  80,  21, "",             Face, true,   8, ""},
    {"Edit10",  Edit,      48, 308,  80,  21, "",             Face, true,   9, ""},
    {"Edit11",  Edit,      48, 336,  80,  21, "",             Face, true,  10, ""},
    {"Edit12",  Edit,      48, 364,  80,  21, "",             Face, true,  11, ""},
    {"Edit13",  Edit,     148, 308,  80,  21, "",             Face, true,  12, ""},
    {"Edit14",  Edit,     148, 336,  80,  21, "",             Face, true,  13, ""},
    {"Edit15",  Edit,     148, 364,  80,  21, "",             Face, true,  14, ""},
    {"Edit16",  Edit,     284, 308,  80,  21, "",             Face, true,  15, ""},
    {"Edit17",  Edit,     284, 336,  80,  21, "",             Face, true,  16, ""},
    {"Edit18",  Edit,     284, 364,  80,  21, "",             Face, true,  17, ""},
    {"Edit19",  Edit,     384, 308,  80,  21, "",             Face, true,  18, ""},
    {"Edit20",  Edit,     384, 336,  80,  21, "",             Face, true,  19, ""},
    {"Edit21",  Edit,     384, 364,  80,  21, "",             Face, true,  20, ""},
};
// clang-format on

using filter::OutputField;

// The window's edits in the order of their numbers, Edit1 first.
using Edits = std::array<ui::TEdit*, 21>;
// Index i holds Edit(i + 1), and both the sink and NameFieldsForAccessibility count on that. Two
// entries swapped would still compile, but results and descriptions would land on the wrong
// fields. The pointers are copied as they are now, so call this only once the form has its
// controls.
Edits EditsOf(const TForm1& form) {
    return {form.Edit1,  form.Edit2,  form.Edit3,  form.Edit4,  form.Edit5,  form.Edit6,  form.Edit7,
            form.Edit8,  form.Edit9,  form.Edit10, form.Edit11, form.Edit12, form.Edit13, form.Edit14,
            form.Edit15, form.Edit16, form.Edit17, form.Edit18, form.Edit19, form.Edit20, form.Edit21};
}

// Writes each text into the edit the table of outputs names before the recalculation goes on, so
// a fault leaves the fields exactly as far as the run got.
class WindowSink final : public filter::OutputSink {
public:
    // Takes its copy of the pointers here and keeps no reference to the form; the edits must
    // outlive the sink.
    explicit WindowSink(const TForm1& form) : edits_(EditsOf(form)) {}

    // Called back by the recalculation for one output at a time. The table of outputs alone
    // decides which edit receives the text, so moving an output to another edit needs no change
    // here.
    void Emit(OutputField field, std::string_view text) override {
        // The table counts edits from 1 and the array from 0: Edit10 is found at index 9. The
        // number must lie between 1 and 21, because this indexing is not checked.
        edits_[static_cast<std::size_t>(filter::Output(field).Edit - 1)]->SetText(text);
    }

private:
    Edits edits_;
};

}  // namespace

// The order of the steps matters: names are published before the table that uses them is loaded,
// and the controls are used only after that.
TForm1::TForm1(ui::TApplication* Owner) : ui::TForm(Owner) {
    SetCaption("Biquad Filters (Morvane version)");
    // Leaves a margin around the outermost fields of the table: the right column ends at 548 + 80
    // = 628 of 644, the bottom row at 364 + 21 = 385 of 399.
    SetClientSize(644, 399);

    // Each string must equal a name in the first column of the table. The compiler can't check
    // this, so rename a control in both places.
    PublishControl("Bode", Bode);
    PublishControl("Edit1", Edit1);
    PublishControl("Edit2", Edit2);
    PublishControl("Edit3", Edit3);
    PublishControl("Edit4", Edit4);
    PublishControl("Label1", Label1);
    PublishControl("Label2", Label2);
    PublishControl("Label3", Label3);
    PublishControl("Label4", Label4);
    PublishControl("Edit5", Edit5);
    PublishControl("Edit6", Edit6);
    PublishControl("Edit7", Edit7);
    PublishControl("Edit8", Edit8);
    PublishControl("Edit9", Edit9);
    PublishControl("Label5", Label5);
    PublishControl("Label6", Label6);
    PublishControl("Label7", Label7);
    PublishControl("Label8", Label8);
    PublishControl("Label9", Label9);
    PublishControl("Edit10", Edit10);
    PublishControl("Edit11", Edit11);
    PublishControl("Edit12", Edit12);
    PublishControl("Label10", Label10);
    PublishControl("Label11", Label11);
    PublishControl("Label12", Label12);
    PublishControl("Edit13", Edit13);
    PublishControl("Edit14", Edit14);
    PublishControl("Edit15", Edit15);
    PublishControl("Edit16", Edit16);
    PublishControl("Edit17", Edit17);
    PublishControl("Edit18", Edit18);
    PublishControl("Label13", Label13);
    PublishControl("Label14", Label14);
    PublishControl("Label15", Label15);
    PublishControl("Edit19", Edit19);
    PublishControl("Edit20", Edit20);
    PublishControl("Edit21", Edit21);
    // Handler names must match the event column of the table: the plot's row names this one, the
    // four input rows name the next. The lambdas capture this, so they may run only while the form
    // exists.
    PublishHandler("BodePaint", [this](ui::TObject* Sender) { BodePaint(Sender); });
    PublishHandler("RecalcFilter", [this](ui::TObject* Sender) { RecalcFilter(Sender); });

    LoadFormDescription(FormDescription);
    // Needs the loaded captions, since outputs are matched to labels by caption text; a caption
    // changed in only one of the two tables ends in a std::logic_error here. The labels must be
    // listed by number, as the first four are paired with Edit1 to Edit4 by position.
    NameFieldsForAccessibility(EditsOf(*this),
                               {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10,
                                Label11, Label12, Label13, Label14, Label15},
                               *Bode);
    // Fills the outputs from the starting texts 4, 200, 200 and 96000, so the window doesn't open
    // with empty results. The handler ignores its sender, so null will do.
    RecalcFilter(nullptr);
}

TForm1::~TForm1() = default;

// Shared by the four inputs: whichever one raised the event, all four are read again. If the
// recalculation throws, the two steps after it are skipped and the plot keeps its previous
// description.
void TForm1::RecalcFilter(ui::TObject*) {
    // The texts are copied out before the run starts. Bandwidth comes before centre frequency,
    // here as on the form.
    const std::string gain = Edit1->Text();
    const std::string bandwidth = Edit2->Text();
    const std::string centre = Edit3->Text();
    const std::string samplingRate = Edit4->Text();
    WindowSink sink(*this);
    filter::RecalculateFilter(gain, bandwidth, centre, samplingRate, sink);
    Bode->Invalidate();
    // Must follow the recalculation, because the description is made from the filter state and not
    // from the edits.
    DescribePlotForAccessibility(*Bode);
}

// The size is asked for at each paint, so the drawing doesn't depend on the 453 by 281 of the
// table. The background is a member and so lasts from one paint to the next.
void TForm1::BodePaint(ui::TObject*) { DrawResponsePlot(Bode->Canvas, Bode->width(), Bode->height(), plotBackground_); }

}  // namespace window
