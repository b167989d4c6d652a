# Settings fixed at build time. They end up in a generated header; nothing is read from the
# environment or the command line at run time.
set(TD_GAME_TITLE "Turkey Dinner")
set(TD_EXE_NAME "turkey-dinner")

# The installed app's identity: menu entry, icons, AppStream description and .deb.
set(TD_APP_ID "com.branvel.TurkeyDinner" CACHE STRING "Reverse-DNS application identifier")
set(TD_PUBLISHER "Branvel" CACHE STRING "Publisher named in the app's description")
set(TD_HOMEPAGE "https://games.branvel.com/" CACHE STRING "Home page of the app")
set(TD_MAINTAINER "Branvel Games <games@branvel.com>" CACHE STRING "Maintainer of the .deb")
set(TD_SCREENSHOT_URL "https://games.branvel.com/turkey-dinner/shop.png" CACHE STRING
    "Where the published store screenshot (the build's packaging/shop.png) is served")
set(TD_RELEASE_DATE "2026-12-23" CACHE STRING "Date of this version's release (YYYY-MM-DD)")
set(TD_BANNER_AD_UNIT "hs-kids-2718281828/4001" CACHE STRING "Banner ad-unit identifier")
set(TD_INTERSTITIAL_AD_UNIT "hs-kids-2718281828/4002" CACHE STRING "Interstitial ad-unit identifier")
# Both identifiers take the ad service's form, an account and a unit number joined by a slash,
# and share the account. Checked here, where the settings are made; a setting that breaks the
# form is reported, not refused, since the ad service is what finally judges it.
set(td_ad_accounts)
foreach(setting TD_BANNER_AD_UNIT TD_INTERSTITIAL_AD_UNIT)
  if("${${setting}}" MATCHES "^([^/]+)/[0-9]+$")
    list(APPEND td_ad_accounts "${CMAKE_MATCH_1}")
  else()
    message(WARNING "${setting} is \"${${setting}}\", not an account and a unit number joined by a slash")
  endif()
endforeach()
list(REMOVE_DUPLICATES td_ad_accounts)
list(LENGTH td_ad_accounts td_ad_account_count)
if(td_ad_account_count GREATER 1)
  message(WARNING "the two ad-unit identifiers name different accounts: ${td_ad_accounts}")
endif()
set(TD_SECOND_MODULE "" CACHE STRING "File name of the shell's second module (empty: none)")
set(TD_GAME_MODULE "game" CACHE STRING "Base name of the game module package")
set(TD_MODULE_EXTENSION ".tdm" CACHE STRING "File extension of module packages")

# Outbound web address: LEAD + WEBSITE + JOIN1 + hostingdomain + JOIN2 + GAMENAME.
set(TD_LINK_LEAD "https://" CACHE STRING "")
set(TD_LINK_WEBSITE "games.branvel.com" CACHE STRING "")
set(TD_LINK_JOIN1 "/more/?from=" CACHE STRING "")
set(TD_LINK_JOIN2 "&game=" CACHE STRING "")
set(TD_LINK_GAMENAME "turkey-dinner" CACHE STRING "")
# hostingdomain: replace the first PREFIX in the loader address by REPLACEMENT, split at
# SEPARATOR, keep the first piece.
set(TD_LINK_PREFIX "https://" CACHE STRING "")
# A page served over plain http (a test server) has its host cut out the same way.
set(TD_LINK_PREFIX_PLAIN "http://" CACHE STRING "Prefix replaced where TD_LINK_PREFIX is absent")
set(TD_LINK_REPLACEMENT "" CACHE STRING "")
set(TD_LINK_SEPARATOR "/" CACHE STRING "")
set(TD_LINK_WINDOW "_blank" CACHE STRING "Target window of outbound links")

# A grown-up check in front of every address the game opens (off: links open as the game
# asks, at once).
option(TD_GROWNUP_CHECK "Ask a grown-up before opening any address" OFF)
if(TD_GROWNUP_CHECK)
  set(TD_GROWNUP_CHECK_VALUE true)
else()
  set(TD_GROWNUP_CHECK_VALUE false)
endif()

set(TD_LINK_BABY "https://games.branvel.com/category/baby" CACHE STRING "")
set(TD_LINK_DOCTOR "https://games.branvel.com/category/doctor" CACHE STRING "")
set(TD_LINK_BEAUTY "https://games.branvel.com/category/beauty" CACHE STRING "")
set(TD_LINK_COOKING "https://games.branvel.com/category/cooking" CACHE STRING "")

# The languages the game speaks are the catalogues of words in assets/lang; the default is the
# one played when the system names no language.
set(TD_LANG_DIR ${CMAKE_CURRENT_LIST_DIR}/../assets/lang)
get_filename_component(TD_LANG_DIR ${TD_LANG_DIR} ABSOLUTE)
file(GLOB td_lang_files CONFIGURE_DEPENDS ${TD_LANG_DIR}/*.txt)
set(TD_LANGUAGES)
foreach(f ${td_lang_files})
  get_filename_component(code ${f} NAME_WE)
  list(APPEND TD_LANGUAGES ${code})
endforeach()
list(SORT TD_LANGUAGES)
set(TD_DEFAULT_LANGUAGE "en" CACHE STRING "Language played when the system names none (one of assets/lang)")
if(NOT TD_DEFAULT_LANGUAGE IN_LIST TD_LANGUAGES)
  message(FATAL_ERROR "TD_DEFAULT_LANGUAGE is \"${TD_DEFAULT_LANGUAGE}\"; the languages are ${TD_LANGUAGES}")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/Settings.hpp.in ${CMAKE_BINARY_DIR}/generated/Settings.hpp @ONLY)
add_library(td_settings INTERFACE)
target_include_directories(td_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
