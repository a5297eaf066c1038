# The browser's fonts: the game's TTFs cut to what the game shows, as WOFF2
# (tools/web/subset_fonts.py). The site serves them; the tests check that they
# hold every character of the pack and the interface texts.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# A Python that has fontTools and brotli: Debian's, when the one first on the path lacks them.
if(NOT PW_FONT_PYTHON)
  foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import fontTools.subset, brotli"
                    RESULT_VARIABLE pw_font_python_result OUTPUT_QUIET ERROR_QUIET)
    if(pw_font_python_result EQUAL 0)
      set(PW_FONT_PYTHON ${candidate} CACHE FILEPATH "Python 3 with fontTools and brotli (the browser's font subsets)")
      break()
    endif()
  endforeach()
  if(NOT PW_FONT_PYTHON)
    message(FATAL_ERROR "No Python 3 with fontTools and brotli: install Debian's python3-fonttools and "
                        "python3-brotli (scripts/setup does), or name one with -DPW_FONT_PYTHON=...")
  endif()
endif()

# pw_web_fonts(TARGET OUT_DIR FONT...): TARGET builds OUT_DIR/<font>.woff2 for every font.
function(pw_web_fonts target out_dir)
  set(outputs)
  foreach(font ${ARGN})
    get_filename_component(name ${font} NAME_WE)
    list(APPEND outputs ${out_dir}/${name}.woff2)
  endforeach()
  set(script ${CMAKE_SOURCE_DIR}/tools/web/subset_fonts.py)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${PW_FONT_PYTHON} ${script} ${out_dir} ${ARGN}
    DEPENDS ${script} ${ARGN}
    COMMENT "The browser's fonts, cut to what the game shows, into ${out_dir}")
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
