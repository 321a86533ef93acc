#pragma once

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// A real modal dialog blocks until it is closed, so a test answers it from a
// timer: `answer` runs on the next modal dialog of type Dialog, and the test
// fails if none appears within a minute. The wait is measured on the clock,
// not in polls, because a loaded machine may take seconds to open a chooser,
// and a dialog that opens after its answerer gave up would block for ever.
template <typename Dialog>
void answerNextDialog(std::function<void(Dialog*)> answer,
                      std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1))
{
    QTimer::singleShot(10, [answer, deadline] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            answer(dialog);
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "no dialog appeared";
            return;
        }
        answerNextDialog<Dialog>(answer, deadline);
    });
}
