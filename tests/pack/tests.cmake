# The shipped level pack (assets/levels) and the generator that builds it.
set(PW_PACK_DIR ${PROJECT_SOURCE_DIR}/assets/levels)

# Every word must have a glyph in the font the game shows it with: the bundled
# one when it is there, else the system's DejaVu Sans.
set(PW_PACK_FONT_ARGS "")
if(EXISTS ${PROJECT_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf)
  set(PW_PACK_FONT_ARGS --font ${PROJECT_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf)
else()
  find_file(PW_PACK_SYSTEM_FONT DejaVuSans.ttf PATHS /usr/share/fonts PATH_SUFFIXES truetype/dejavu NO_DEFAULT_PATH)
  if(PW_PACK_SYSTEM_FONT)
    set(PW_PACK_FONT_ARGS --font ${PW_PACK_SYSTEM_FONT})
  endif()
endif()
add_test(NAME pack_check COMMAND photowords-content check ${PW_PACK_DIR} ${PW_PACK_FONT_ARGS})

# pack.json, which the menus read for the level count, must agree with the folders.
add_test(NAME pack_manifest
  COMMAND ${CMAKE_COMMAND} -DPACK=${PW_PACK_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/CheckPackManifest.cmake)

# The generator's refusals and its all-or-nothing replacement, with stand-in renderers;
# the clip-art filters render real pictures and need Pillow and NumPy (python3-pil,
# python3-numpy): a Python of its own (a version manager's) may lack them, Debian's has them.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(PW_PACK_PYTHON ${Python3_EXECUTABLE})
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import PIL, numpy"
  RESULT_VARIABLE PW_PACK_PYTHON_LACKS OUTPUT_QUIET ERROR_QUIET)
if(PW_PACK_PYTHON_LACKS)
  find_program(PW_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(PW_DEBIAN_PYTHON)
    set(PW_PACK_PYTHON ${PW_DEBIAN_PYTHON})
  endif()
endif()
add_test(NAME pack_generator
  COMMAND ${PW_PACK_PYTHON} -m unittest -v test_build_pack test_review_verdicts test_review_sheets test_clipart test_openmoji test_streamline test_drawn
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
set_tests_properties(pack_generator PROPERTIES
  ENVIRONMENT "PW_CONTENT_TOOL=$<TARGET_FILE:photowords-content>;PYTHONDONTWRITEBYTECODE=1")
