# Build settings: cache variables that end up in one generated header,
# <settings/BuildSettings.h>. The defaults are placeholders; release builds set
# their own values with -D on the cmake command line.
set(PW_STORE_ADDRESS "https://play.google.com" CACHE STRING "Address of the app store (scheme and host)")
set(PW_STORE_ID "com.photowords.game" CACHE STRING "The game's id in the app store")
set(PW_DEVELOPER_PAGE_ID "PhotoWordsTeam" CACHE STRING "The developer page id in the app store")

# Ad unit ids of the advertising account, one per kind of advert. The
# placeholders are what the local advert stand-in answers to.
set(PW_AD_BANNER_ID "photowords-banner-unit" CACHE STRING "Ad unit id of the banner")
set(PW_AD_INTERSTITIAL_ID "photowords-interstitial-unit" CACHE STRING "Ad unit id of the interstitial")
set(PW_AD_REWARDED_ID "photowords-rewarded-unit" CACHE STRING "Ad unit id of the rewarded video")

# The 16-bit key of the level-content scramble (decimal or 0x hex). The default
# maps every character the seven languages use (below U+0800, ẞ, the general
# punctuation block) into CJK ideographs: never a surrogate, a byte-order mark
# or a control character, so scrambled files survive UTF-8 unchanged.
set(PW_CONTENT_SCRAMBLE_KEY "0x5A2F" CACHE STRING "16-bit key that scrambles the level word files")
math(EXPR PW_CONTENT_SCRAMBLE_KEY_VALUE "${PW_CONTENT_SCRAMBLE_KEY}")
if(PW_CONTENT_SCRAMBLE_KEY_VALUE LESS 1 OR PW_CONTENT_SCRAMBLE_KEY_VALUE GREATER 65535)
  message(FATAL_ERROR "PW_CONTENT_SCRAMBLE_KEY must be 1 to 65535 (0 would leave the word files plain), got ${PW_CONTENT_SCRAMBLE_KEY}")
endif()

set(PW_SETTINGS_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in ${PW_SETTINGS_DIR}/settings/BuildSettings.h @ONLY)

add_library(pw_settings INTERFACE)
target_include_directories(pw_settings INTERFACE ${PW_SETTINGS_DIR})
