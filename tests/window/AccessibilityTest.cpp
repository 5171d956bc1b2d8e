// What assistive technology is told of the designer window, read through Qt's accessibility
// interfaces as a screen reader reads them: the names and descriptions of the fields and the
// plot, and the plot's description after each recalculation.
#include "window/Accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <string>
#include <vector>

#include "support/MathReports.h"
#include "support/Recorders.h"
#include "window/FilterWin.h"

namespace {

std::string Text(QObject* object, QAccessible::Text which) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    if (!accessible) return "(no accessible interface)";
    return accessible->text(which).toStdString();
}

QAccessible::Role Role(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->role() : QAccessible::NoRole;
}

constexpr const char* LevelAtCentre = "Level at the centre frequency ";

class AccessibleWindow : public ::testing::Test {
protected:
    ui::TEdit* Edit(int number) { return form.findChild<ui::TEdit*>(QStringLiteral("Edit%1").arg(number)); }
    std::string PlotDescription() { return Text(form.Bode, QAccessible::Description); }

    test_support::FaultRecorder faults;
    test_support::MathReportRecorder reports;
    window::TForm1 form{nullptr};
};

TEST_F(AccessibleWindow, EveryFieldIsNamedByItsCaption) {
    struct Case {
        int Edit;
        const char* Name;
        bool Code;
    };
    constexpr Case cases[] = {
        {1, "Gain (dB)", false}, {2, "BW", false},          {3, "fc", false},      {4, "Fs", false},
        {5, "Q", false},         {6, "Gain (lin.)", false}, {7, "a", false},       {8, "H", false},
        {9, "d", false},         {10, "b0", false},         {11, "b1", false},     {12, "b2", false},
        {13, "b0 code", true},   {14, "b1 code", true},     {15, "b2 code", true}, {16, "a0", false},
        {17, "a1", false},       {18, "a2", false},         {19, "a0 code", true}, {20, "a1 code", true},
        {21, "a2 code", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Edit" + std::to_string(c.Edit));
        ui::TEdit* edit = Edit(c.Edit);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(Role(edit), QAccessible::EditableText);
        EXPECT_EQ(Text(edit, QAccessible::Name), c.Name);
        const std::string description = Text(edit, QAccessible::Description);
        EXPECT_FALSE(description.empty());
        const bool statesTheCodeFormat = description.find("24-bit two's-complement") != std::string::npos &&
                                         description.find("20 fraction bits") != std::string::npos &&
                                         description.find("\"overflow\"") != std::string::npos;
        EXPECT_EQ(statesTheCodeFormat, c.Code) << description;
    }
}

TEST_F(AccessibleWindow, ThePlotIsANamedImageDescribedByItsLevelAtTheCentreFrequency) {
    EXPECT_EQ(Role(form.Bode), QAccessible::Graphic);
    EXPECT_EQ(Text(form.Bode, QAccessible::Name), "Magnitude response");
    EXPECT_EQ(PlotDescription(),
              "Magnitude response in dB from 9 Hz to 126 kHz. Level at the centre frequency "
              "200 Hz: 4 dB.");
}

// The description follows each completed recalculation; a faulted one leaves it, as it leaves
// the plot's curve. Describing a level never shows a report or a fault of its own.
TEST_F(AccessibleWindow, ThePlotDescriptionFollowsEachRecalculation) {
    struct Case {
        int Edit;
        const char* Text;
        const char* Level;  // what follows "Level at the centre frequency "
        int Reports;        // the recalculation's own, and
        int Faults;         // its own
    };
    constexpr Case cases[] = {
        {1, "-6", "200 Hz: -6 dB.", 0, 0},
        {3, "1000", "1000 Hz: -6 dB.", 0, 0},
        {3, "1234.5", "1234.5 Hz: -6 dB.", 0, 0},
        {1, "+INF", "1234.5 Hz: -6 dB.", 1, 1},    // the run faults: the last description stands
        {1, "-400", "1234.5 Hz: -INF dB.", 0, 0},  // log10 of zero, reported only when drawn
        {1, "2.5", "1234.5 Hz: 2.5 dB.", 0, 0},
        {3, "", "0 Hz: 0 dB.", 0, 0},
        {2, "", "0 Hz: not defined.", 0, 0},  // 0/0 at 0 Hz, a frequency the plot never draws
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Edit") + std::to_string(c.Edit) + " = " + c.Text);
        faults.Messages().clear();
        reports.Reports().clear();
        Edit(c.Edit)->SetText(c.Text);
        EXPECT_EQ(int(faults.Messages().size()), c.Faults);
        EXPECT_EQ(int(reports.Reports().size()), c.Reports);
        const std::string description = PlotDescription();
        const auto at = description.find(LevelAtCentre);
        ASSERT_NE(at, std::string::npos) << description;
        EXPECT_EQ(description.substr(at + std::string(LevelAtCentre).size()), c.Level);
    }
}

}  // namespace
