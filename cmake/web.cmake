# The WebAssembly build, under Emscripten's toolchain (emcmake cmake ...):
#   dodeca_scores.js and .wasm  the search for a row in a score, an ES module
#                               the page loads when a score is first opened
#   dodeca_full.js and .wasm    the program with that search in it, for the
#                               single file
#   dodeca.js and dodeca.wasm   the program, as an ES module that a host starts
#                               with its own standard streams (web/ for the
#                               page, tests/wasm_runner.mjs for node)
#   site/                       the page and its files, for any static host,
#                               with the license texts and Verovio
#   dodeca.html                 the same page in one file, its wasm inside
#                               (gzipped), that runs when opened from disk,
#                               and Verovio beside it
# src/ compiles as it stands; all the web needs is in the link and in web/.

find_program(NODE_EXECUTABLE node REQUIRED)
# Minifies the single file's script and style (Debian's package esbuild).
find_program(ESBUILD_EXECUTABLE esbuild REQUIRED)

# Size matters more than speed on a page: the program is a dialogue. Rows of
# a kind are counted by searches of up to 160,000 steps, and a score's
# statements by a search over every event of its lines, which speed pays
# for.
target_compile_options(dodeca_lib PRIVATE -Oz)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/row_properties.cc
  ${PROJECT_SOURCE_DIR}/src/statements.cc PROPERTIES COMPILE_OPTIONS -O2)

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
  # Every host it runs in decodes UTF-8 itself.
  -sTEXTDECODER=2
  -sEXPORTED_RUNTIME_METHODS=ccall
  --js-library=${module_dir}/library_streams.js
)
set(program_exports _main,_exit,_malloc,_free,_dodeca_analyse,_dodeca_count_rows,_dodeca_nth_row,_dodeca_set_class,_dodeca_segments_of_class,_dodeca_class_prime)
set(scores_exports _dodeca_find_statements,_dodeca_propose_row,_dodeca_find_woven_statements,_dodeca_propose_woven_row,_dodeca_read_score,_dodeca_mark_score)
set(web_link_depends ${module_dir}/library_streams.js
  ${module_dir}/pitch_classes_post.js ${module_dir}/post.js)

# The analysis of a row, and rows of a kind, for the page and for node:
# analyse(row), countRows(property) and nthRow(property, i); a set named:
# setClass(pcs) and segmentsOfClass(row, forte) (post.js).
target_sources(dodeca_lib PRIVATE ${module_dir}/analysis_json.cc
  ${module_dir}/row_kinds.cc ${module_dir}/set_class_json.cc)
target_include_directories(dodeca_lib PRIVATE ${module_dir})

# The row in a score, in a module of its own that the page loads when a
# score is first opened, so that the page's first load does not carry it:
# findStatements(row, lines) and proposeRow(lines), and rows woven through
# the texture, findWovenStatements(row, notes) and proposeWovenRow(notes)
# (scores_post.js). No program: only the core's search and its JSON.
add_executable(dodeca_scores ${PROJECT_SOURCE_DIR}/src/statements.cc
  ${PROJECT_SOURCE_DIR}/src/woven_statements.cc ${PROJECT_SOURCE_DIR}/src/sort_items.cc
  ${PROJECT_SOURCE_DIR}/src/operations.cc ${PROJECT_SOURCE_DIR}/src/pitch_class.cc
  ${module_dir}/statements_json.cc ${module_dir}/woven_json.cc ${module_dir}/score_files_json.cc)
target_include_directories(dodeca_scores PRIVATE ${PROJECT_SOURCE_DIR}/src ${module_dir})
target_link_libraries(dodeca_scores PRIVATE dodeca_score_files)
# The 30 MB score read in 0.7 s at -O2, 1.1 s at -Oz.
target_compile_options(dodeca_score_files PRIVATE -O2)
# Loaded only with a score, so speed before size: the 2,000 notes of the
# benchmark's woven texture take 0.6 s at -O2, 0.9 s at -Oz.
target_compile_options(dodeca_scores PRIVATE -O2)
target_link_options(dodeca_scores PRIVATE
  -O2 --no-entry
  -sMODULARIZE=1
  -sEXPORT_ES6=1
  -sEXPORT_NAME=createScores
  -sENVIRONMENT=web,node
  -sFILESYSTEM=0
  -sMALLOC=emmalloc
  # A texture of thousands of notes woven through by many rows takes more
  # than the first 16 MB.
  -sALLOW_MEMORY_GROWTH=1
  -sTEXTDECODER=2
  -sEXPORTED_FUNCTIONS=_malloc,_free,${scores_exports}
  --post-js=${module_dir}/pitch_classes_post.js --post-js=${module_dir}/scores_post.js
  --post-js=${module_dir}/score_files_post.js)
set_property(TARGET dodeca_scores APPEND PROPERTY LINK_DEPENDS
  ${module_dir}/pitch_classes_post.js ${module_dir}/scores_post.js ${module_dir}/score_files_post.js)

