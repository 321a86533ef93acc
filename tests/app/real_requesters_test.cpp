/*
 * Runs the program's message boxes, file choosers and colour chooser as real Qt dialogs and checks
 * what they show and what becomes of the answer. A dialog blocks the call that opens it, so each
 * test first registers an answer with answerNextDialog and only then gives the command or clicks
 * the button. The answer copies what it needs into local variables and closes the dialog; the
 * checks follow once the call has returned. The later tests repeat this in English and German to
 * see that filters, file details and button texts follow the language.
 */
#include "app_session.h"
#include "support/answer_dialog.h"
#include "app/entry_table.h"
#include "window/requesters.h"
#include "window/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QMimeDatabase>
#include <QTest>
#include <QTreeView>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <functional>

namespace {

// The requesters as the user meets them: real Qt dialogs, answered from a
// timer once the dialog is up, since each blocks the program until closed.
class RealRequestersTest : public AppSession {
protected:
    void SetUp() override
    {
        // The base set-up runs first and scripting is stopped after it, so it is off when the test
        // body starts, whatever the set-up did.
        AppSession::SetUp();
        requesters_testing::stopScripting();
    }
};

TEST_F(RealRequestersTest, MessageBoxAsksBeforeOverwritingAndNoKeepsTheFile)
{
    loadIntoCurrentEntry(writePicture("source.png", 16, 16, distinctColor));
    // These bytes are no icon, so any write to the file would show in the comparison at the end.
    const std::vector<std::uint8_t> oldIcon = {'o', 'l', 'd'};
    writeFileBytes(folder.file("out.ico"), oldIcon);

    answerNextDialog<QFileDialog>([this](QFileDialog* chooser) {
        // The name is given without an extension. The question about out.ico can come up only if
        // .ico is added before the program looks for an existing file.
        chooser->selectFile(QString::fromStdString(folder.file("out")));
        // QFileDialog makes accept() protected, while it is public in QDialog; the call through
        // the base still reaches the file dialog's own version.
        static_cast<QDialog*>(chooser)->accept();
    });
    QString shownText;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    // Registered before the command as well, since choose() returns only when both the chooser and
    // this box are closed.
    answerNextDialog<QMessageBox>([&](QMessageBox* box) {
        shownText = box->text();
        shownIcon = box->icon();
        box->button(QMessageBox::No)->click();
    });
    choose(CreateIconCommand);

    EXPECT_EQ(shownText.toStdString(), "The file you specified already exists.\nDo you want to overwrite it?");
    EXPECT_EQ(shownIcon, QMessageBox::Warning);
    EXPECT_EQ(readFileBytes(folder.file("out.ico")), oldIcon);
}

TEST_F(RealRequestersTest, SaveChooserWritesTheNameTheUserTyped)
{
    loadIntoCurrentEntry(writePicture("source.png", 16, 16, distinctColor));
    QString title;
    answerNextDialog<QFileDialog>([&](QFileDialog* chooser) {
        title = chooser->windowTitle();
        // The extension is typed in capitals, but the file looked for below ends in .ico. On a
        // file system that tells the two apart, this proves the ending is rewritten.
        chooser->selectFile(QString::fromStdString(folder.file("typed name.ICO")));
        static_cast<QDialog*>(chooser)->accept();
    });
    choose(CreateIconCommand);

    EXPECT_EQ(title.toStdString(), "Icon save as ...");
    EXPECT_TRUE(std::filesystem::exists(folder.file("typed name.ico")));
}

TEST_F(RealRequestersTest, ColorChooserOpensAtTheEntryColourAndStoresTheChoice)
{
    clickControl(TransparentCheck); // the palette button works only with transparency on
    // Three different channel values, so that red and blue swapped on the way to Qt would be
    // noticed.
    currentEntry().transparentColor = static_cast<std::int32_t>(makeColorRef(200, 100, 50));
    QColor shownAtStart;
    answerNextDialog<QColorDialog>([&](QColorDialog* chooser) {
        // Has to be read before the new colour is set, which would replace it.
        shownAtStart = chooser->currentColor();
        chooser->setCurrentColor(QColor(10, 20, 30));
        static_cast<QDialog*>(chooser)->accept();
    });
    clickControl(PaletteButton);

    EXPECT_EQ(shownAtStart, QColor(200, 100, 50));
    EXPECT_EQ(static_cast<ColorRef>(currentEntry().transparentColor), makeColorRef(10, 20, 30));

    // The second round picks a colour but cancels; the entry must keep the 10, 20, 30 stored in
    // the first.
    answerNextDialog<QColorDialog>([](QColorDialog* chooser) {
        chooser->setCurrentColor(QColor(90, 90, 90));
        chooser->reject();
    });
    clickControl(PaletteButton);
    EXPECT_EQ(static_cast<ColorRef>(currentEntry().transparentColor), makeColorRef(10, 20, 30));
}

TEST_F(RealRequestersTest, AboutBoxIsAnInformationBox)
{
    QString title;
    // Starts as NoIcon, so the check below cannot pass unless the answer has run.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    answerNextDialog<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    choose(AboutCommand);
    EXPECT_EQ(title.toStdString(), "About Pixmint 2.0");
    EXPECT_EQ(icon, QMessageBox::Information);
}

} // namespace

