/*
 * Runs the program's real window for tests and reads the state of its widgets. Controls, menus and
 * tool buttons are looked up by number through the window access functions, and their texts leave
 * as Windows-1252 bytes. startTestWindow comes before any reading, and endTestWindow closes the
 * pair.
 */
#include "window_probe.h"

#include "app/settings_file.h"
#include "app/startup.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/window_access.h"
#include "support/temp_folder.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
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
    writeFileBytes(settingsFolder->file("Settings.ini"), {english.begin(), english.end()});
    // Set before the window opens, because the language has to come from the settings file just
    // written.
    programDirectory = settingsFolder->path().string() + "/";
    openAndShowWindow();
}

void endTestWindow()
{
    endProgram(true);
    // The folder outlives endProgram, since programDirectory still names it until then.
    settingsFolder.reset();
}

void clickEntryTab(std::int32_t index)
{
    auto* tabs = qobject_cast<QTabBar*>(controlWidget(0));
    // Control 0 has to be the tab bar; the click goes to the middle of the tab's rectangle.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
}

bool isControlEnabled(std::int32_t control)
{
    return controlWidget(control)->isEnabled();
}

bool isControlChecked(std::int32_t control)
{
    // A control that is not a button counts as unchecked.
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
    // A widget that is neither button, frame nor label gives an empty caption.
    return {};
}

std::string listItemText(std::int32_t control, std::int32_t index)
{
    return toWindows1252(qobject_cast<QComboBox*>(controlWidget(control))->itemText(index));
}

bool previewShowsPicture()
{
    const auto* label = qobject_cast<QLabel*>(controlWidget(25));
    // Qt returns a null pixmap for a label that has none set.
    return !label->pixmap().isNull();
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
