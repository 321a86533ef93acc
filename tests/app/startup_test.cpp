/*
 * Starts the program against a temporary folder and checks the window it brings up: layout,
 * captions, focus order, tool bar, pictures and the stored language. A test usually writes
 * Settings.ini first, then start() prepares the program, points it at the folder and opens the
 * window. Whether that worked is kept in `windowOpened`, which TearDown() hands to endProgram().
 * Tests about shutting down call endProgram() themselves and clear the flag, so that the window
 * does not count as open a second time.
 */
#include "model/settings_file.h"
#include "app/startup.h"
#include "model/icon_entry.h"
#include "model/string_table.h"
#include "window/window_access.h"
#include "window/requesters.h"
#include "window/window.h"
#include "resources/embedded_icons.h"
#include "support/temp_folder.h"
#include "support/picture_alpha.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Keeps line ends as they are, so that settings files can be written and compared byte for byte.
std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Tries the three widget kinds that carry a caption in turn. Another kind of widget gives an empty
// string, and so does a null one, because qobject_cast passes null through. The result is Unicode,
// so umlauts are compared with UTF-8 literals here.
QString caption(std::int32_t control)
{
    QWidget* widget = controlWidget(control);
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return frame->title();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    return {};
}

// Meant for option buttons and check boxes only: the result of the cast is used directly.
bool isChecked(std::int32_t control)
{
    return qobject_cast<QAbstractButton*>(controlWidget(control))->isChecked();
}

class StartupTest : public testing::Test {
protected:
    // Starts the program with Settings.ini holding `settings`; without a file
    // the language would follow the machine's locale.
    void startWithSettings(const std::string& settings)
    {
        writeFileBytes(folder.file("Settings.ini"), bytesOf(settings));
        start();
    }

    void start()
    {
        prepareProgram();
        // Set after prepareProgram() and before the window opens, because opening it is what reads
        // the language from this folder. The slash lets a file name be appended directly.
        programDirectory = folder.path().string() + "/";
        windowOpened = openAndShowWindow();
    }

    void TearDown() override
    {
        // Runs also when no window opened or the test has already ended the program; the flag is
        // false then. The two switches below are reset because they live outside the fixture and
        // would otherwise reach into the next test.
        endProgram(windowOpened);
        window_testing::refuseToOpenWindow(false);
        requesters_testing::stopScripting();
    }

    // Destroyed only after TearDown(), so the settings written at the end of the program still
    // find their folder.
    TempFolder folder;
    bool windowOpened = false;
};

