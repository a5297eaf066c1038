# Saved progress: the record, the save file and its MS-NRBF codec.
add_library(save_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SaveRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveGraphWriter.cpp
)
target_include_directories(save_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(save_test_support PUBLIC game GTest::gtest)
pw_target_defaults(save_test_support)

pw_add_test(progress_tests
  ${CMAKE_CURRENT_LIST_DIR}/ListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NrbfWriterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveDecoderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveValueTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveFaultTest.cpp
  LIBS save_test_support game
)

pw_add_test(save_fixture_tests
  ${CMAKE_CURRENT_LIST_DIR}/SaveFixturesTest.cpp
  LIBS save_test_support photowords_save_json game
)

# The platform's serialiser under Mono, built from C# with the game library's name.
find_program(PW_MCS mcs)
find_program(PW_MONO mono)
set(PW_INTEROP_SOURCE ${CMAKE_CURRENT_LIST_DIR}/interop/SaveInterop.cs)
set(PW_INTEROP_EXE ${CMAKE_BINARY_DIR}/interop/Assembly-CSharp.exe)
if(PW_MCS AND PW_MONO)
  add_custom_command(OUTPUT ${PW_INTEROP_EXE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/interop
    COMMAND ${PW_MCS} -nologo -warnaserror -out:${PW_INTEROP_EXE} ${PW_INTEROP_SOURCE}
    DEPENDS ${PW_INTEROP_SOURCE}
    COMMENT "Compiling the save-file interop program with mcs")
  add_custom_target(save_interop_program ALL DEPENDS ${PW_INTEROP_EXE})
  # Rewrites the Mono fixtures after a change to the C# records.
  add_custom_target(save-fixtures
    COMMAND ${PW_MONO} ${PW_INTEROP_EXE} write ${CMAKE_CURRENT_LIST_DIR}/../fixtures/save
    DEPENDS ${PW_INTEROP_EXE})
else()
  message(WARNING "mcs or mono not found: the save-file interop tests will fail (scripts/setup installs Mono)")
endif()
pw_add_test(save_interop_tests
  ${CMAKE_CURRENT_LIST_DIR}/MonoInteropTest.cpp
  LIBS save_test_support photowords_save_json game
)
target_compile_definitions(save_interop_tests PRIVATE PW_MONO="${PW_MONO}" PW_INTEROP_EXE="${PW_INTEROP_EXE}")

pw_add_test(save_tool_tests
  ${CMAKE_CURRENT_LIST_DIR}/SaveToolTest.cpp
  LIBS save_test_support photowords_save_json game
)
target_compile_definitions(save_tool_tests PRIVATE PW_SAVE_TOOL="$<TARGET_FILE:photowords-save>")
add_dependencies(save_tool_tests photowords-save)

# The decoder's fuzz target. The replay runs the corpus (the save fixtures) in
# every build, sanitizers included; the libFuzzer build needs clang and
# PW_FUZZ=ON (scripts/fuzz-save makes it).
set(PW_SAVE_FUZZ_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/fuzz/SaveDecoderFuzz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fuzz/AllocationMeter.cpp
)
add_executable(save_fuzz_replay ${PW_SAVE_FUZZ_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/fuzz/ReplayMain.cpp)
target_link_libraries(save_fuzz_replay PRIVATE game)
pw_target_defaults(save_fuzz_replay)
add_test(NAME save_fuzz_replay COMMAND save_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/../fixtures/save)

option(PW_FUZZ "Build the libFuzzer target of the save decoder (needs clang)" OFF)
if(PW_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PW_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
  # The codec alone, instrumented for coverage: named one by one, since the
  # other progress sources (the record's file operations, the storage
  # notice) need the whole engine.
  set(PW_SAVE_CODEC_SOURCES)
  foreach(source NrbfGraph NrbfReader NrbfWriter SaveDecoder SavesValuesData StreamingSaveReader)
    list(APPEND PW_SAVE_CODEC_SOURCES ${CMAKE_SOURCE_DIR}/game/progress/${source}.cpp)
  endforeach()
  add_executable(save_decoder_fuzz ${PW_SAVE_FUZZ_SOURCES} ${PW_SAVE_CODEC_SOURCES}
    ${CMAKE_SOURCE_DIR}/engine/src/Unicode.cpp)
  target_include_directories(save_decoder_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/engine/include)
  target_compile_options(save_decoder_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(save_decoder_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(save_decoder_fuzz PRIVATE PkgConfig::UTF8PROC)
endif()
