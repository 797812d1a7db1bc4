/*
 * Exercises label design on two levels: the model alone, then the dialog that edits it. The model
 * tests add, move, pick and delete objects and build documents from them, with no window. The
 * dialog tests send real mouse and key events to the widgets and read the result from the shared
 * model, so they cover the path from event to model and back to the property fields. Message boxes
 * and file dialogs are answered from a script, whose answers must be queued before the click that
 * needs them.
 */
#include "platform/labels/Designer.h"
#include "platform/labels/ProjectLookup.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ScriptedUi.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vtr::labels;

namespace {

// Sample variables for the tests below. Their contents show up in expanded texts, and Barcode is
// the one entry of barcode type, which a new barcode object picks up by itself.
VariableSet catalogue()
{
    VariableSet v;
    v.define("Barcode", "10025", VariableType::Barcode);
    v.define("Kunden-Nr", "10025", VariableType::Text);
    v.define("Größe", "XL", VariableType::Text);
    return v;
}

} // namespace

TEST(DesignerModel, AddMoveResizeInsertAndDeleteObjects)
{
    DesignerModel m(Project{}, catalogue());
    EXPECT_FALSE(m.isDirty());
    const int text = m.addObject(ObjectKind::Text);
    const int code = m.addObject(ObjectKind::Barcode);
    EXPECT_EQ(m.selected(), code);
    EXPECT_EQ(m.selectedObject()->variable, "Barcode"); // the first barcode variable
    EXPECT_TRUE(m.isDirty());

    // A new object starts at 2,2 and is selected at once, so the move gives 2 + 3 = 5 and 2 + 4.5
    // = 6.5.
    m.moveSelected(3, 4.5);
    EXPECT_EQ(m.selectedObject()->box.topLeft(), QPointF(5, 6.5));
    m.resizeSelected(-100, -100); // never below 1 mm
    EXPECT_EQ(m.selectedObject()->box.size(), QSizeF(1, 1));
    // On a barcode object the variable is replaced rather than inserted into a text, so there is
    // no cursor position to return and the result is -1.
    EXPECT_EQ(m.insertVariable("Kunden-Nr"), -1);
    EXPECT_EQ(m.selectedObject()->variable, "Kunden-Nr");

    m.select(text);
    EXPECT_EQ(m.insertVariable("Größe", 0), 7); // "{Größe}" before "Text"
    // Without a position the placeholder goes to the end. The result is the position just behind
    // it: 7 for "{Größe}", 4 for "Text" and 11 for "{Kunden-Nr}", 22 in all.
    EXPECT_EQ(m.insertVariable("Kunden-Nr"), 7 + 4 + 11);
    EXPECT_EQ(m.selectedObject()->textTemplate, "{Größe}Text{Kunden-Nr}");
    EXPECT_EQ(expandTemplate(m.selectedObject()->textTemplate, m.samples()), "XLText10025");

    m.deleteSelected();
    EXPECT_EQ(m.selected(), -1);
    ASSERT_EQ(m.project().objects.size(), 1u);
    EXPECT_EQ(m.project().objects[0].kind, ObjectKind::Barcode);
    EXPECT_EQ(m.insertVariable("Größe"), -1); // nothing selected: nothing changes
}

TEST(DesignerModel, PicksObjectsAtAPointAndFillsASheet)
{
    Project p;
    DesignerModel m(p, catalogue());
    const int frame = m.addObject(ObjectKind::Frame); // 1,1 .. 69,36
    const int line = m.addObject(ObjectKind::Line);   // 2,2 .. 42,2
    const int text = m.addObject(ObjectKind::Text);
    // Acts on the text, since the object added last is the selected one.
    m.setSelectedBox(QRectF(10, 10, 20, 6));
    EXPECT_EQ(m.objectAt(QPointF(15, 12)), text);
    // The point lies 0.6 mm below the line, so a line must be picked with some tolerance; it has
    // no height to hit.
    EXPECT_EQ(m.objectAt(QPointF(20, 2.6)), line);
    EXPECT_EQ(m.objectAt(QPointF(1.3, 20)), frame); // at the frame's edge
    // The frame's nearest edge is 11 mm away (36 - 25), so only its outline counts as a hit.
    // Otherwise a frame round the whole label would catch clicks meant for empty space.
    EXPECT_EQ(m.objectAt(QPointF(50, 25)), -1);     // inside the frame, on nothing
    EXPECT_EQ(m.objectAt(QPointF(80, 25)), -1);

    // The media is changed as a copy and handed back whole through setMedia.
    Media media = m.project().media;
    media.columns = 2;
    media.rows = 3;
    m.setMedia(media);
    const vtr::print::Document sheet = m.sheetDocument();
    ASSERT_EQ(sheet.pageCount(), 1);
    EXPECT_EQ(sheet.texts().size(), 6); // one text per label on a 2 x 3 sheet
    EXPECT_EQ(m.labelDocument().texts(), QStringList{"Text"});
}

