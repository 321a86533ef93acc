#include "window/requesters.h"

#include "window/chooser_file_columns.h"
#include "window/text_codec.h"
#include "window/window_access.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

namespace {

struct Script {
    bool active = false;
    std::deque<requesters_testing::Answer> answers;
    std::vector<requesters_testing::Asked> asked;
};

Script& script()
{
    static Script state;
    return state;
}

// Records the question and hands out the next scripted answer; a script that
// has run dry answers like a user pressing Escape.
requesters_testing::Answer answerFromScript(requesters_testing::Asked asked)
{
    script().asked.push_back(std::move(asked));
    if (script().answers.empty())
        return requesters_testing::Answer{};
    requesters_testing::Answer answer = std::move(script().answers.front());
    script().answers.pop_front();
    return answer;
}

// "label|patterns|label|patterns" with patterns separated by ";" becomes
// Qt's "label (pattern pattern)" filters. The chooser hides that appended
// part (see prepareChooser), so each entry shows its label once, as given.
QStringList nameFilters(const std::string& filterList)
{
    const QStringList parts = fromWindows1252(filterList).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

// Every requester belongs to the main window and opens over it. The active
// window will not do: right after another dialog has closed there is none,
// and a requester without a parent opens in the middle of the screen.
QWidget* requesterParent() { return mainWindow(); }

// Non-native, so that the dialog is the same everywhere and tests can
// drive it like any other widget.
void prepareChooser(QFileDialog& chooser, const QStringList& filters, std::int32_t selectedFilter)
{
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    // Our labels name their patterns themselves ("Bitmap (*.bmp)").
    chooser.setOption(QFileDialog::HideNameFilterDetails);
    chooser.setProxyModel(new ChooserFileColumns(&chooser));
    chooser.setNameFilters(filters);
    if (selectedFilter >= 0 && selectedFilter < filters.size())
        chooser.selectNameFilter(filters[selectedFilter]);
}

// The chosen path, asking again while the folder of a typed name does not
// exist; "" when cancelled.
std::string runChooser(QFileDialog& chooser)
{
    while (chooser.exec() == QDialog::Accepted) {
        const QString chosen = chooser.selectedFiles().value(0);
        if (!chosen.isEmpty() && QFileInfo(chosen).absoluteDir().exists())
            return toLocalPath(chosen);
    }
    return {};
}

} // namespace

MessageAnswer showMessageBox(const std::string& title, const std::string& text, MessageIcon icon, MessageButtons buttons,
                             const std::string& details)
{
    if (script().active)
        return answerFromScript({requesters_testing::Kind::message, title, text, icon, buttons, 0, details}).button;
    const QMessageBox::Icon qtIcon = icon == MessageIcon::error         ? QMessageBox::Critical
                                     : icon == MessageIcon::information ? QMessageBox::Information
                                                                        : QMessageBox::Warning;
    const bool yesNo = buttons == MessageButtons::yesNo;
    QMessageBox box(qtIcon, fromWindows1252(title), fromWindows1252(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, requesterParent());
    if (yesNo)
        box.setEscapeButton(QMessageBox::No);
    if (!details.empty())
        box.setInformativeText(fromWindows1252(details));
    const int pressed = box.exec();
    if (!yesNo)
        return MessageAnswer::ok;
    return pressed == QMessageBox::Yes ? MessageAnswer::yes : MessageAnswer::no;
}

std::string chooseOpenFile(const std::string& title, const std::string& filterList)
{
    if (script().active)
        return answerFromScript({requesters_testing::Kind::openFile, title, filterList, MessageIcon::error, MessageButtons::ok, 0, {}}).path;
    QFileDialog chooser(requesterParent(), fromWindows1252(title));
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name needs an existing folder, not an existing file.
    chooser.setFileMode(QFileDialog::AnyFile);
    prepareChooser(chooser, nameFilters(filterList), 0);
    return runChooser(chooser);
}

std::string chooseSaveFile(const std::string& title, const std::string& presetName, const std::string& filterList,
                           std::int32_t selectedFilter)
{
    if (script().active)
        return answerFromScript({requesters_testing::Kind::saveFile, title, filterList, MessageIcon::error, MessageButtons::ok, 0, {}}).path;
    QFileDialog chooser(requesterParent(), fromWindows1252(title));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    // The caller asks about replacing a file itself and keeps the name as typed.
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    prepareChooser(chooser, nameFilters(filterList), selectedFilter);
    if (!presetName.empty())
        chooser.selectFile(fromLocalPath(presetName));
    return runChooser(chooser);
}

std::int64_t chooseColor(ColorRef initial)
{
    if (script().active) {
        return answerFromScript({requesters_testing::Kind::color, "", "", MessageIcon::error, MessageButtons::ok, initial, {}}).color;
    }
    QColorDialog chooser(QColor(redOf(initial), greenOf(initial), blueOf(initial)), requesterParent());
    if (chooser.exec() != QDialog::Accepted)
        return -1;
    const QColor chosen = chooser.selectedColor();
    return makeColorRef(static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                        static_cast<std::uint8_t>(chosen.blue()));
}

void setRequesterLanguage(std::int32_t language)
{
    // Sizes, dates and file types in the requesters are written in the
    // language too: German as in Germany, English the user's own way.
    QLocale::setDefault(language == 1 ? QLocale(QLocale::German, QLocale::Germany) : QLocale::system());
    // The toolkit's own German texts, as the system installs them beside Qt.
    // They are read when German is first chosen, so that an English start
    // does not wait for them.
    static QPointer<QTranslator> german;
    if (language != 1) {
        if (german != nullptr)
            QCoreApplication::removeTranslator(german);
        return;
    }
    if (german == nullptr) {
        german = new QTranslator(qApp);
        if (!german->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return; // without the translation the requesters stay English
    }
    QCoreApplication::installTranslator(german);
}

void keepRequesterMemoryInTheRun()
{
    // Qt's requesters are the only users of QSettings in the program. A
    // folder that cannot exist holds no file to read, and every write to it
    // fails quietly.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

namespace requesters_testing {

void script(std::deque<Answer> answers)
{
    ::script().active = true;
    ::script().answers = std::move(answers);
    ::script().asked.clear();
}

void stopScripting() { ::script() = Script{}; }

const std::vector<Asked>& asked() { return ::script().asked; }

} // namespace requesters_testing
