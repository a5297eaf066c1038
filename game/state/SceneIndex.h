// The build indices of the game's four scenes, in the order the back key walks them down.
#pragma once

#include <cstdint>

namespace sceneindex {

inline constexpr int32_t kLanguageMenu = 0;
inline constexpr int32_t kHome = 1;
inline constexpr int32_t kLevelSelect = 2;
inline constexpr int32_t kPlay = 3;

}  // namespace sceneindex