TEST_F(StartupTest, WindowComesUpShowingOneFreshEntry)
{
    startWithSettings("Language = 0\r\n");
    ASSERT_TRUE(windowOpened);

    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Pixmint"));
    // The inner area holds the menu bar; the client area is the rest of it.
    EXPECT_EQ(mainWindow()->size(), QSize(490, 480));
    const QMenuBar* menuBar = mainWindow()->menuBar();
    EXPECT_GT(menuBar->height(), 10) << "the menu titles are readable";
    EXPECT_EQ(menuBar->geometry().top(), 0);
    // The menu bar's height depends on font and style, so it is measured. With a bar 22 pixels
    // high, the client area would start at y 22 and be 480 - 22 = 458 high.
    EXPECT_EQ(clientArea()->geometry(), QRect(0, menuBar->height(), 490, 480 - menuBar->height()));
    EXPECT_EQ(mainWindow()->minimumSize(), mainWindow()->maximumSize()) << "the window cannot be resized";
    EXPECT_FALSE(mainWindow()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    ASSERT_EQ(tabCount(), 1);
    EXPECT_EQ(selectedTab(), 0);
    EXPECT_EQ(tabLabel(0), "Image 1");
    const IconEntry& entry = entries[0];
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between the macro's arguments.
    EXPECT_EQ((std::vector<std::int32_t>{entry.sourceImage, entry.scaledImage, entry.size, entry.depth, entry.transparencyOn,
                                         entry.transparentColor, entry.tolerance}),
              (std::vector<std::int32_t>{-1, -1, 32, 24, 0, 0, 0}));

    EXPECT_TRUE(isChecked(Size32Option));
    EXPECT_TRUE(isChecked(Depth24Option));
    EXPECT_FALSE(isChecked(TransparentCheck));
    // Runs over control numbers, so it relies on the controls from ColorSwatch to PickButtonLabel
    // being numbered in a row, with none between them that works without transparency.
    for (std::int32_t control = ColorSwatch; control <= PickButtonLabel; ++control)
        EXPECT_FALSE(controlWidget(control)->isEnabled()) << "control " << control << " waits for transparency";
    EXPECT_EQ(caption(ToleranceLabel), QStringLiteral("0% Tolerance"));
    EXPECT_EQ(qobject_cast<QComboBox*>(controlWidget(ZoomCombo))->currentText(), QStringLiteral("100 %"));
    EXPECT_EQ(selectedListIndex(ZoomCombo), 0);
}

TEST_F(StartupTest, ControlsSitWhereTheyBelong)
{
    startWithSettings("Language = 0\r\n");
    // A rectangle is x, y, width and height in the client area, which is why the parent is checked
    // together with the numbers.
    struct Placement {
        Control control;
        ControlRect rect;
    };
    // PreviewImage is left out: the preview places it as soon as it refreshes.
    const std::vector<Placement> placements = {
        {SizeFrame, {10, 80, 180, 105}},         {Size16Option, {25, 105, 60, 15}},     {Size24Option, {25, 130, 60, 15}},
        {Size32Option, {25, 155, 60, 15}},       {Size48Option, {110, 105, 60, 15}},    {Size64Option, {110, 130, 60, 15}},
        {Size128Option, {110, 155, 70, 15}},     {TransparencyFrame, {10, 195, 180, 255}}, {TransparentCheck, {25, 220, 120, 15}},
        {ColorSwatch, {25, 261, 20, 20}},        {ColorLabel, {50, 265, 100, 15}},      {ToleranceSlider, {20, 296, 160, 25}},
        {ToleranceLabel, {25, 326, 100, 15}},    {ChooseColorLabel, {25, 356, 150, 15}}, {PaletteButton, {48, 381, 28, 28}},
        {PaletteButtonLabel, {34, 417, 56, 15}}, {PickButton, {124, 381, 28, 28}},      {PickButtonLabel, {110, 417, 56, 15}},
        {DepthFrame, {200, 80, 280, 80}},        {Depth1Option, {215, 105, 120, 15}},   {Depth4Option, {215, 130, 120, 15}},
        {Depth8Option, {350, 105, 120, 15}},     {Depth24Option, {350, 130, 120, 15}},  {PreviewFrame, {200, 170, 280, 280}},
    };
    for (const Placement& placement : placements) {
        SCOPED_TRACE(testing::Message() << "control " << placement.control);
        EXPECT_EQ(controlWidget(placement.control)->parentWidget(), clientArea());
        const ControlRect rect = controlRect(placement.control);
        // Compared as whole vectors, so that a failure prints both rectangles and not just the
        // first number that differs.
        EXPECT_EQ((std::vector<std::int32_t>{rect.x, rect.y, rect.width, rect.height}),
                  (std::vector<std::int32_t>{placement.rect.x, placement.rect.y, placement.rect.width, placement.rect.height}));
    }

    const auto* tabs = qobject_cast<QTabBar*>(controlWidget(EntryTabs));
    const QRect tab = tabs->tabRect(0);
    // The gap above the tab is repeated below it: a tab at y 2 with a height of 26 needs a bar of
    // 2 + 26 + 2 = 30 pixels.
    EXPECT_EQ(tabs->geometry(), QRect(0, 45, 490, tab.y() + tab.height() + tab.y())) << "height fitted to the tab row";

    QWidget* zoom = controlWidget(ZoomCombo);
    EXPECT_EQ(zoom->parentWidget(), mainToolBar());
    // Relative to the tool bar, its parent, and not to the client area like the rectangles above.
    EXPECT_EQ(zoom->pos(), QPoint(218, 5));
    EXPECT_EQ(zoom->width(), 80);
}

TEST_F(StartupTest, ToolBarHoldsSixButtonsInPairsAndTheZoomList)
{
    startWithSettings("Language = 0\r\n");
    QToolBar* bar = mainToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->pos(), QPoint(0, 0));
    EXPECT_EQ(bar->iconSize(), QSize(24, 24));

    const QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), 8);
    // Numbers are tool buttons and -1 stands for a separator, which makes eight actions out of six
    // buttons. `tips` runs in step with this list and holds an empty text at each separator.
    const std::vector<std::int32_t> buttons = {0, 1, -1, 2, 3, -1, 4, 5};
    const std::vector<const char*> tips = {"Load Image", "Create Icon", "", "Add Image", "Delete Image", "", "Zoom +", "Zoom -"};
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const auto slot = static_cast<std::size_t>(i);
        SCOPED_TRACE(testing::Message() << "position " << i + 1);
        EXPECT_EQ(actions[i]->isSeparator(), buttons[slot] < 0);
        // A separator has no button number to look up and no tip to compare.
        if (buttons[slot] < 0)
            continue;
        EXPECT_EQ(actions[i], toolButtonAction(buttons[slot]));
        EXPECT_EQ(actions[i]->toolTip(), QString::fromLatin1(tips[slot]));
    }
    const QWidget* lastButton = bar->widgetForAction(actions.back());
    // Both positions are in the tool bar's coordinates, so they can be compared directly.
    EXPECT_GT(controlWidget(ZoomCombo)->x(), lastButton->geometry().right()) << "the zoom list lies right of the buttons";

    const QList<QAction*> previewItems = mainMenu(1)->actions();
    ASSERT_EQ(previewItems.size(), 2);
    EXPECT_EQ(previewItems[0], menuItemAction(ZoomInCommand));
    EXPECT_EQ(previewItems[0]->text(), QStringLiteral("Zoom +"));
    EXPECT_EQ(previewItems[1]->text(), QStringLiteral("Zoom -"));
}