# The program with the search in it, for the single file: one module costs
# less inside one file than two, each with its runtime and its glue.
add_executable(dodeca_full ${PROJECT_SOURCE_DIR}/src/main.cc
  ${module_dir}/statements_json.cc ${module_dir}/woven_json.cc ${module_dir}/score_files_json.cc)
target_include_directories(dodeca_full PRIVATE ${module_dir})
# The single file's readers built for size, as the rest of its program.
add_score_files(dodeca_score_files_small)
target_compile_options(dodeca_score_files_small PRIVATE -Oz)
target_link_libraries(dodeca_full PRIVATE dodeca_lib dodeca_score_files_small)
target_link_options(dodeca_full PRIVATE ${web_link_options}
  # As the search's own module: a large texture takes more than 16 MB.
  -sALLOW_MEMORY_GROWTH=1
  # Only ever in a browser: no glue for node.
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=${program_exports},${scores_exports}
  --post-js=${module_dir}/pitch_classes_post.js --post-js=${module_dir}/post.js
  --post-js=${module_dir}/scores_post.js --post-js=${module_dir}/score_files_post.js)
set_property(TARGET dodeca_full APPEND PROPERTY LINK_DEPENDS ${web_link_depends}
  ${module_dir}/scores_post.js ${module_dir}/score_files_post.js)

target_link_options(dodeca PRIVATE ${web_link_options}
  -sEXPORTED_FUNCTIONS=${program_exports}
  --post-js=${module_dir}/pitch_classes_post.js --post-js=${module_dir}/post.js)
set_property(TARGET dodeca APPEND PROPERTY LINK_DEPENDS ${web_link_depends})

# Debian's em++ links with node, which finds Debian's acorn only there; the
# single file is made with it too.
set(node_env)
if(EXISTS /usr/share/nodejs AND NOT DEFINED ENV{NODE_PATH})
  set(node_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  set_property(TARGET dodeca dodeca_scores dodeca_full PROPERTY CXX_LINKER_LAUNCHER ${node_env})
endif()

set(page_files index.html style.css page.js contents.js row/console.js row/forms.js row/matrix_table.js row/player.js row/exports.js
  row/analysis_view.js row/rotations_view.js row/spelling.js row/staff.js row/glyphs.js row/keyboard.js row/midi.js
  score/score_view.js score/score_client.js score/score_worker.js score/score_search.js
  score/score_notes.js score/drawing_view.js score/roll_view.js score/engraving.js
  score/note_choice.js
  sets/set_view.js)
list(TRANSFORM page_files PREPEND ${web_dir}/ OUTPUT_VARIABLE page_sources)
# Verovio, which draws a score, beside the page: npm's package, as
# package-lock.json pins it (npm ci). Its notice and license texts join the
# site's notices; the single file, which does not carry it, has only those
# of its own code.
set(verovio_js ${PROJECT_SOURCE_DIR}/node_modules/verovio/dist/verovio-toolkit-wasm.js)
if(NOT EXISTS ${verovio_js})
  message(FATAL_ERROR "${verovio_js} not found: run npm ci in ${PROJECT_SOURCE_DIR}")
endif()
add_custom_command(
  OUTPUT site/index.html site/score_worker.js site/dodeca_scores.js dodeca.html verovio-toolkit-wasm.js
  COMMAND ${CMAKE_COMMAND} -E rm -rf site
  COMMAND ${CMAKE_COMMAND} -E make_directory site
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:dodeca>/dodeca.wasm
    $<TARGET_FILE_DIR:dodeca_scores>/dodeca_scores.wasm ${verovio_js} site/
  COMMAND ${CMAKE_COMMAND} -E copy ${verovio_js} .
  COMMAND ${CMAKE_COMMAND} -DOUT=site/THIRD-PARTY-NOTICES.txt
    "-DFILES=${web_dir}/THIRD-PARTY-NOTICES.txt;${web_dir}/score/VEROVIO-NOTICE.txt"
    -P ${PROJECT_SOURCE_DIR}/cmake/join_files.cmake
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE site/LICENSE.txt
  COMMAND ${node_env} ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/inline_page.mjs
    ${web_dir} $<TARGET_FILE:dodeca> $<TARGET_FILE:dodeca_scores> site/index.html
  COMMAND ${node_env} ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/inline_page.mjs
    ${web_dir} $<TARGET_FILE:dodeca_full> - dodeca.html
    $<TARGET_FILE_DIR:dodeca_full>/dodeca_full.wasm
    ${PROJECT_SOURCE_DIR}/LICENSE ${web_dir}/THIRD-PARTY-NOTICES.txt ${ESBUILD_EXECUTABLE}
  DEPENDS ${page_sources} ${PROJECT_SOURCE_DIR}/cmake/inline_page.mjs
    ${web_dir}/THIRD-PARTY-NOTICES.txt ${web_dir}/score/VEROVIO-NOTICE.txt ${PROJECT_SOURCE_DIR}/LICENSE
    ${verovio_js} ${PROJECT_SOURCE_DIR}/cmake/join_files.cmake
    dodeca dodeca_scores dodeca_full
  COMMENT "Making the page: site/ and dodeca.html"
  VERBATIM)
add_custom_target(page ALL DEPENDS site/index.html dodeca.html)
