# Build settings: cache variables that end up in one generated header,
# <settings/BuildSettings.h>. The defaults are placeholders; release builds set
# their own values with -D on the cmake command line.
set(PW_STORE_ADDRESS "https://play.google.com" CACHE STRING "Address of the app store (scheme and host)")
set(PW_STORE_ID "com.photowords.game" CACHE STRING "The game's id in the app store")
set(PW_DEVELOPER_PAGE_ID "PhotoWordsTeam" CACHE STRING "The developer page id in the app store")

set(PW_SETTINGS_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in ${PW_SETTINGS_DIR}/settings/BuildSettings.h @ONLY)

add_library(pw_settings INTERFACE)
target_include_directories(pw_settings INTERFACE ${PW_SETTINGS_DIR})
