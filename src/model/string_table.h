#pragma once

#include <cstdint>
#include <string>

// 0 English, 1 German. Any other value (a settings file may hold one) makes
// every text empty.
extern std::int32_t currentLanguage;

// The numbers of the texts, by what they say or where they are shown.
enum TextId : std::int32_t {
    // No text: a control without a caption. Its localizedText is "".
    NoText = -1,
    ImageMenuText = 0,
    LoadImageText = 1,
    CreateIconText = 2,
    AddImageText = 3,
    DeleteImageText = 4,
    QuitText = 5,
    PreviewMenuText = 6,
    ZoomOutText = 7,
    ZoomInText = 8,
    LanguageMenuText = 9,
    EnglishText = 10,
    GermanText = 11,
    HelpMenuText = 12,
    AboutCommandText = 13,
    EntryTabLabelText = 14,
    SizeFrameText = 15,
    Size16Text = 16,
    Size24Text = 17,
    Size32Text = 18,
    Size48Text = 19,
    Size64Text = 20,
    Size128Text = 21,
    TransparencyFrameText = 22,
    TransparentCheckText = 23,
    ColorLabelText = 24,
    ToleranceSuffixText = 25,
    ChooseColorText = 26,
    PaletteLabelText = 27,
    PickLabelText = 28,
    DepthFrameText = 29,
    Depth1Text = 30,
    Depth4Text = 31,
    Depth8Text = 32,
    Depth24Text = 33,
    PreviewFrameText = 34,
    LoadImageTitleText = 35,
    PictureFilterText = 36,
    SaveIconTitleText = 37,
    IconFilterText = 38,
    ErrorTitleText = 39,
    LoadFailedText = 40,
    EmptyEntryTitleText = 41,
    EmptyEntryText = 42,
    OverwriteTitleText = 43,
    OverwriteQuestionText = 44,
    WriteFailedTitleText = 45,
    WriteFailedText = 46,
    WindowFailedTitleText = 47,
    WindowFailedText = 48,
    AboutTitleText = 49,
    AboutBodyText = 50,
};
inline constexpr std::int32_t TextCount = 51;

// The text with number `id` (0 to 50, a TextId) in `currentLanguage`, as Windows-1252
// bytes with "\n" for a line break; empty for an unknown id or language.
std::string localizedText(std::int32_t id);