namespace {

// The texts of the chooser's file type list as the user sees them, and the
// filters behind them (what the list really matches).
struct ShownFilters {
    // Filled from the combo box; if that is not found the list stays empty and the comparison in
    // the test fails.
    QStringList shown;
    QStringList matched;
};

// Reads the next chooser into `filters` and cancels it.
void readNextChooser(ShownFilters& filters)
{
    // The answer runs only when a chooser opens, so `filters` must live until the command after
    // this call has returned.
    answerNextDialog<QFileDialog>([&filters](QFileDialog* chooser) {
        if (auto* list = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int item = 0; item < list->count(); ++item)
                filters.shown.append(list->itemText(item));
        filters.matched = chooser->nameFilters();
        chooser->reject();
    });
}

TEST_F(RealRequestersTest, FileTypeListsShowEachTextOnceAndTiffTakesBothSpellings)
{
    for (const auto& [language, supported] :
         {std::pair{EnglishCommand, QStringLiteral("Supported image files")},
          {GermanCommand, QString::fromUtf8("Unterstützte Bilddateien")}}) {
        SCOPED_TRACE(supported.toStdString());
        choose(language);
        // A new object for each chooser, because the shown texts are appended and would pile up.
        ShownFilters pictures;
        readNextChooser(pictures);
        choose(LoadImageCommand);
        EXPECT_EQ(pictures.shown, (QStringList{supported, "Bitmap (*.bmp)", "JPEG (*.jpg, *.jpeg)", "TIFF (*.tiff)",
                                              "PNG (*.png)", "TGA (*.tga)"}));
        // Stops here if the count is wrong, since the next lines index into the list. The filters
        // may match more than the list shows: *.tif is matched for TIFF but not displayed.
        ASSERT_EQ(pictures.matched.size(), 6);
        EXPECT_TRUE(pictures.matched[0].endsWith("(*.bmp *.jpg *.jpeg *.tiff *.tif *.png *.tga)")) << pictures.matched[0].toStdString();
        EXPECT_TRUE(pictures.matched[3].endsWith("(*.tiff *.tif)")) << pictures.matched[3].toStdString();
        EXPECT_TRUE(pictures.matched[1].endsWith("(*.bmp)")) << "other filters keep their patterns";

        loadIntoCurrentEntry(writePicture("source.png", 16, 16, distinctColor));
        ShownFilters icons;
        readNextChooser(icons);
        choose(CreateIconCommand);
        EXPECT_EQ(icons.shown, QStringList{"Windows Icon (*.ico)"});
    }
}

// The chooser's list writes sizes, dates and file types the way the
// language does: German as in Germany, English as the user's own locale.
TEST_F(RealRequestersTest, FileListWritesSizesDatesAndTypesInTheLanguage)
{
    // A picture file of 6031 bytes, last changed on 16 December 2023 at 14:05.
    std::vector<std::uint8_t> bytes(6031, 0);
    // Only these eight bytes and the file name mark the file as a PNG; the rest is zeros.
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(std::begin(signature), std::end(signature), bytes.begin());
    const std::string path = folder.file("sample.png");
    writeFileBytes(path, bytes);
    const QDateTime changed(QDate(2023, 12, 16), QTime(14, 5));
    QFile file(QString::fromStdString(path));
    // The time is set after the contents are written, because writing would change it again.
    // setFileTime needs an open file, hence the order of the two conditions.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(changed, QFileDevice::FileModificationTime));
    file.close();

    struct Shown {
        QString size;
        QString date;
        QString type;
    };
    // Opens the chooser in the current language, reads the sample file's row and cancels, so it
    // can be called once per language.
    const auto shownInTheChooser = [this] {
        Shown shown;
        answerNextDialog<QFileDialog>([this, &shown](QFileDialog* chooser) {
            chooser->setDirectory(QString::fromStdString(folder.path().string()));
            // Found by the object name that Qt gives the detailed list in its own file dialog.
            const auto* list = chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
            const QAbstractItemModel* model = list->model();
            // The folder is read in the background; its rows come when ready.
            QModelIndex row;
            // Waiting this way keeps events running, so the rows can arrive; it gives up after a
            // time limit and returns false.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                const QModelIndexList found =
                    model->match(model->index(0, 0, list->rootIndex()), Qt::DisplayRole, QStringLiteral("sample.png"));
                // With no match yet, value(0) gives an invalid index and the wait goes on.
                row = found.value(0);
                return row.isValid();
            })) << "the file's row never came";
            // Qt's file model has size, type and date in columns 1, 2 and 3, while Shown takes the
            // date before the type. An invalid row gives empty texts here.
            shown = {row.siblingAtColumn(1).data().toString(), row.siblingAtColumn(3).data().toString(),
                     row.siblingAtColumn(2).data().toString()};
            chooser->reject();
        });
        choose(LoadImageCommand);
        return shown;
    };

    choose(GermanCommand);
    const Shown german = shownInTheChooser();
    // 6031 / 1024 is about 5.89, written with a decimal comma in German.
    EXPECT_EQ(german.size.toStdString(), "5,89 KiB");
    EXPECT_EQ(german.date.toStdString(), "16.12.23 14:05");
    EXPECT_EQ(german.type.toStdString(), "PNG-Bild");

    choose(EnglishCommand);
    const Shown english = shownInTheChooser();
    // The expected English texts are computed from the system's locale, so the test does not
    // depend on how the machine is set up.
    EXPECT_EQ(english.size, QLocale::system().formattedDataSize(6031));
    EXPECT_EQ(english.date, QLocale::system().toString(changed, QLocale::ShortFormat));
    EXPECT_EQ(english.type, QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)).comment());
}

