/*
 * Checks the message box and the file and colour choosers in two ways: with scripted answers, and
 * with real Qt dialogs. A real dialog blocks its caller, so those tests first register a function
 * with answerNextDialog, then make the call. The function reads the dialog into local variables
 * and answers it, and the expectations follow once the call has returned.
 */
#include "window/requesters.h"
#include "support/answer_dialog.h"
#include "support/temp_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using requesters_testing::Answer;
using requesters_testing::Kind;

// QFileDialog hides QDialog's public accept(); the user's OK goes through it.
void accept(QFileDialog* chooser) { static_cast<QDialog*>(chooser)->accept(); }

// Types a name into the chooser's name field, as a user does; selectFile()
// would not keep a name whose file does not exist.
void typeName(QFileDialog* chooser, const std::string& name)
{
    // The object name is the one Qt's own dialog gives the field, so this works only with the
    // non-native chooser. A failed assertion leaves just this helper; the calling handler carries
    // on.
    auto* field = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->setText(QString::fromStdString(name));
}

// Labels and patterns alternate between bars, and a semicolon separates the patterns of one label:
// here two filters, the first with two patterns.
const std::string PictureFilters = "Pictures|*.png;*.bmp|Bitmap (*.bmp)|*.bmp";

TEST(ScriptedRequesters, RecordWhatWasAskedAndGiveTheScriptedAnswers)
{
    // The answers are used up in call order: the button for the message box, the path for the two
    // file choosers, the colour for the colour chooser. Four answers serve five calls, so the last
    // call meets an empty script.
    requesters_testing::script({Answer{MessageAnswer::no, "", -1}, Answer{MessageAnswer::ok, "/tmp/a.png", -1},
                                Answer{MessageAnswer::ok, "/tmp/b", -1}, Answer{MessageAnswer::ok, "", 0x123456}});
    EXPECT_EQ(showMessageBox("Title", "Text", MessageIcon::warning, MessageButtons::yesNo), MessageAnswer::no);
    EXPECT_EQ(chooseOpenFile("Open", PictureFilters), "/tmp/a.png");
    EXPECT_EQ(chooseSaveFile("Save", "", "Icons|*.ico", 0), "/tmp/b");
    EXPECT_EQ(chooseColor(0xABCDEF), 0x123456);
    EXPECT_EQ(chooseColor(0), -1) << "a script that ran dry cancels";

    const auto& asked = requesters_testing::asked();
    // The unanswered fifth request is recorded as well. A wrong count ends the test before the
    // indexing below could run past the end.
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].kind, Kind::message);
    EXPECT_EQ(asked[0].title, "Title");
    EXPECT_EQ(asked[0].text, "Text");
    EXPECT_EQ(asked[0].icon, MessageIcon::warning);
    EXPECT_EQ(asked[0].buttons, MessageButtons::yesNo);
    EXPECT_EQ(asked[1].kind, Kind::openFile);
    EXPECT_EQ(asked[1].text, PictureFilters);
    EXPECT_EQ(asked[2].kind, Kind::saveFile);
    EXPECT_EQ(asked[3].kind, Kind::color);
    EXPECT_EQ(asked[3].initialColor, 0xABCDEFu);
    // Stopping also empties the record, so everything of interest has to be read before.
    requesters_testing::stopScripting();
    EXPECT_TRUE(requesters_testing::asked().empty());
}

TEST(RealMessageBox, ShowsTheTextsAndIconAndReportsTheButton)
{
    // Starts with a value the test does not expect, so the check below also fails if the handler
    // never ran.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    answerNextDialog<QMessageBox>([&](QMessageBox* box) {
        icon = box->icon();
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // Windows-1252 bytes: "Größe" with o-umlaut 0xF6 and sharp s 0xDF.
    EXPECT_EQ(showMessageBox("Fehler", "Gr\xF6\xDF" "e", MessageIcon::error, MessageButtons::ok), MessageAnswer::ok);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(title, QStringLiteral("Fehler"));
    EXPECT_EQ(text, QString::fromUtf8("Größe"));

    for (const auto& [button, expected] : {std::pair{QMessageBox::Yes, MessageAnswer::yes}, std::pair{QMessageBox::No, MessageAnswer::no}}) {
        // The copy under the same name is needed because C++17 does not let a lambda capture a
        // structured binding directly.
        answerNextDialog<QMessageBox>([button = button](QMessageBox* box) { box->button(button)->click(); });
        EXPECT_EQ(showMessageBox("Question", "Replace?", MessageIcon::warning, MessageButtons::yesNo), expected);
    }
}

