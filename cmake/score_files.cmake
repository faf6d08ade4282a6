# The score reader: MusicXML (expat), .mxl (zlib) and Standard MIDI Files
# read as notes, and given back marked. The tests link it natively and the
# page's module in WebAssembly; the console program does not. Expat and
# zlib are built from third_party/ here, the same on every machine.
enable_language(C)

set(expat_dir ${PROJECT_SOURCE_DIR}/third_party/expat)
set(zlib_dir ${PROJECT_SOURCE_DIR}/third_party/zlib)
set(third_party_sources
  ${expat_dir}/xmlparse.c ${expat_dir}/xmlrole.c ${expat_dir}/xmltok.c
  ${zlib_dir}/adler32.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c ${zlib_dir}/inffast.c
  ${zlib_dir}/inflate.c ${zlib_dir}/inftrees.c ${zlib_dir}/trees.c ${zlib_dir}/zutil.c)
# Their code as its authors keep it: its warnings are not ours to mend.
set_source_files_properties(${third_party_sources} PROPERTIES COMPILE_OPTIONS -w)

# The library under `name`: the page's module builds it twice, for speed and
# for size.
function(add_score_files name)
  add_library(${name} STATIC
    ${PROJECT_SOURCE_DIR}/src/midi_file.cc
    ${PROJECT_SOURCE_DIR}/src/midi_marks.cc
    ${PROJECT_SOURCE_DIR}/src/musicxml_file.cc
    ${PROJECT_SOURCE_DIR}/src/musicxml_marks.cc
    ${PROJECT_SOURCE_DIR}/src/mxl_archive.cc
    ${third_party_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_include_directories(${name} SYSTEM PRIVATE ${expat_dir} ${zlib_dir})
  target_compile_definitions(${name} PRIVATE HAVE_EXPAT_CONFIG_H XML_STATIC)
endfunction()
add_score_files(dodeca_score_files)
