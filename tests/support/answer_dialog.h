#pragma once

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// A real modal dialog blocks until it is closed, so a test answers it from a
// timer: `answer` runs on the next modal dialog of type Dialog, and the test
// fails if none appears within a few seconds.
template <typename Dialog>
void answerNextDialog(std::function<void(Dialog*)> answer, int triesLeft = 500)
{
    QTimer::singleShot(10, [answer, triesLeft] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            answer(dialog);
            return;
        }
        if (triesLeft == 0) {
            ADD_FAILURE() << "no dialog appeared";
            return;
        }
        answerNextDialog<Dialog>(answer, triesLeft - 1);
    });
}
