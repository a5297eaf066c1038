pw_add_test(content_tests
  ${CMAKE_CURRENT_LIST_DIR}/ContentTestSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrambleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelContentTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartOperationTest.cpp
  LIBS game
)

# The content tool's checks, with a system font for the glyph check when one is installed.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_file(PW_TEST_FONT DejaVuSans.ttf PATHS /usr/share/fonts PATH_SUFFIXES truetype/dejavu NO_DEFAULT_PATH)
pw_add_test(content_tool_tests
  ${CMAKE_CURRENT_LIST_DIR}/ContentTestSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureBytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ContentCheckTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FixtureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolCommandTest.cpp
  LIBS content_tool game PNG::PNG JPEG::JPEG ZLIB::ZLIB
)
target_compile_definitions(content_tool_tests PRIVATE PW_CONTENT_TOOL="$<TARGET_FILE:photowords-content>")
add_dependencies(content_tool_tests photowords-content)
if(PW_TEST_FONT)
  target_compile_definitions(content_tool_tests PRIVATE PW_TEST_FONT="${PW_TEST_FONT}")
endif()

# The browser's font cuts, checked against the shipped pack.
include(${CMAKE_SOURCE_DIR}/cmake/WebFonts.cmake)
pw_web_fonts(content_web_fonts ${CMAKE_BINARY_DIR}/web-fonts
             ${CMAKE_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf ${CMAKE_SOURCE_DIR}/assets/fonts/DejaVuSans-Bold.ttf)
add_dependencies(content_tool_tests content_web_fonts)
target_compile_definitions(content_tool_tests PRIVATE PW_WEB_FONTS="${CMAKE_BINARY_DIR}/web-fonts"
                                                      PW_PACK_DIR="${CMAKE_SOURCE_DIR}/assets/levels")