TEST(RealFileChooser, OffersTheFiltersAndReturnsTheChosenPath)
{
    TempFolder folder;
    writeFileBytes(folder.file("picture.png"), {1, 2, 3});
    QString title, selectedFilter;
    QStringList filters;
    // Starts as true, so the later EXPECT_FALSE also proves that the handler ran.
    bool native = true;
    answerNextDialog<QFileDialog>([&](QFileDialog* chooser) {
        title = chooser->windowTitle();
        filters = chooser->nameFilters();
        selectedFilter = chooser->selectedNameFilter();
        native = !chooser->testOption(QFileDialog::DontUseNativeDialog);
        chooser->selectFile(QString::fromStdString(folder.file("picture.png")));
        accept(chooser);
    });
    EXPECT_EQ(chooseOpenFile("Load Image ...", PictureFilters), folder.file("picture.png"));
    EXPECT_EQ(title, QStringLiteral("Load Image ..."));
    // Qt gets the patterns appended to each label, but shows the labels alone.
    EXPECT_EQ(filters, (QStringList{"Pictures (*.png *.bmp)", "Bitmap (*.bmp) (*.bmp)"}));
    EXPECT_EQ(selectedFilter, QStringLiteral("Pictures"));
    EXPECT_FALSE(native);

    answerNextDialog<QFileDialog>([](QFileDialog* chooser) { chooser->reject(); });
    EXPECT_EQ(chooseOpenFile("Load Image ...", PictureFilters), "");
}

TEST(RealFileChooser, AsksAgainWhileTheTypedFolderDoesNotExist)
{
    TempFolder folder;
    int shown = 0;
    answerNextDialog<QFileDialog>([&](QFileDialog* chooser) {
        ++shown;
        typeName(chooser, folder.file("missing folder/picture.png"));
        accept(chooser);
        // Registered only after the first name was accepted with its folder missing, so this
        // handler answers the chooser that comes next. Its path has an existing folder and ends
        // the asking.
        answerNextDialog<QFileDialog>([&](QFileDialog* again) {
            ++shown;
            typeName(again, folder.file("not yet there.png"));
            accept(again);
        });
    });
    EXPECT_EQ(chooseOpenFile("Load Image ...", PictureFilters), folder.file("not yet there.png"))
        << "the file itself need not exist";
    EXPECT_EQ(shown, 2);
}

TEST(RealFileChooser, SaveSelectsTheAskedFilterAndNeverAsksAboutReplacing)
{
    TempFolder folder;
    // The file must already exist, or a chooser that does ask about replacing would have no reason
    // to.
    writeFileBytes(folder.file("old.ico"), {1});
    QString selectedFilter;
    bool confirmsOverwrite = true;
    answerNextDialog<QFileDialog>([&](QFileDialog* chooser) {
        selectedFilter = chooser->selectedNameFilter();
        confirmsOverwrite = !chooser->testOption(QFileDialog::DontConfirmOverwrite);
        chooser->selectFile(QString::fromStdString(folder.file("old.ico")));
        accept(chooser);
    });
    // The filter index counts label and pattern pairs from 0: "Icons|*.ico" is 0 and "All|*" is 1.
    EXPECT_EQ(chooseSaveFile("Save", "", "Icons|*.ico|All|*", 1), folder.file("old.ico"));
    EXPECT_EQ(selectedFilter, QStringLiteral("All")) << "the second label, shown without its patterns";
    EXPECT_FALSE(confirmsOverwrite);
}

// Qt keeps the chooser's folder, history and columns in QtProject.conf of
// the user's configuration folder, for which a folder of the test stands in.
TEST(RealFileChooser, LeavesNothingInTheUsersConfigurationFolder)
{
    TempFolder configuration;
    // QSettings keeps a separate user path for each format, so both are redirected.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(configuration.path().string()));
    const auto openAndCancel = [] {
        answerNextDialog<QFileDialog>([](QFileDialog* chooser) { chooser->reject(); });
        EXPECT_EQ(chooseOpenFile("Load Image ...", PictureFilters), "");
    };
    // This first round proves that the redirection works and that a chooser normally writes there.
    // Without it, an empty folder at the end would show nothing.
    openAndCancel();
    ASSERT_TRUE(std::filesystem::exists(configuration.file("QtProject.conf"))) << "left alone, Qt writes its file";
    // Removed so that the final check sees only what the second round leaves.
    std::filesystem::remove(configuration.file("QtProject.conf"));

    keepRequesterMemoryInTheRun();
    openAndCancel();
    EXPECT_TRUE(std::filesystem::is_empty(configuration.path()));
}

TEST(RealColorChooser, StartsFromTheGivenColourAndReturnsTheChosenOne)
{
    QColor initial;
    answerNextDialog<QColorDialog>([&](QColorDialog* chooser) {
        // Read before the new colour is set, which would overwrite it.
        initial = chooser->currentColor();
        chooser->setCurrentColor(QColor(10, 20, 30));
        chooser->accept();
    });
    EXPECT_EQ(chooseColor(makeColorRef(200, 100, 50)), makeColorRef(10, 20, 30));
    EXPECT_EQ(initial, QColor(200, 100, 50));

    answerNextDialog<QColorDialog>([](QColorDialog* chooser) { chooser->reject(); });
    // Cancelling must be distinguishable from choosing black, whose value is 0, hence the -1.
    EXPECT_EQ(chooseColor(0), -1);
}

} // namespace
