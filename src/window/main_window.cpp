/*
 * Builds the program's main window from Qt widgets and turns what the user does in it into queued
 * events. The functions share the record behind windowParts(): openMainWindow enters the window
 * and its client area there, and the functions for menus, tool bar and controls do nothing, or
 * return false, while the part they build on is absent. Signal handlers do no work of their own;
 * they queue an event with the number of the command or control. closeMainWindow deletes the
 * window and resets the record, after which another window can be opened.
 */
#include "window/picture_conversion.h"
#include "window/picture_display.h"
#include "window/text_codec.h"
#include "window/window_access.h"
#include "window/window_events.h"
#include "window/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QToolBar>

namespace {

// Makes openMainWindow fail before it has built or cleared anything.
bool refuseToOpen = false;

// The local file a drag carries first, or "" when it carries none; a drag
// of several files gives the first, as loading takes one picture.
QString firstDraggedFile(const QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty())
        return {};
    // toLocalFile gives an empty string for a URL that is no local file, so a dragged web link is
    // refused just like a drag without URLs.
    return data->urls().constFirst().toLocalFile();
}

// A drop is taken as a copy: a file manager that saw a move accepted could
// delete the user's picture.
bool takesDrop(QDropEvent* event, bool accepting)
{
    if (!accepting || !event->possibleActions().testFlag(Qt::CopyAction) || firstDraggedFile(event).isEmpty()) {
        event->ignore();
        return false;
    }
    // This replaces whatever action the drag proposed, so the source is told "copy" even where it
    // suggested a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

// Hands closing and dropped files to the event queue instead of acting on them.
class MainWindowFrame : public QMainWindow {
protected:
    // Closing the window only asks the event loop to end; the loop decides.
    void closeEvent(QCloseEvent* event) override
    {
        queueWindowEvent(EventKind::close, -1);
        // Ignoring the event keeps Qt from hiding the window, so it stays up until closeMainWindow
        // deletes it.
        event->ignore();
    }

    // Enter, move and drop apply the same test, and each reads acceptDrops() afresh: when dropping
    // is switched off in the middle of a drag, the next move or the drop itself is refused.
    void dragEnterEvent(QDragEnterEvent* event) override { takesDrop(event, acceptDrops()); }
    void dragMoveEvent(QDragMoveEvent* event) override { takesDrop(event, acceptDrops()); }
    void dropEvent(QDropEvent* event) override
    {
        if (takesDrop(event, acceptDrops()))
            queueDroppedFile(toLocalPath(firstDraggedFile(event)));
    }
};

// The menu added last; null before the first.
QMenu* lastMenu()
{
    const WindowParts& parts = windowParts();
    return parts.menuCount > 0 ? parts.menus[static_cast<std::size_t>(parts.menuCount - 1)].data() : nullptr;
}

// Tab bars and sliders emit their change signals for changes made by code as well as by the user.
// While changingByProgram is set, such signals are dropped here.
void queueControlEvent(std::int32_t control)
{
    if (!windowParts().changingByProgram)
        queueWindowEvent(EventKind::control, control);
}

// Creates the widget for one control as a child of `client`, which owns it, and connects the
// signal that reports its use. The lambdas capture the control number by value, as they outlive
// this call. Frames, texts and picture displays are connected to nothing and so queue no control
// events.
QWidget* makeControlWidget(std::int32_t control, ControlKind kind, const std::string& text, QWidget* client)
{
    WindowParts& parts = windowParts();
    switch (kind) {
    case ControlKind::tabStrip: {
        auto* tabs = new QTabBar(client);
        tabs->setExpanding(false);
        tabs->setFocusPolicy(Qt::StrongFocus);
        // Adding the first tab to an empty bar makes it current and emits this signal too, which
        // counts as a user's choice unless changingByProgram is set.
        QObject::connect(tabs, &QTabBar::currentChanged, [control] { queueControlEvent(control); });
        return tabs;
    }
    case ControlKind::frame:
        return new QGroupBox(captionText(text), client);
    case ControlKind::firstOption:
    case ControlKind::option: {
        auto* option = new QRadioButton(captionText(text), client);
        // Radio buttons with the same parent would otherwise all exclude one another. A first
        // option opens a new group and the options after it join that group: first, option,
        // option, first, option gives groups of three and two. Creation order therefore decides
        // which options belong together.
        if (kind == ControlKind::firstOption || parts.lastOptionGroup == nullptr)
            parts.lastOptionGroup = new QButtonGroup(client);
        parts.lastOptionGroup->addButton(option);
        // clicked, unlike toggled, stays silent when code checks the button, and it also comes
        // when the user clicks the option that is already chosen.
        QObject::connect(option, &QAbstractButton::clicked, [control] { queueControlEvent(control); });
        return option;
    }
    case ControlKind::checkBox: {
        auto* box = new QCheckBox(captionText(text), client);
        QObject::connect(box, &QAbstractButton::clicked, [control] { queueControlEvent(control); });
        return box;
    }
    case ControlKind::pictureDisplay:
    case ControlKind::sunkenPictureDisplay: {
        auto* display = new PictureDisplay(client);
        if (kind == ControlKind::sunkenPictureDisplay)
            display->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return display;
    }
    case ControlKind::text:
    case ControlKind::centredText: {
        auto* label = new QLabel(fromWindows1252(text), client);
        // Keeps QLabel from guessing that a text holding angle brackets is rich text.
        label->setTextFormat(Qt::PlainText);
        if (kind == ControlKind::centredText)
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return label;
    }
    case ControlKind::slider: {
        auto* slider = new QSlider(Qt::Horizontal, client);
        slider->setTickPosition(QSlider::NoTicks);
        // By default a slider reports values while it is being dragged, so one drag can queue many
        // events.
        QObject::connect(slider, &QSlider::valueChanged, [control] { queueControlEvent(control); });
        return slider;
    }
    case ControlKind::pictureButton: {
        auto* button = new QPushButton(client);
        QObject::connect(button, &QAbstractButton::clicked, [control] { queueControlEvent(control); });
        return button;
    }
    case ControlKind::dropDownList: {
        auto* list = new QComboBox(client);
        list->setEditable(false);
        // activated comes only from the user's choice, even of the entry already shown;
        // setCurrentIndex does not emit it.
        QObject::connect(list, &QComboBox::activated, [control] { queueControlEvent(control); });
        return list;
    }
    }
    // Reached only by a kind that no case names; createControl then returns false.
    return nullptr;
}

} // namespace

