/*
 * Brings up the program's real dialogs by menu command or button and checks where they open. A
 * handler given to answerNextDialog() receives the open dialog, notes its parent and middle in
 * `placements` and then answers it. Where one dialog leads to another, the handler for the second
 * is set inside the first, before the answer that brings the second up. Once the command has
 * returned, expectEachOverTheWindow() compares the noted dialogs with the expected names and with
 * the main window.
 */
#include "app_session.h"
#include "support/answer_dialog.h"
#include "support/write_failures.h"
#include "window/window.h"
#include "window/window_access.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>

#include <string>
#include <vector>

namespace {

// Where a requester opened: the window it belongs to and the middle of its
// frame.
struct Placement {
    std::string requester;
    // Compared by address only and not followed, so it does not matter how long the widget lives.
    const QWidget* parent = nullptr;
    QPoint middle;
};

// Every requester opens over the main window, also where the toolkit has no
// active window at that moment (right after another dialog closed). The
// window is moved out of the screen's middle first, where a requester that
// belongs to no window opens.
class RequesterPlacementTest : public AppSession {
protected:
    void SetUp() override
    {
        AppSession::SetUp();
        // Only a real dialog has a parent and a frame to measure, so scripted answers are switched
        // off once the base class has set up its session.
        requesters_testing::stopScripting();
        mainWindow()->move(0, 0);
    }

    // Has to run before the dialog is answered, while its frame still stands on the screen.
    void note(const std::string& requester, const QWidget* dialog)
    {
        placements.push_back({requester, dialog->parentWidget(), dialog->frameGeometry().center()});
    }

    void expectEachOverTheWindow(const std::vector<std::string>& requesters)
    {
        std::vector<std::string> seen;
        for (const Placement& placement : placements)
            seen.push_back(placement.requester);
        EXPECT_EQ(seen, requesters);
        const QPoint windowMiddle = mainWindow()->frameGeometry().center();
        const QPoint screenMiddle = mainWindow()->screen()->availableGeometry().center();
        // If the two middles nearly coincided, the distance test below could not tell them apart,
        // so the check stops here in that case.
        ASSERT_GT((windowMiddle - screenMiddle).manhattanLength(), 100) << "the window must stand apart from the screen's middle";
        for (const Placement& placement : placements) {
            SCOPED_TRACE(placement.requester);
            EXPECT_EQ(placement.parent, mainWindow());
            // Asks only which middle is nearer, so a dialog shifted by some pixels still passes.
            // With the window's middle at (245, 240) and the screen's at (960, 540), a dialog
            // centred at (300, 260) is 55 + 20 = 75 from the first and 660 + 280 = 940 from the
            // second.
            EXPECT_LT((placement.middle - windowMiddle).manhattanLength(), (placement.middle - screenMiddle).manhattanLength())
                << "opened at " << placement.middle.x() << "," << placement.middle.y() << ", the window's middle is "
                << windowMiddle.x() << "," << windowMiddle.y();
        }
    }

    std::vector<Placement> placements;
};

TEST_F(RequesterPlacementTest, LoadingAndItsErrorOpenOverTheWindow)
{
    // A PNG signature with no complete chunk behind it: the file exists and can be chosen, but it
    // cannot be decoded, which leads to the load error.
    writeFileBytes(folder.file("broken.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    answerNextDialog<QFileDialog>([this](QFileDialog* chooser) {
        note("open chooser", chooser);
        answerNextDialog<QMessageBox>([this](QMessageBox* box) {
            note("load error", box);
            box->button(QMessageBox::Ok)->click();
        });
        chooser->selectFile(QString::fromStdString(folder.file("broken.png")));
        // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs
        // the chooser's own version.
        static_cast<QDialog*>(chooser)->accept();
    });
    choose(LoadImageCommand);
    expectEachOverTheWindow({"open chooser", "load error"});
}

TEST_F(RequesterPlacementTest, CreatingTheIconAndItsQuestionsOpenOverTheWindow)
{
    loadIntoCurrentEntry(writePicture("source.png", 16, 16, distinctColor));
    // The chooser below is given "out" without an ending, so the overwrite question can only come
    // up if .ico is added before the program looks for an existing file.
    writeFileBytes(folder.file("out.ico"), {'o', 'l', 'd'});
    answerNextDialog<QFileDialog>([this](QFileDialog* chooser) {
        note("save chooser", chooser);
        answerNextDialog<QMessageBox>([this](QMessageBox* question) {
            note("overwrite question", question);
            answerNextDialog<QMessageBox>([this](QMessageBox* error) {
                note("write error", error);
                error->button(QMessageBox::Ok)->click();
            });
            question->button(QMessageBox::Yes)->click();
        });
        chooser->selectFile(QString::fromStdString(folder.file("out")));
        static_cast<QDialog*>(chooser)->accept();
    });
    {
        // Lives only as long as the command, so that the confirmed overwrite fails and the third
        // dialog appears.
        ReadOnlyFolder readOnly(folder.path());
        choose(CreateIconCommand);
    }
    expectEachOverTheWindow({"save chooser", "overwrite question", "write error"});
}

TEST_F(RequesterPlacementTest, TheColourChooserAndAboutOpenOverTheWindow)
{
    clickControl(TransparentCheck); // the palette button works only with transparency on
    answerNextDialog<QColorDialog>([this](QColorDialog* chooser) {
        note("colour chooser", chooser);
        chooser->reject();
    });
    clickControl(PaletteButton);
    answerNextDialog<QMessageBox>([this](QMessageBox* box) {
        note("About", box);
        box->button(QMessageBox::Ok)->click();
    });
    choose(AboutCommand);
    expectEachOverTheWindow({"colour chooser", "About"});
}

} // namespace