TEST_F(StartupTest, FocusMovesInCreationOrder)
{
    startWithSettings("Language = 0\r\n");
    std::vector<std::int32_t> order;
    QWidget* widget = controlWidget(EntryTabs);
    // The focus chain is a ring, so the walk ends where it began; the test stands at the end of
    // the loop because start and goal are the same widget. Widgets on the chain that are not
    // numbered controls match nothing and are passed over.
    do {
        for (std::int32_t control = 0; control < ControlCount; ++control)
            if (controlWidget(control) == widget)
                order.push_back(control);
        widget = widget->nextInFocusChain();
    } while (widget != controlWidget(EntryTabs));
    // 17 stands before 16 on purpose: focus reaches these two in the reverse order of their
    // numbers.
    EXPECT_EQ(order, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 16, 18, 19, 20, 21, 22, 23,
                                                24, 25, 26}));
}

TEST_F(StartupTest, StoredGermanShowsFromTheStartWithItsUmlauts)
{
    startWithSettings("Language = 1\r\n");
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Pixmint"));
    EXPECT_EQ(tabLabel(0), "Bild 1");
    EXPECT_EQ(mainMenu(0)->title(), QStringLiteral("Bild"));
    EXPECT_EQ(menuItemAction(AboutCommand)->text(), QString::fromUtf8("Über ..."));
    EXPECT_EQ(toolButtonAction(AddImageCommand)->toolTip(), QString::fromUtf8("Bild hinzufügen"));
    EXPECT_EQ(caption(SizeFrame), QString::fromUtf8("Größe in Pixel"));
    EXPECT_EQ(caption(ChooseColorLabel), QString::fromUtf8("Transparente Farbe wählen:"));
    EXPECT_EQ(caption(Depth1Option), QStringLiteral("1-Bit (2 Farben)"));
    EXPECT_EQ(caption(ToleranceLabel), QStringLiteral("0% Toleranz"));
}

TEST_F(StartupTest, UnknownStoredLanguageShowsEnglishAndStoresIt)
{
    // Only 0 and 1 are known languages, so 2 has to fall back to English.
    startWithSettings("Language = 2\r\n");
    EXPECT_EQ(currentLanguage, 0);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Pixmint"));
    EXPECT_EQ(tabLabel(0), "Image 1");
    EXPECT_EQ(caption(ToleranceLabel), QStringLiteral("0% Tolerance"));
    for (std::int32_t menu = 0; menu < 4; ++menu)
        EXPECT_FALSE(mainMenu(menu)->title().isEmpty()) << "menu " << menu;
    EXPECT_TRUE(mainMenu(0)->title().contains(QStringLiteral("Image")));
    EXPECT_EQ(caption(SizeFrame), QStringLiteral("Size in Pixel"));
    EXPECT_EQ(toolButtonAction(LoadImageCommand)->toolTip(), QStringLiteral("Load Image"));
    EXPECT_TRUE(menuItemAction(EnglishCommand)->isEnabled());
    EXPECT_TRUE(menuItemAction(GermanCommand)->isEnabled());

    // Ended here and not in TearDown(), because the settings are written at the end and the test
    // wants to read them. The file then holds the corrected 0 in place of the 2.
    endProgram(true);
    windowOpened = false;
    EXPECT_EQ(readFileBytes(folder.file("Settings.ini")), bytesOf("Language = 0\r\n"));
}