// Buttons and labels that the toolkit draws itself follow the language too,
// and switch back with it.
TEST_F(RealRequestersTest, ToolkitTextsOfTheRequestersFollowTheLanguage)
{
    loadIntoCurrentEntry(writePicture("source.png", 16, 16, distinctColor));
    // Asked straight, not through Create Icon: a file chooser in front of
    // the question only adds a dialog the test must get past.
    const auto buttonTextsOfAQuestion = [] {
        QStringList texts;
        answerNextDialog<QMessageBox>([&texts](QMessageBox* box) {
            // The texts keep their & shortcut marks, which differ between the languages too: &Yes
            // becomes &Ja.
            texts = {box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text()};
            box->button(QMessageBox::No)->click();
        });
        // The returned answer shows that the click on No reached the caller.
        EXPECT_EQ(showMessageBox("Pixmint", "Replace?", MessageIcon::warning, MessageButtons::yesNo), MessageAnswer::no);
        return texts;
    };
    const auto cancelTextOfTheColorChooser = [this] {
        QString text;
        answerNextDialog<QColorDialog>([&text](QColorDialog* chooser) {
            // If there is no button box the text stays empty and the comparison fails. The & is
            // removed here, so the check does not depend on a shortcut mark.
            if (auto* buttons = chooser->findChild<QDialogButtonBox*>())
                text = buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
            chooser->reject();
        });
        clickControl(PaletteButton);
        return text;
    };
    // Clicked just once: another click would turn transparency off again, and the colour chooser
    // is opened twice below.
    clickControl(TransparentCheck); // the palette button works only with transparency on

    EXPECT_EQ(buttonTextsOfAQuestion(), (QStringList{"&Yes", "&No"}));
    EXPECT_EQ(cancelTextOfTheColorChooser(), QStringLiteral("Cancel"));

    choose(GermanCommand);
    EXPECT_EQ(buttonTextsOfAQuestion(), (QStringList{"&Ja", "&Nein"}));
    EXPECT_EQ(cancelTextOfTheColorChooser(), QStringLiteral("Abbrechen"));

    // Going back to English shows that the German texts are really taken away and do not stay once
    // loaded.
    choose(EnglishCommand);
    EXPECT_EQ(buttonTextsOfAQuestion(), (QStringList{"&Yes", "&No"}));
}

} // namespace
