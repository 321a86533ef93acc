/*
 * Tests how a chosen picture file becomes the source and scaled pictures of the current entry.
 * loadThroughChooser() scripts the chooser's answer and then runs the three steps in their fixed
 * order: requesting the picture, accepting it into the entry, and scaling it. Each step uses what
 * the one before left behind. The dialogs shown are read back from requesters_testing::asked(),
 * and the entry's handles show which pictures are held or freed.
 */
#include "app/picture_loading.h"

#include "app/entry_table.h"
#include "model/icon_entry.h"
#include "model/picture_scaling.h"
#include "picture_writers.h"
#include "imaging/picture_raster.h"
#include "formats/picture_files.h"
#include "window/requesters.h"
#include "support/temp_folder.h"
#include "window_probe.h"
#include "support/picture_alpha.h"

#include <gtest/gtest.h>

namespace {

using requesters_testing::Answer;
using requesters_testing::Kind;

class PictureLoadingTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerPictureDecoders();
        startTestWindow();
    }
    void TearDown() override
    {
        // The script lives outside the fixture, so it is ended here and not left for the next
        // test.
        requesters_testing::stopScripting();
        endTestWindow();
    }

    std::string writePicture(const std::string& name, std::int32_t width, std::int32_t height)
    {
        const std::string path = folder.file(name);
        writeFileBytes(path, writePng(width, height, patternColor));
        return path;
    }

    // The command as the event loop runs it, with the chooser answering `path`.
    void loadThroughChooser(const std::string& path)
    {
        requesters_testing::script({Answer{MessageAnswer::ok, path, -1}});
        // Accepting settles both the source picture and the entry's size, and makeScaledPicture()
        // needs both, so it has to come after this.
        acceptLoadedPicture(currentEntry(), requestSourcePicture());
        makeScaledPicture(currentEntry());
    }

    // Compares contents where handles may differ. A handle without a picture gives false, even
    // when both are missing. The dimensions are compared too, because a 4 x 2 and a 2 x 4 picture
    // can hold the same run of rgb values.
    static bool samePixels(PictureHandle a, PictureHandle b)
    {
        const PictureRaster* left = findPicture(a);
        const PictureRaster* right = findPicture(b);
        return left != nullptr && right != nullptr && left->width == right->width && left->height == right->height &&
               left->rgb == right->rgb;
    }

    TempFolder folder;
};

TEST_F(PictureLoadingTest, TheChooserAsksWithTheLoadTitleAndFilterList)
{
    loadThroughChooser(writePicture("a.png", 16, 16));
    // A load that works asks only once; a failed one would add a message box to this record.
    ASSERT_EQ(requesters_testing::asked().size(), 1u);
    const auto& asked = requesters_testing::asked()[0];
    EXPECT_EQ(asked.kind, Kind::openFile);
    EXPECT_EQ(asked.title, "Load Image ...");
    // Text 36 with "*.tif" beside each "*.tiff"; the labels stay as they are.
    EXPECT_EQ(asked.text, "Supported image files|*.bmp;*.jpg;*.jpeg;*.tiff;*.tif;*.png;*.tga|Bitmap (*.bmp)|*.bmp|"
                          "JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg|TIFF (*.tiff)|*.tiff;*.tif|PNG (*.png)|*.png|TGA (*.tga)|*.tga");
}

TEST_F(PictureLoadingTest, SizeFollowsThePictureAndTheScaledPictureIsSquare)
{
    struct SizeCase {
        const char* name;
        std::int32_t width, height, sizeBefore, expectedSize;
    };
    // A square picture whose edge is an icon size sets the entry to that edge; the others give 32.
    // The first three rows start from a different size so that the change shows. The last starts
    // from 128 to show that 32 is a fixed fallback and not the previous size being kept.
    const SizeCase cases[] = {
        {"48 x 48 keeps its edge", 48, 48, 32, 48},
        {"16 x 16 keeps its edge", 16, 16, 32, 16},
        {"128 x 128 keeps its edge", 128, 128, 16, 128},
        {"48 x 47 is not square", 48, 47, 32, 32},
        {"256 x 256 is no icon size", 256, 256, 32, 32},
        {"100 x 50 into an entry sized 128", 100, 50, 128, 32},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one entry, so the size left by the row before is overwritten first.
        currentEntry().size = c.sizeBefore;
        loadThroughChooser(writePicture("picture.png", c.width, c.height));
        const IconEntry& entry = currentEntry();
        EXPECT_EQ(entry.size, c.expectedSize);
        ASSERT_TRUE(isValidPicture(entry.sourceImage));
        EXPECT_EQ(pictureWidth(entry.sourceImage), c.width);
        EXPECT_EQ(pictureHeight(entry.sourceImage), c.height);
        ASSERT_TRUE(isValidPicture(entry.scaledImage));
        // The source keeps its own shape, but the scaled picture is always square: 100 x 50
        // becomes 32 x 32.
        EXPECT_EQ(pictureWidth(entry.scaledImage), c.expectedSize);
        EXPECT_EQ(pictureHeight(entry.scaledImage), c.expectedSize);
        // Two handles are needed even when no scaling takes place, since the entry holds and
        // releases the two pictures separately.
        EXPECT_NE(entry.scaledImage, entry.sourceImage);
    }
}

TEST_F(PictureLoadingTest, APictureOfTheEntrySizeIsCopiedPixelForPixel)
{
    // 48 is an icon size, so the entry takes it over and source and target match; the scaler then
    // has no reason to alter a pixel.
    loadThroughChooser(writePicture("exact.png", 48, 48));
    EXPECT_TRUE(samePixels(currentEntry().scaledImage, currentEntry().sourceImage));
}

