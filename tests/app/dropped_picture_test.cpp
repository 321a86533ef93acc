/*
 * Drops files onto the window of a running session and checks that they load as the load command
 * would, or are refused without touching the entry. Each drop is played by sending an enter event
 * and a drop event straight to the main window, which answers at once whether it takes them. The
 * loading itself waits in the queue until the loop steps run, so the mode the program is in can
 * change between the drop and its handling. One test depends on exactly that.
 */
#include "app_session.h"
#include "app/entry_table.h"
#include "app/preview.h"
#include "window/window_access.h"
#include "window/window.h"
#include "window_probe.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the window made of a drag: whether it took the drag on entering and
// the drop at its end.
struct DropOutcome {
    bool entered = false;
    bool dropped = false;
};

class DroppedPictureTest : public AppSession {
protected:
    // Drags `urls` over the middle of the window and drops them there, as a
    // file manager does, offering a copy or a move; then runs the loop.
    static DropOutcome drop(const QList<QUrl>& urls)
    {
        // Both events keep only a pointer to this object, so it has to live until the second one
        // has been delivered.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = mainWindow()->rect().center();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mainWindow(), &enter);
        // The drop is sent even if the window turned down the enter event, which a real drag would
        // not do. The drop handler's own refusal is thus tested as well.
        QDropEvent dropped(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mainWindow(), &dropped);
        EXPECT_TRUE(!dropped.isAccepted() || dropped.dropAction() == Qt::CopyAction)
            << "a drop is taken as a copy, so no file manager deletes the picture";
        pump();
        return {enter.isAccepted(), dropped.isAccepted()};
    }

    static DropOutcome drop(const std::string& path) { return drop({QUrl::fromLocalFile(QString::fromStdString(path))}); }

    static const std::string& loadFailedMessage()
    {
        static const std::string text = "Image could not be loaded.";
        return text;
    }
};

TEST_F(DroppedPictureTest, APictureLoadsIntoTheSelectedEntryAsLoadImageDoes)
{
    struct Case {
        const char* name;
        const char* file;
        std::int32_t width;
        std::int32_t height;
        std::int32_t size;
    };
    // The second name has spaces and an umlaut, written as its two UTF-8 bytes, so it also checks
    // that such a path survives the way through a file URL.
    for (const Case& c : {Case{"a square of a size offered keeps it", "dropped.png", 48, 48, 48},
                          Case{"any other picture becomes 32 x 32", "Bild f\xC3\xBCr dich.png", 100, 60, 32}}) {
        SCOPED_TRACE(c.name);
        choose(AddImageCommand);
        // Each round loads into a new last tab, so the first entry must still be empty at the end
        // of it.
        clickTab(tabCount() - 1);
        answerRequesters({});
        const DropOutcome outcome = drop(writePicture(c.file, c.width, c.height, distinctColor));
        EXPECT_TRUE(outcome.entered);
        EXPECT_TRUE(outcome.dropped);
        EXPECT_TRUE(messageTexts().empty());
        const IconEntry& entry = currentEntry();
        EXPECT_EQ(entry.size, c.size);
        EXPECT_EQ(pictureWidth(entry.sourceImage), c.width);
        EXPECT_TRUE(previewShowsPicture());
        // The preview is the entry's size times the current zoom factor, so a width that fits
        // shows that the preview was refreshed for the new picture.
        EXPECT_EQ(controlRect(PreviewImage).width, c.size * zoomFactorOf(selectedListIndex(ZoomCombo)));
        // The pattern gives red 7 * 8 + 3 = 59, green 5 * 8 + 5 = 45 and blue 200 - 7 - 5 = 188 at
        // this place.
        EXPECT_EQ(readPixel(entry.sourceImage, 7, 5), distinctColor(7, 5)) << "the dropped picture itself";
        EXPECT_FALSE(isValidPicture(entries[0].sourceImage)) << "the first entry stays empty";
    }
}

TEST_F(DroppedPictureTest, SeveralFilesGiveTheFirst)
{
    const std::string first = writePicture("first.png", 16, 16, distinctColor);
    const std::string second = writePicture("second.png", 24, 24, distinctColor);
    EXPECT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(second))})
                    .dropped);
    // The two pictures differ in size, and each would keep its own, so 16 proves that the first
    // was taken and that the second did not replace it.
    EXPECT_EQ(currentEntry().size, 16);
}

