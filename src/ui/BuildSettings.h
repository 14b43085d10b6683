#pragma once
#include <string_view>

// Settings chosen when the game is built (CMake cache entries of the same names).
namespace build {

// Typed on the keyboard: the first unlocks every level in the menus of a release build, the
// second wins the level being played.
inline constexpr std::string_view kUnlockPhrase = CUBESHIFT_UNLOCK_PHRASE;
inline constexpr std::string_view kWinPhrase = CUBESHIFT_WIN_PHRASE;
// The questionnaire, in English and in Chinese.
inline constexpr std::string_view kQuestionnaireAddressEnglish = CUBESHIFT_QUESTIONNAIRE_EN;
inline constexpr std::string_view kQuestionnaireAddressChinese = CUBESHIFT_QUESTIONNAIRE_ZH;

}  // namespace build