namespace window_testing {
// The setting outlasts closeMainWindow and holds until this is called with false.
void refuseToOpenWindow(bool refuse)
{
    refuseToOpen = refuse;
}
} // namespace window_testing

// Returns false, leaving everything as it was, when a window is already open. The new window stays
// hidden until showMainWindow, so menus and controls can be added first.
bool openMainWindow(const std::string& title, std::int32_t innerWidth, std::int32_t innerHeight)
{
    if (refuseToOpen || windowParts().window != nullptr)
        return false;
    // Events still queued from earlier must not be taken for the new window's.
    installInputWatcher();
    clearWindowEvents();

    WindowParts& parts = windowParts();
    auto* window = new MainWindowFrame;
    // CustomizeWindowHint drops the default decorations, so the title bar has just those listed,
    // without a maximise button.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(fromWindows1252(title));

    // The preview paints transparent pixels in the button face, so the
    // window behind it must be that very colour.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    window->setPalette(palette);
    window->setAutoFillBackground(true);

    // One font size for every control, small enough that the longest caption
    // of either language fits its fixed width: " 128 x 128" beside its mark in
    // 70 pixels, "Transparente Farbe" in 100.
    window->setStyleSheet(QStringLiteral("* { font-size: 10px; } QRadioButton, QCheckBox { spacing: 2px; }"));

    // Until the menu bar exists the client area is the whole inner area; the
    // window's layout then gives it what the menu bar leaves below itself.
    auto* client = new QWidget(window);
    client->resize(innerWidth, innerHeight);
    window->setCentralWidget(client);
    // No resizing: the inner area stays as requested, menu bar included.
    window->setFixedSize(innerWidth, innerHeight);

    parts.window = window;
    parts.client = client;
    return true;
}

// Sets the flag the drag handlers read. A new window starts with it off.
void acceptDroppedFiles(bool accept)
{
    if (QMainWindow* window = windowParts().window)
        window->setAcceptDrops(accept);
}