TEST_F(DroppedPictureTest, AnIconOrAFileThatCannotBeLoadedShowsTheLoadingErrorAndChangesNothing)
{
    loadIntoCurrentEntry(writePicture("before.png", 24, 24, distinctColor));
    // This copies the fields, including the picture handles, but not the pictures behind them.
    const IconEntry before = currentEntry();
    const ControlRect previewBefore = controlRect(PreviewImage);

    // A complete icon file, so it is turned down for being an icon and not for being damaged.
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    ASSERT_TRUE(icon.save(QString::fromStdString(folder.file("icon.ico")), "ICO"));
    // Begins like a PNG but breaks off after seven bytes, so the file exists and only decoding it
    // can fail.
    writeFileBytes(folder.file("damaged.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
    for (const std::string name : {"icon.ico", "missing.png", "damaged.png"}) {
        SCOPED_TRACE(name);
        answerRequesters({});
        drop(folder.file(name));
        const std::vector<requesters_testing::Asked> messages = askedOf(requesters_testing::Kind::message);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Error");
        EXPECT_EQ(messages[0].text, loadFailedMessage());
        EXPECT_EQ(messages[0].icon, MessageIcon::error);
        const IconEntry& after = currentEntry();
        EXPECT_EQ(after.sourceImage, before.sourceImage);
        EXPECT_EQ(after.size, 24);
        // An equal handle alone would not show that the picture still exists, so a pixel is read
        // as well. The source is 24 x 24 and the entry's size is 24, so the scaled picture has the
        // same colour at the same place.
        EXPECT_EQ(readPixel(after.scaledImage, 3, 2), distinctColor(3, 2));
        EXPECT_EQ(controlRect(PreviewImage).width, previewBefore.width);
        EXPECT_TRUE(previewShowsPicture());
    }
}

TEST_F(DroppedPictureTest, WhilePickingADropIsRefused)
{
    loadIntoCurrentEntry(writePicture("before.png", 24, 24, distinctColor));
    // The pick button works only with transparency on, so this click has to come first.
    clickControl(TransparentCheck);
    EXPECT_TRUE(mainWindow()->acceptDrops());
    clickControl(PickButton);
    ASSERT_TRUE(pickingMode);
    EXPECT_FALSE(mainWindow()->acceptDrops()) << "the window system offers no drop target";

    answerRequesters({});
    // The events go straight to the window and pass by acceptDrops, so this tests that the
    // handlers refuse the drag themselves.
    const DropOutcome outcome = drop(writePicture("dropped.png", 48, 48, distinctColor));
    EXPECT_FALSE(outcome.entered);
    EXPECT_FALSE(outcome.dropped);
    EXPECT_EQ(currentEntry().size, 24);
    EXPECT_TRUE(pickingMode) << "the refused drop leaves the picking on";
    EXPECT_TRUE(messageTexts().empty());
}

// The window still took drops when the drop came, but the click before it
// started the picking by the time the drop is handled.
TEST_F(DroppedPictureTest, ADropQueuedBehindTheClickThatStartsPickingIsRefused)
{
    loadIntoCurrentEntry(writePicture("before.png", 24, 24, distinctColor));
    clickControl(TransparentCheck);
    // Clicked without clickControl, which would pump and start the picking before the drop.
    QTest::mouseClick(controlWidget(PickButton), Qt::LeftButton);
    ASSERT_FALSE(pickingMode) << "the click is still queued";
    // The pump inside drop works off the queue in order: first the click, which starts the
    // picking, then the drop, which now has to be refused.
    drop(writePicture("dropped.png", 48, 48, distinctColor));
    EXPECT_TRUE(pickingMode);
    EXPECT_EQ(currentEntry().size, 24);
}

TEST_F(DroppedPictureTest, OnlyLocalFilesAreTaken)
{
    // The name ends like a picture's, so it can only be turned down for not being a local file.
    const DropOutcome outcome = drop({QUrl(QStringLiteral("https://example.org/picture.png"))});
    EXPECT_FALSE(outcome.entered);
    EXPECT_FALSE(outcome.dropped);
    EXPECT_FALSE(isValidPicture(currentEntry().sourceImage));
}

} // namespace