// The window reads no alpha: a transparent PNG's hidden colours are what the
// entry holds and scales, exactly as the icon will store them, instead of
// being weighted away by their alpha.
TEST_F(PictureLoadingTest, AlphaIsDroppedAtLoadAndTheColoursScaleAsStored)
{
    const ColorRef red = makeColorRef(255, 0, 0);
    const ColorRef blue = makeColorRef(0, 0, 255);
    PngOptions rgba;
    rgba.channels = 4;
    // The left half is opaque and the right half fully transparent, with the colour edge at the
    // same column 48.
    rgba.alphaAt = [](std::int32_t x, std::int32_t) { return static_cast<std::uint8_t>(x < 48 ? 255 : 0); };
    const std::string path = folder.file("half-transparent.png");
    writeFileBytes(path, writePng(96, 96, [&](std::int32_t x, std::int32_t) { return x < 48 ? red : blue; }, rgba));

    loadThroughChooser(path);
    const IconEntry& entry = currentEntry();
    // 96 is not one of the icon sizes, so the entry falls back to 32, an exact reduction by 3.
    ASSERT_EQ(entry.size, 32);
    EXPECT_FALSE(pictureHasAlpha(entry.sourceImage));
    EXPECT_FALSE(pictureHasAlpha(entry.scaledImage));
    // Lies in the transparent half, so blue here shows that the hidden colour survived loading.
    EXPECT_EQ(readPixel(entry.sourceImage, 95, 0), blue);
    // The edge at 48 falls on 48 / 3 = 16. Column 15 stands for source columns 45 to 47 and column
    // 16 for 48 to 50, so neither mixes the colours and both can be compared exactly.
    for (const std::int32_t x : {0, 15, 16, 31}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(readPixel(entry.scaledImage, x, 20), x < 16 ? red : blue);
    }
}

TEST_F(PictureLoadingTest, ANewPictureFreesTheOldOnes)
{
    loadThroughChooser(writePicture("first.png", 16, 16));
    // A copy, so the first pair of handles is still at hand once the entry holds the second pair.
    const IconEntry before = currentEntry();
    loadThroughChooser(writePicture("second.png", 24, 24));
    EXPECT_FALSE(isValidPicture(before.sourceImage));
    EXPECT_FALSE(isValidPicture(before.scaledImage));
    EXPECT_EQ(currentEntry().size, 24);
}

TEST_F(PictureLoadingTest, AFailedLoadShowsTheErrorAndKeepsTheEntry)
{
    loadThroughChooser(writePicture("good.png", 24, 24));
    const IconEntry before = currentEntry();
    const std::string text = "not a picture";
    writeFileBytes(folder.file("broken.bmp"), {text.begin(), text.end()});

    // Two answers, because a failed load asks twice: first the chooser, then the error box.
    requesters_testing::script({Answer{MessageAnswer::ok, folder.file("broken.bmp"), -1}, Answer{}});
    const WindowLoad result = requestSourcePicture();
    EXPECT_EQ(result.load.picture, FailedPicture);
    // Called with the failed result on purpose: accepting it must leave the entry's source and
    // size alone.
    acceptLoadedPicture(currentEntry(), result);
    makeScaledPicture(currentEntry());

    // The chooser of the first load is not counted, as script() starts a new record.
    ASSERT_EQ(requesters_testing::asked().size(), 2u);
    const auto& message = requesters_testing::asked()[1];
    EXPECT_EQ(message.kind, Kind::message);
    EXPECT_EQ(message.title, "Error");
    EXPECT_EQ(message.text, "Image could not be loaded.");
    EXPECT_EQ(message.icon, MessageIcon::error);
    EXPECT_EQ(message.buttons, MessageButtons::ok);
    const IconEntry& after = currentEntry();
    EXPECT_EQ(after.sourceImage, before.sourceImage);
    EXPECT_EQ(after.size, 24);
    // Compared by pixels because scaling again may give a new handle. Source and scaled picture
    // can be equal here only because 24 x 24 is also the entry's size.
    EXPECT_TRUE(samePixels(after.scaledImage, before.sourceImage)) << "rebuilt from the old source";
}

TEST_F(PictureLoadingTest, CancellingChangesNothingAndSaysNothing)
{
    loadThroughChooser(writePicture("good.png", 16, 16));
    const IconEntry before = currentEntry();
    requesters_testing::script({Answer{MessageAnswer::ok, "", -1}});
    const WindowLoad result = requestSourcePicture();
    // NoPicture stands for a cancelled request and FailedPicture for a load that went wrong; only
    // the second comes with a message box.
    EXPECT_EQ(result.load.picture, NoPicture);
    acceptLoadedPicture(currentEntry(), result);
    EXPECT_EQ(requesters_testing::asked().size(), 1u) << "only the chooser";
    EXPECT_EQ(currentEntry().sourceImage, before.sourceImage);
    // Handles can be compared directly here because makeScaledPicture() is not run after the
    // cancelled request.
    EXPECT_EQ(currentEntry().scaledImage, before.scaledImage);
}

TEST_F(PictureLoadingTest, WithoutASourceThereIsNothingToScale)
{
    IconEntry& entry = currentEntry();
    ASSERT_FALSE(isValidPicture(entry.sourceImage));
    // The missing source is reported in the return value and also stored in the entry, so both are
    // checked.
    EXPECT_EQ(makeScaledPicture(entry), NoPicture);
    EXPECT_EQ(entry.scaledImage, NoPicture);
}

} // namespace