namespace {

// The order of the members matters, as they are initialised in the order declared: dialog is built
// from a path in dir and from model, so both must come before it.
class DesignerDialogTest : public ::testing::Test {
protected:
    DesignerDialogTest() : model(Project{}, catalogue()), dialog(nullptr, "Design", model, dir.filePath("Neu.lbl"))
    {
        // The picture widget needs its final layout before at() can turn millimetres into pixels,
        // hence the events processed here.
        dialog.show();
        QApplication::processEvents();
    }
    QPoint at(double xMm, double yMm) const { return dialog.picLabel->toPixels(QPointF(xMm, yMm)).toPoint(); }

    QTemporaryDir dir;
    DesignerModel model;
    DesignerDialog dialog;
    vtr::ui::ScriptedUiGuard ui;
};

} // namespace

TEST_F(DesignerDialogTest, MouseSelectsMovesAndResizesKeysNudgeAndDelete)
{
    QTest::mouseClick(dialog.cmdAddText, Qt::LeftButton); // at 2,2, 40 x 6 mm
    // The point 60,30 lies outside the new text, which covers 2..42 by 2..8 mm, so the click
    // clears the selection and the property fields are disabled.
    QTest::mouseClick(dialog.picLabel, Qt::LeftButton, {}, at(60, 30));
    EXPECT_EQ(model.selected(), -1);
    EXPECT_FALSE(dialog.spnX->isEnabled());

    // Press on the text, drag 10 mm right and 7 mm down, release.
    QTest::mousePress(dialog.picLabel, Qt::LeftButton, {}, at(5, 4));
    EXPECT_EQ(model.selected(), 0);
    // The last move stops at 10,8, but the release at 15,11 decides the final box: 10 and 7 mm on
    // from 2,2 gives 12,9.
    QTest::mouseMove(dialog.picLabel, at(10, 8));
    QTest::mouseRelease(dialog.picLabel, Qt::LeftButton, {}, at(15, 11));
    EXPECT_EQ(model.selectedObject()->box, QRectF(12, 9, 40, 6));
    EXPECT_DOUBLE_EQ(dialog.spnX->value(), 12);

    // The corner handle resizes.
    QTest::mousePress(dialog.picLabel, Qt::LeftButton, {}, at(52, 15));
    // The handle sits at the lower right corner, 12 + 40 = 52 and 9 + 6 = 15. Pulling it by 5 and
    // 2 mm changes the size to 45 x 8 and leaves the position alone.
    QTest::mouseRelease(dialog.picLabel, Qt::LeftButton, {}, at(57, 17));
    EXPECT_EQ(model.selectedObject()->box, QRectF(12, 9, 45, 8));

    // Each arrow key moves by 0.5 mm; with Shift it changes the size instead, so Right widens 45
    // to 45.5.
    QTest::keyClick(dialog.picLabel, Qt::Key_Left);
    QTest::keyClick(dialog.picLabel, Qt::Key_Up);
    QTest::keyClick(dialog.picLabel, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(model.selectedObject()->box, QRectF(11.5, 8.5, 45.5, 8));
    // A held arrow key repeats.
    QTest::keyPress(dialog.picLabel, Qt::Key_Down);
    // The event is built by hand to set the auto-repeat flag. One press and two repeats move the
    // object from 8.5 to 10.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(dialog.picLabel, &repeat);
    QApplication::sendEvent(dialog.picLabel, &repeat);
    QTest::keyRelease(dialog.picLabel, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(model.selectedObject()->box.y(), 10);

    QTest::keyClick(dialog.picLabel, Qt::Key_Delete);
    EXPECT_TRUE(model.project().objects.empty());
}

TEST_F(DesignerDialogTest, PropertiesAndVariablesEditTheSelectedObject)
{
    QTest::mouseClick(dialog.cmdAddText, Qt::LeftButton);
    dialog.txtTemplate->setFocus();
    // Selecting everything first makes the typed text replace the default "Text" instead of
    // extending it.
    dialog.txtTemplate->selectAll();
    QTest::keyClicks(dialog.txtTemplate, "Nr. ");
    EXPECT_EQ(model.selectedObject()->textTemplate, "Nr. ");

    const auto items = dialog.lstVariables->findItems("Kunden-Nr", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    dialog.lstVariables->setCurrentItem(items[0]);
    QTest::mouseClick(dialog.cmdInsertVariable, Qt::LeftButton);
    EXPECT_EQ(model.selectedObject()->textTemplate, "Nr. {Kunden-Nr}");
    EXPECT_EQ(dialog.txtTemplate->text(), "Nr. {Kunden-Nr}");

    // Changing one property leaves the others as they were.
    const QRectF before = model.selectedObject()->box;
    dialog.spnWidth->setValue(33.33);
    EXPECT_EQ(model.selectedObject()->box, QRectF(before.x(), before.y(), 33.33, before.height()));

    // Media page.
    dialog.tabPages->setCurrentIndex(1);
    dialog.spnColumns->setValue(2);
    EXPECT_EQ(model.project().media.columns, 2);
    dialog.tabPages->setCurrentIndex(2);
    // Only the columns were changed, so the sheet still has its 8 rows.
    EXPECT_EQ(model.sheetDocument().texts().size(), 16); // 2 x 8 labels with "Nr. 10025"

    // A label printer's medium: one label on a paper of its size.
    dialog.tabPages->setCurrentIndex(1);
    QTest::mouseClick(dialog.cmdSingleLabel, Qt::LeftButton);
    const Media &m = model.project().media;
    EXPECT_EQ(m.paperCode, PaperUser);
    EXPECT_EQ(m.paper(), QSizeF(70, 37));
    EXPECT_EQ(m.labelsPerSheet(), 1);
    EXPECT_EQ(m.slot(0), QRectF(0, 0, 70, 37));
    EXPECT_EQ(dialog.spnColumns->value(), 1);
    EXPECT_TRUE(dialog.spnPaperWidth->isEnabled());
}

TEST_F(DesignerDialogTest, CancelAsksBeforeDroppingChangesAndSaveWrites)
{
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton); // nothing changed: closes at once
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.show();
    QTest::mouseClick(dialog.cmdAddBarcode, Qt::LeftButton);
    // No means the changes are not to be dropped: the dialog stays open and nothing is written.
    ui.ui().answers = {vtr::ui::Answer::No};
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].buttons, vtr::ui::Buttons::YesNo);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(findProjectFile(dir.path(), "Neu.lbl").isEmpty());

    QTest::mouseClick(dialog.cmdSave, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const Project saved = ProjectFormat::read(dir.filePath("Neu.lbl"));
    ASSERT_EQ(saved.objects.size(), 1u);
    EXPECT_EQ(saved.objects[0].variable, "Barcode");
}

TEST_F(DesignerDialogTest, PicturesComeFromTheFileDialogAndAnUnreadableFileIsReported)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString png = dir.filePath("logo.png");
    ASSERT_TRUE(logo.save(png));
    const QString broken = dir.filePath("kaputt.png");
    ASSERT_TRUE(vtr::test::writeFileBytes(broken, "kein Bild"));
    // One answer per file dialog, in order: cancelled, a file that is no picture, a valid one.
    ui.ui().fileAnswers = {std::nullopt, broken, png};

    QTest::mouseClick(dialog.cmdAddPicture, Qt::LeftButton); // cancelled: nothing
    EXPECT_TRUE(model.project().objects.empty());
    EXPECT_TRUE(ui.ui().messages.empty());
    QTest::mouseClick(dialog.cmdAddPicture, Qt::LeftButton);
    EXPECT_TRUE(model.project().objects.empty());
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_TRUE(ui.ui().messages[0].text.contains("kaputt.png"));
    QTest::mouseClick(dialog.cmdAddPicture, Qt::LeftButton);
    ASSERT_EQ(model.project().objects.size(), 1u);
    const LabelObject &pic = model.project().objects[0];
    EXPECT_EQ(pic.kind, ObjectKind::Picture);
    EXPECT_EQ(pic.picture.size(), QSize(40, 20));
    EXPECT_DOUBLE_EQ(pic.box.height(), pic.box.width() / 2); // keeps its proportions
    // The cancelled dialog is recorded as well, so there are three entries.
    ASSERT_EQ(ui.ui().files.size(), 3u);
    EXPECT_EQ(ui.ui().files[0].mode, vtr::ui::FileDialogMode::Open);
}
