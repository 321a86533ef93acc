/*
 * Turns the control, command and menu numbers the program uses into calls on the Qt objects kept
 * in the one WindowParts record. A lookup by number gives null for a bad number or a missing
 * object, and the functions then do nothing or return a neutral value, so callers need not check
 * first. Button states, slider values, list changes and the adding or removing of tabs run through
 * changeByProgram, whose flag in the same record sets them apart from user input. Texts are
 * converted on their way into or out of Qt.
 */
#include "window/window.h"

#include "window/picture_conversion.h"
#include "window/picture_display.h"
#include "window/text_codec.h"
#include "window/window_access.h"
#include "window/window_parts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSlider>
#include <QTabBar>
#include <QToolBar>

// Value-initialising the array would not by itself promise NoPicture, so each slot is filled with
// it explicitly.
std::array<PictureHandle, FixedPictureCount> fixedPictures = [] {
    std::array<PictureHandle, FixedPictureCount> none{};
    none.fill(NoPicture);
    return none;
}();

// Built on the first call and shared by all callers, so it exists no matter which function asks
// first.
WindowParts& windowParts()
{
    static WindowParts parts;
    return parts;
}

// Doubling makes Qt draw the character itself: "Save & Quit" is stored as "Save && Quit" and shown
// with one ampersand. tabLabel undoes this.
QString captionText(const std::string& text)
{
    return fromWindows1252(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

namespace {

// Null when the number is invalid, the widget is gone or it is of another class, so one null test
// covers all three.
template <typename Widget>
Widget* controlAs(std::int32_t control)
{
    return qobject_cast<Widget*>(controlWidget(control));
}

// Runs a change that Qt would otherwise report as if the user had made it.
template <typename Change>
void changeByProgram(Change change)
{
    bool& flag = windowParts().changingByProgram;
    // Restoring the earlier value instead of false keeps the flag set when one such change runs
    // inside another.
    const bool outer = flag;
    flag = true;
    change();
    flag = outer;
}

} // namespace

QMainWindow* mainWindow() { return windowParts().window; }
QWidget* clientArea() { return windowParts().client; }
QToolBar* mainToolBar() { return windowParts().toolBar; }

QWidget* controlWidget(std::int32_t control)
{
    if (!isValidControl(control))
        return nullptr;
    return windowParts().controls[static_cast<std::size_t>(control)];
}

QMenu* mainMenu(std::int32_t menuPosition)
{
    // A position inside the array still gives null while no menu has been made for it.
    if (menuPosition < 0 || menuPosition >= static_cast<std::int32_t>(windowParts().menus.size()))
        return nullptr;
    return windowParts().menus[static_cast<std::size_t>(menuPosition)];
}

QAction* menuItemAction(std::int32_t command)
{
    return isValidCommand(command) ? windowParts().menuItems[static_cast<std::size_t>(command)].data() : nullptr;
}

QAction* toolButtonAction(std::int32_t button)
{
    return isValidCommand(button) ? windowParts().toolButtons[static_cast<std::size_t>(button)].data() : nullptr;
}

void setControlText(std::int32_t control, const std::string& text)
{
    // Only group boxes and buttons get the doubled ampersand. A label without a buddy shows "&" as
    // it stands, so doubling would show two.
    if (auto* frame = controlAs<QGroupBox>(control))
        frame->setTitle(captionText(text));
    else if (auto* button = controlAs<QAbstractButton>(control))
        button->setText(captionText(text));
    else if (auto* label = controlAs<QLabel>(control))
        label->setText(fromWindows1252(text));
}

void enableControl(std::int32_t control, bool enabled)
{
    if (QWidget* widget = controlWidget(control))
        widget->setEnabled(enabled);
}

void setControlChecked(std::int32_t control, bool checked)
{
    auto* button = controlAs<QAbstractButton>(control);
    if (button == nullptr)
        return;
    // An exclusive group refuses to clear its checked button by itself.
    QButtonGroup* group = button->group();
    const bool exclusive = group != nullptr && group->exclusive();
    if (exclusive && !checked)
        group->setExclusive(false);
    // Checking a button of an exclusive group also unchecks the former one; both signals are sent
    // while the flag is set.
    changeByProgram([&] { button->setChecked(checked); });
    if (exclusive && !checked)
        group->setExclusive(true);
}

void placeControl(std::int32_t control, ControlRect rect)
{
    // The position counts from the parent widget's corner, so it changes meaning once a control
    // has been moved into the tool bar.
    if (QWidget* widget = controlWidget(control))
        widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
}

ControlRect controlRect(std::int32_t control)
{
    const QWidget* widget = controlWidget(control);
    if (widget == nullptr)
        return {};
    const QRect geometry = widget->geometry();
    return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

ControlRect controlInnerRect(std::int32_t control)
{
    const QWidget* widget = controlWidget(control);
    if (widget == nullptr)
        return {};
    // contentsRect counts from the widget's own corner, so the position is added: contents at 3,
    // 15 in a widget at 10, 20 give 13, 35, with the size unchanged.
    const QRect inner = widget->contentsRect().translated(widget->pos());
    return {inner.x(), inner.y(), inner.width(), inner.height()};
}

void showPicture(std::int32_t control, PictureHandle picture)
{
    if (auto* display = controlAs<PictureDisplay>(control)) {
        display->setPicture(toQImage(picture));
    } else if (auto* button = controlAs<QAbstractButton>(control)) {
        const QPixmap pixmap = toQPixmap(picture);
        // A null pixmap removes the icon but leaves the icon size alone. Otherwise the size
        // follows the picture, since a smaller icon size would make Qt shrink it.
        button->setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
        if (!pixmap.isNull())
            button->setIconSize(pixmap.size());
    }
}

std::int32_t sliderPosition(std::int32_t control)
{
    const auto* slider = controlAs<QSlider>(control);
    return slider != nullptr ? slider->value() : 0;
}

void setSliderPosition(std::int32_t control, std::int32_t position)
{
    // QSlider clamps to its current range, so set the range first: with Qt's default of 0 to 99, a
    // position of 150 would end up as 99.
    if (auto* slider = controlAs<QSlider>(control))
        changeByProgram([&] { slider->setValue(position); });
}

void setSliderRange(std::int32_t control, std::int32_t minimum, std::int32_t maximum)
{
    // Narrowing the range can move the value, as from 80 to 50 for a new range of 0 to 50, and
    // that would look like a user's move without the flag.
    if (auto* slider = controlAs<QSlider>(control))
        changeByProgram([&] { slider->setRange(minimum, maximum); });
}

void clearListItems(std::int32_t control)
{
    if (auto* list = controlAs<QComboBox>(control))
        changeByProgram([&] { list->clear(); });
}

void appendListItem(std::int32_t control, const std::string& text)
{
    // Adding the first item to an empty list makes Qt select it, hence the flag here too.
    if (auto* list = controlAs<QComboBox>(control))
        changeByProgram([&] { list->addItem(fromWindows1252(text)); });
}

std::int32_t listItemCount(std::int32_t control)
{
    const auto* list = controlAs<QComboBox>(control);
    return list != nullptr ? list->count() : 0;
}

std::int32_t selectedListIndex(std::int32_t control)
{
    const auto* list = controlAs<QComboBox>(control);
    return list != nullptr ? list->currentIndex() : -1;
}

void selectListIndex(std::int32_t control, std::int32_t index)
{
    if (auto* list = controlAs<QComboBox>(control))
        changeByProgram([&] { list->setCurrentIndex(index); });
}

std::int32_t tabCount()
{
    const auto* tabs = controlAs<QTabBar>(EntryTabs);
    return tabs != nullptr ? tabs->count() : 0;
}

std::int32_t selectedTab()
{
    const auto* tabs = controlAs<QTabBar>(EntryTabs);
    return tabs != nullptr ? tabs->currentIndex() : -1;
}

// QTabBar itself selects the first tab added to an empty bar and keeps the
// selection on later additions, which is exactly the rule wanted here.
void appendTab(const std::string& label)
{
    if (auto* tabs = controlAs<QTabBar>(EntryTabs))
        changeByProgram([&] { tabs->addTab(captionText(label)); });
}

void removeTab(std::int32_t index)
{
    auto* tabs = controlAs<QTabBar>(EntryTabs);
    if (tabs == nullptr || index < 0 || index >= tabs->count())
        return;
    changeByProgram([&] {
        tabs->removeTab(index);
        // Qt picks a neighbour when the selected tab goes; this overrides that choice. After the
        // last tab is removed the call has no effect and selectedTab gives -1.
        tabs->setCurrentIndex(0);
    });
}

void setTabLabel(std::int32_t index, const std::string& label)
{
    if (auto* tabs = controlAs<QTabBar>(EntryTabs))
        tabs->setTabText(index, captionText(label));
}

std::string tabLabel(std::int32_t index)
{
    const auto* tabs = controlAs<QTabBar>(EntryTabs);
    if (tabs == nullptr || index < 0 || index >= tabs->count())
        return {};
    // Pairs are replaced from left to right, so a label "a && b", stored as "a &&&& b", comes back
    // unchanged. tabText returns a copy, so the tab keeps its doubled form.
    return toWindows1252(tabs->tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&")));
}

void setMenuTitle(std::int32_t menuPosition, const std::string& text)
{
    if (QMenu* menu = mainMenu(menuPosition))
        menu->setTitle(captionText(text));
}

void setMenuItemText(std::int32_t command, const std::string& text)
{
    if (QAction* item = menuItemAction(command))
        item->setText(captionText(text));
}

void redrawMenuBar()
{
    // update only schedules the repaint; it happens when events are next processed.
    if (QMainWindow* window = mainWindow())
        window->menuBar()->update();
}

void setToolTip(std::int32_t button, const std::string& text)
{
    if (QAction* action = toolButtonAction(button))
        action->setToolTip(fromWindows1252(text));
}

void enableCommand(std::int32_t command, bool enabled)
{
    // The two lookups are independent: a command with only a menu item, or only a button, still
    // has that one switched.
    if (QAction* item = menuItemAction(command))
        item->setEnabled(enabled);
    if (QAction* button = toolButtonAction(command))
        button->setEnabled(enabled);
}

void setCommandChecked(std::int32_t command, bool checked)
{
    if (QAction* item = menuItemAction(command)) {
        // Actions are not checkable by default and would show no mark, so this comes first;
        // repeating it is harmless.
        item->setCheckable(true);
        item->setChecked(checked);
    }
}

ColorRef frameInteriorColor(std::int32_t control)
{
    // The palette's button colour stands when the control does not exist. Otherwise one logical
    // pixel at the frame's centre is rendered and read; grab includes the frame's child widgets
    // but not siblings lying over it.
    QColor color = QApplication::palette().color(QPalette::Button);
    // Some styles shade the inside of a frame a little darker than the window;
    // the colour drawn there is the one that counts.
    if (QWidget* frame = controlWidget(control))
        color = frame->grab(QRect(frame->rect().center(), QSize(1, 1))).toImage().pixelColor(0, 0);
    return makeColorRef(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                        static_cast<std::uint8_t>(color.blue()));
}
