#include "model/write_failure_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every way a write can fail has its own words in both languages; a file
// that was written, and a language the program does not have, have none.
TEST(WriteFailureReason, EveryFailureHasItsOwnWordsInBothLanguages)
{
    std::set<std::string> english;
    std::set<std::string> german;
    for (int value = static_cast<int>(WriteStatus::noSuchFolder); value <= static_cast<int>(WriteStatus::otherError);
         ++value) {
        const auto status = static_cast<WriteStatus>(value);
        SCOPED_TRACE(value);
        EXPECT_TRUE(english.insert(writeFailureReason(status, 0)).second);
        EXPECT_TRUE(german.insert(writeFailureReason(status, 1)).second);
        EXPECT_EQ(writeFailureReason(status, 2), "");
    }
    EXPECT_EQ(english.count(""), 0u);
    EXPECT_EQ(german.count(""), 0u);
    EXPECT_EQ(writeFailureReason(WriteStatus::written, 0), "");
    EXPECT_EQ(writeFailureReason(WriteStatus::written, 1), "");
    // The German texts are Windows-1252 like every other text of the window.
    EXPECT_EQ(writeFailureReason(WriteStatus::fileTooLarge, 1), "Datei zu gro\xDF");
}

} // namespace