// Collects the pictures of an ICO file in one icon, from which Qt picks the size that suits each
// use. A picture that cannot be decoded is left out.
void setWindowIconFile(std::span<const std::uint8_t> iconFile)
{
    QMainWindow* window = windowParts().window;
    if (window == nullptr)
        return;
    QByteArray bytes(reinterpret_cast<const char*>(iconFile.data()), static_cast<qsizetype>(iconFile.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    for (int image = 0; image < reader.imageCount(); ++image) {
        // A failed jump ends the loop, but the pictures gathered so far are kept.
        if (!reader.jumpToImage(image))
            break;
        const QImage picture = reader.read();
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    window->setWindowIcon(icon);
}

void showMainWindow()
{
    QMainWindow* window = windowParts().window;
    if (window == nullptr)
        return;
    window->adjustSize();
    if (const QScreen* screen = window->screen()) {
        // move() places the frame's corner, not the inner area's, so the frame rectangle is what
        // gets centred, within the screen space that panels leave free.
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
}

void closeMainWindow()
{
    // Deleting the window deletes its child widgets as well, so the record is reset at once to
    // leave no pointers to them. Clearing the queue last also drops what was queued during the
    // deletion.
    delete windowParts().window.data();
    windowParts() = WindowParts{};
    clearWindowEvents();
}

bool createMenuBar()
{
    QMainWindow* window = windowParts().window;
    if (window == nullptr)
        return false;
    // A native menu bar may sit outside the window; this one stays inside and takes its height
    // from the client area.
    window->menuBar()->setNativeMenuBar(false);
    return true;
}

// Does nothing once the table is full. The check comes before the menu is made, so no menu appears
// that lastMenu cannot reach.
void addMenu(const std::string& title)
{
    WindowParts& parts = windowParts();
    if (parts.window == nullptr || parts.menuCount >= static_cast<std::int32_t>(parts.menus.size()))
        return;
    QMenu* menu = parts.window->menuBar()->addMenu(captionText(title));
    parts.menus[static_cast<std::size_t>(parts.menuCount++)] = menu;
}

// Adds to the menu created last, so a menu's items must be added before the next addMenu. The
// command number is also the item's index in menuItems.
void addMenuItem(std::int32_t command, const std::string& text)
{
    QMenu* menu = lastMenu();
    if (menu == nullptr || !isValidCommand(command))
        return;
    QAction* item = menu->addAction(captionText(text));
    QObject::connect(item, &QAction::triggered, [command] { queueWindowEvent(EventKind::command, command); });
    windowParts().menuItems[static_cast<std::size_t>(command)] = item;
}

void addMenuSeparator()
{
    if (QMenu* menu = lastMenu())
        menu->addSeparator();
}

bool createToolBar(std::int32_t pictureSize)
{
    WindowParts& parts = windowParts();
    if (parts.client == nullptr)
        return false;
    // A child of the client area rather than a tool bar area of the main
    // window, so that control positions count from the client's top-left.
    auto* bar = new QToolBar(parts.client);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(pictureSize, pictureSize));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // No layout manages the bar here, so its size is set by hand, and addToolButton fits the
    // height again after each button.
    bar->setGeometry(0, 0, parts.client->width(), bar->sizeHint().height());
    parts.toolBar = bar;
    return true;
}

void addToolButton(std::int32_t button, PictureHandle picture)
{
    WindowParts& parts = windowParts();
    if (parts.toolBar == nullptr || !isValidCommand(button))
        return;
    QAction* action = parts.toolBar->addAction(QIcon(toQPixmap(picture)), QString());
    // This is the same event a menu item with this number queues, so the receiver handles both
    // alike.
    QObject::connect(action, &QAction::triggered, [button] { queueWindowEvent(EventKind::command, button); });
    parts.toolButtons[static_cast<std::size_t>(button)] = action;
    parts.toolBar->resize(parts.toolBar->width(), parts.toolBar->sizeHint().height());
}

void addToolSeparator()
{
    if (QToolBar* bar = windowParts().toolBar)
        bar->addSeparator();
}

bool createControl(std::int32_t control, ControlKind kind, ControlRect rect, const std::string& text)
{
    WindowParts& parts = windowParts();
    if (parts.client == nullptr || !isValidControl(control))
        return false;
    QWidget* widget = makeControlWidget(control, kind, text, parts.client);
    if (widget == nullptr)
        return false;
    // A drop-down list is as tall as one line; the height given is its list's.
    const int height = kind == ControlKind::dropDownList ? widget->sizeHint().height() : rect.height;
    widget->setGeometry(rect.x, rect.y, rect.width, height);
    // Chains each control behind the one created before it, so the Tab key follows the order of
    // creation.
    if (parts.lastCreatedControl != nullptr)
        QWidget::setTabOrder(parts.lastCreatedControl, widget);
    parts.lastCreatedControl = widget;
    parts.controls[static_cast<std::size_t>(control)] = widget;
    return true;
}

void moveControlIntoToolBar(std::int32_t control)
{
    WindowParts& parts = windowParts();
    QWidget* widget = controlWidget(control);
    if (widget == nullptr || parts.toolBar == nullptr)
        return;
    // setParent moves a widget to the new parent's origin and hides it, hence the saved geometry
    // and the show(). The same numbers still fit because the bar lies at the client area's 0,0.
    const QRect geometry = widget->geometry();
    widget->setParent(parts.toolBar);
    widget->setGeometry(geometry);
    widget->show();
}

void fitEntryTabsHeight()
{
    auto* tabs = qobject_cast<QTabBar*>(controlWidget(EntryTabs));
    if (tabs == nullptr || tabs->currentIndex() < 0)
        return;
    // Polishing applies the window's font, which decides the tab height.
    tabs->ensurePolished();
    const QRect tab = tabs->tabRect(tabs->currentIndex());
    // Leaves the same gap below the current tab as above it: a tab at y 2 with height 20 gives a
    // bar 24 high.
    tabs->resize(tabs->width(), tab.y() + tab.height() + tab.y());
}