TEST_F(StartupTest, EndClosesTheWindowAndStoresTheLanguage)
{
    // Starts without a settings file, so the language depends on the machine; the test therefore
    // checks that the file appears, not what it says.
    start();
    ASSERT_TRUE(windowOpened);
    const std::string settings = folder.file("Settings.ini");
    // Shows that starting alone writes nothing, so a file found later must come from ending the
    // program.
    ASSERT_FALSE(std::filesystem::exists(settings));
    endProgram(true);
    windowOpened = false;
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(settings));
    // Ending the program also has to reset the handles, so that none is left pointing at a
    // released picture.
    for (const PictureHandle picture : fixedPictures)
        EXPECT_EQ(picture, NoPicture);
}

TEST_F(StartupTest, WindowThatCannotOpenShowsTheEnglishErrorAndWritesNothing)
{
    // The answer must be waiting before start(), since the error message comes up inside that call
    // and would find nobody to close it.
    requesters_testing::script({requesters_testing::Answer{}});
    window_testing::refuseToOpenWindow(true);
    writeFileBytes(folder.file("Other.txt"), bytesOf("keeps the folder honest"));
    start();
    endProgram(windowOpened);

    EXPECT_FALSE(windowOpened);
    // Stops the test unless exactly one message was shown, because the next line reads the first
    // one.
    ASSERT_EQ(requesters_testing::asked().size(), 1u);
    const requesters_testing::Asked& box = requesters_testing::asked()[0];
    EXPECT_EQ(box.kind, requesters_testing::Kind::message);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, "Window could not be created.");
    EXPECT_EQ(box.icon, MessageIcon::error);
    EXPECT_EQ(box.buttons, MessageButtons::ok);
    EXPECT_FALSE(std::filesystem::exists(folder.file("Settings.ini")));
}

TEST_F(StartupTest, FixedPicturesComeFromTheEmbeddedIconFiles)
{
    struct Expected {
        FixedPicture picture;
        EmbeddedIcon icon;
        std::int32_t edge;
        // Matches an icon file with one uncompressed 24-bit picture: 62 bytes of headers, 24 * 24
        // * 3 = 1728 of colour and 24 * 4 = 96 of mask make 1886. For 16 pixels it is 62 + 768 +
        // 64 = 894.
        std::size_t fileBytes;
    };
    const std::vector<Expected> pictures = {
        {LoadImagePicture, EmbeddedIcon::loadImage, 24, 1886},
        {CreateIconPicture, EmbeddedIcon::createIcon, 24, 1886},
        {AddImagePicture, EmbeddedIcon::addImage, 24, 1886},
        {DeleteImagePicture, EmbeddedIcon::deleteImage, 24, 1886},
        {ZoomInPicture, EmbeddedIcon::zoomIn, 24, 1886},
        {ZoomOutPicture, EmbeddedIcon::zoomOut, 24, 1886},
        {PalettePicture, EmbeddedIcon::palette, 16, 894},
        {PickPicture, EmbeddedIcon::pick, 16, 894}};
    startWithSettings("Language = 0\r\n");
    for (const Expected& expected : pictures) {
        SCOPED_TRACE(testing::Message() << "picture " << expected.picture);
        EXPECT_EQ(embeddedIconFile(expected.icon).size(), expected.fileBytes);
        const PictureHandle picture = fixedPictures[static_cast<std::size_t>(expected.picture)];
        ASSERT_TRUE(isValidPicture(picture));
        EXPECT_EQ(pictureWidth(picture), expected.edge);
        EXPECT_EQ(pictureHeight(picture), expected.edge);
        // The alpha value is read only after the picture is known to have an alpha channel.
        ASSERT_TRUE(pictureHasAlpha(picture));
        EXPECT_EQ(readAlpha(picture, 0, 0), 0) << "the corner is transparent";
    }
    // Checked apart from the table, which pairs pictures with icon files; its middle has to be
    // black right after the start.
    const PictureHandle swatch = fixedPictures[SwatchPicture];
    EXPECT_EQ(pictureWidth(swatch), 16);
    EXPECT_EQ(readPixel(swatch, 8, 8), makeColorRef(0, 0, 0));

    const QList<QSize> iconSizes = mainWindow()->windowIcon().availableSizes();
    // The order counts too, since lists are compared element by element.
    EXPECT_EQ(iconSizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
}

} // namespace
