# The WebAssembly build, under Emscripten's toolchain (emcmake cmake ...):
#   dodeca.js and dodeca.wasm   the program, as an ES module that a host starts
#                               with its own standard streams (web/ for the
#                               page, tests/wasm_runner.mjs for node)
#   site/                       the page and its files, for any static host,
#                               with the license texts
#   dodeca.html                 the same page in one file, its wasm inside
#                               (gzipped), that runs when opened from disk
# src/ compiles as it stands; all the web needs is in the link and in web/.

find_program(NODE_EXECUTABLE node REQUIRED)

# Size matters more than speed on a page: the program is a dialogue. Rows of
# a kind are counted by searches of up to 160,000 steps, and a score's
# statements by a search over every event of its lines, which speed pays
# for.
target_compile_options(dodeca_lib PRIVATE -Oz)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/row_properties.cc
  ${PROJECT_SOURCE_DIR}/src/statements.cc
  ${PROJECT_SOURCE_DIR}/src/woven_statements.cc PROPERTIES COMPILE_OPTIONS -O2)

set(web_dir ${PROJECT_SOURCE_DIR}/web)
# What the program gives the page: its streams, its analysis and its rows.
set(module_dir ${web_dir}/module)
set(web_link_options
  -Oz
  # Reading standard input suspends the program until the page has a line.
  -sASYNCIFY
  -sASYNCIFY_IMPORTS=wasi_snapshot_preview1.fd_read
  # Only the functions that can be on the stack while it waits are made able
  # to suspend, which takes a fifth off the gzipped wasm: the program's own
  # road to its reads, and the C++ and C libraries' reading of standard input.
  # Calls through pointers and virtual functions are not followed, and this
  # Emscripten does not follow the list to callers, so every function on the
  # road is named (the linker warns of the program's own where it has inlined
  # them into main). A function missed traps when the program wakes, so the
  # case table under node and the page's sessions, which run every read,
  # would show it.
  -sASYNCIFY_IGNORE_INDIRECT=1
  "-sASYNCIFY_ADD=[\"main\",\"parse_serie*\",\"*input_ended*\",\"*basic_istream*\",\"*num_get*\",\"*basic_streambuf*\",\"*istreambuf_iterator*\",\"*__stdinbuf*\",\"getc\",\"__uflow\"]"
  # So that exit() reaches the host with the status.
  -sEXIT_RUNTIME=1
  -sMODULARIZE=1
  -sEXPORT_ES6=1
  -sEXPORT_NAME=createDodeca
  -sENVIRONMENT=web,node
  # The three standard streams are all the program uses.
  -sFILESYSTEM=0
  # The program allocates little and seldom: the small allocator is some
  # 3 KB lighter gzipped than the default one.
  -sMALLOC=emmalloc
  # A texture of thousands of notes woven through by many rows takes more
  # than the first 16 MB.
  -sALLOW_MEMORY_GROWTH=1
  # Every host it runs in decodes UTF-8 itself.
  -sTEXTDECODER=2
  -sEXPORTED_FUNCTIONS=_main,_exit,_malloc,_free,_dodeca_analyse,_dodeca_count_rows,_dodeca_nth_row,_dodeca_find_statements,_dodeca_propose_row,_dodeca_find_woven_statements,_dodeca_propose_woven_row,_dodeca_set_class,_dodeca_segments_of_class,_dodeca_class_prime
  -sEXPORTED_RUNTIME_METHODS=ccall
  --js-library=${module_dir}/library_streams.js
  --post-js=${module_dir}/post.js
)
set(web_link_depends ${module_dir}/library_streams.js ${module_dir}/post.js)

# The analysis of a row, and rows of a kind, for the page and for node:
# analyse(row), countRows(property) and nthRow(property, i), and the row in a
# score: findStatements(row, lines) and proposeRow(lines), and rows woven
# through it: findWovenStatements(row, notes) and proposeWovenRow(notes); a
# set named: setClass(pcs) and segmentsOfClass(row, forte) (post.js).
target_sources(dodeca_lib PRIVATE ${module_dir}/analysis_json.cc
  ${module_dir}/row_kinds.cc ${module_dir}/statements_json.cc
  ${module_dir}/woven_json.cc ${module_dir}/set_class_json.cc)
target_include_directories(dodeca_lib PRIVATE ${module_dir})

target_link_options(dodeca PRIVATE ${web_link_options})
set_property(TARGET dodeca APPEND PROPERTY LINK_DEPENDS ${web_link_depends})

# Debian's em++ links with node, which finds Debian's acorn only there; the
# single file is made with it too.
set(node_env)
if(EXISTS /usr/share/nodejs AND NOT DEFINED ENV{NODE_PATH})
  set(node_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  set_property(TARGET dodeca PROPERTY CXX_LINKER_LAUNCHER ${node_env})
endif()

set(page_files index.html style.css console.js page.js forms.js matrix_table.js player.js exports.js
  analysis_view.js rotations_view.js spelling.js staff.js glyphs.js keyboard.js midi.js
  score_view.js score_reader.js set_view.js)
list(TRANSFORM page_files PREPEND ${web_dir}/ OUTPUT_VARIABLE page_sources)
add_custom_command(
  OUTPUT site/index.html site/score_reader.js dodeca.html
  COMMAND ${CMAKE_COMMAND} -E rm -rf site
  COMMAND ${CMAKE_COMMAND} -E make_directory site
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:dodeca>/dodeca.wasm
    ${web_dir}/THIRD-PARTY-NOTICES.txt site/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE site/LICENSE.txt
  COMMAND ${node_env} ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/inline_page.mjs
    ${web_dir} $<TARGET_FILE:dodeca> site/index.html
  COMMAND ${node_env} ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/inline_page.mjs
    ${web_dir} $<TARGET_FILE:dodeca> dodeca.html $<TARGET_FILE_DIR:dodeca>/dodeca.wasm
    ${PROJECT_SOURCE_DIR}/LICENSE ${web_dir}/THIRD-PARTY-NOTICES.txt
  DEPENDS ${page_sources} ${PROJECT_SOURCE_DIR}/cmake/inline_page.mjs
    ${web_dir}/THIRD-PARTY-NOTICES.txt ${PROJECT_SOURCE_DIR}/LICENSE
    dodeca
  COMMENT "Making the page: site/ and dodeca.html"
  VERBATIM)
add_custom_target(page ALL DEPENDS site/index.html dodeca.html)
