/*
 * Opens a real program window for tests, clicks in it and reads back what it shows.
 * startTestWindow() has to come before the other functions, which look up live widgets by control,
 * menu or command number, and endTestWindow() closes the window again. Texts are converted from
 * Qt's Unicode to Windows-1252, so that tests can compare them with the program's own strings. Two
 * functions measure instead of read: one tells whether a caption fits its control, the other
 * whether a frame draws anything in a given area.
 */
#include "window_probe.h"

#include "model/settings_file.h"
#include "app/startup.h"
#include "window/picture_display.h"
#include "window/text_codec.h"
#include "window/window_access.h"
#include "support/temp_folder.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

// The settings file of the test window lives in its own folder, so the
// language does not depend on the user running the tests or on other tests.
std::unique_ptr<TempFolder> settingsFolder;

} // namespace

void startTestWindow()
{
    prepareProgram();
    settingsFolder = std::make_unique<TempFolder>();
    const std::string english = "Language = 0\n";
    // The file must be in place before openAndShowWindow(), which takes the language from it.
    writeFileBytes(settingsFolder->file("Settings.ini"), {english.begin(), english.end()});
    programDirectory = settingsFolder->path().string() + "/";
    openAndShowWindow();
}

void endTestWindow()
{
    endProgram(true);
    // Removed last, because ending the program still writes its settings into this folder.
    settingsFolder.reset();
}

void clickEntryTab(std::int32_t index)
{
    // Control 0 is the row of entry tabs. A real mouse click takes the same path as a user's,
    // including what the program does when the tab changes.
    auto* tabs = qobject_cast<QTabBar*>(controlWidget(0));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
}

bool isControlEnabled(std::int32_t control)
{
    return controlWidget(control)->isEnabled();
}

bool isControlChecked(std::int32_t control)
{
    const auto* button = qobject_cast<QAbstractButton*>(controlWidget(control));
    return button != nullptr && button->isChecked();
}

std::string controlCaption(std::int32_t control)
{
    QWidget* widget = controlWidget(control);
    if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return toWindows1252(button->text());
    }
    if (const auto* frame = qobject_cast<QGroupBox*>(widget)) {
        return toWindows1252(frame->title());
    }
    if (const auto* label = qobject_cast<QLabel*>(widget)) {
        return toWindows1252(label->text());
    }
    return {};
}

// Returns by how many pixels the caption is wider than its room: a text of 95 pixels in an area of
// 80 gives 15, while 0 or less means that it fits.
std::int32_t captionOverflow(std::int32_t control)
{
    QWidget* widget = controlWidget(control);
    QStyle* style = widget->style();
    if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QStyleOptionButton option;
        // Copies size, state and font from the widget; without them the style would have no
        // rectangle to divide up.
        option.initFrom(button);
        option.text = button->text();
        // The style keeps separate areas for the two kinds, as the round and the square mark may
        // differ in width. A button that is not a radio button is measured as a check box.
        const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
        const QRect area = style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                                 &option, button);
        return button->fontMetrics().horizontalAdvance(button->text()) - area.width();
    }
    if (const auto* frame = qobject_cast<QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The style sizes the caption to its text; it must end inside the frame.
        const QRect caption = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        const QRect border = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame);
        // With the caption starting at 9, a text of 100 pixels and the border at 179, the result
        // is 9 + 100 - 179 = -70, so it fits.
        return caption.left() + frame->fontMetrics().horizontalAdvance(frame->title()) - border.right();
    }
    if (const auto* label = qobject_cast<QLabel*>(widget))
        return label->fontMetrics().horizontalAdvance(label->text()) - label->contentsRect().width();
    // A control without a caption has nothing to cut off and counts as fitting.
    return 0;
}

std::string listItemText(std::int32_t control, std::int32_t index)
{
    return toWindows1252(qobject_cast<QComboBox*>(controlWidget(control))->itemText(index));
}

bool previewShowsPicture()
{
    return qobject_cast<PictureDisplay*>(controlWidget(25))->showsPicture();
}

// The area is given in the coordinates of the frame's parent. grab() draws the frame with its
// children but not the sibling widgets lying over it, so the result shows what the frame itself
// paints there.
bool frameIsPlainUnder(std::int32_t control, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    QWidget* frame = controlWidget(control);
    const QImage drawn = frame->grab().toImage();
    // The frame's middle serves as the plain colour that the area is compared with.
    const QRgb inside = drawn.pixel(frame->rect().center());
    // Moves the area into the frame's own coordinates: for a frame at (200, 170), the point (210,
    // 190) becomes (10, 20).
    const QRect under = QRect(x, y, width, height).translated(-frame->pos());
    for (int row = under.top(); row <= under.bottom(); ++row) {
        for (int column = under.left(); column <= under.right(); ++column) {
            // The bounds are tested first, so pixel() is not asked for a point outside the image;
            // an area reaching beyond the frame counts as not plain.
            if (!drawn.rect().contains(column, row) || drawn.pixel(column, row) != inside)
                return false;
        }
    }
    return true;
}

std::string menuTitleText(std::int32_t menuPosition)
{
    return toWindows1252(mainMenu(menuPosition)->title());
}

std::string menuItemText(std::int32_t command)
{
    return toWindows1252(menuItemAction(command)->text());
}

std::string toolTipText(std::int32_t button)
{
    return toWindows1252(toolButtonAction(button)->toolTip());
}
