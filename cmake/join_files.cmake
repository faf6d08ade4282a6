# usage: cmake -DOUT=file -DFILES="a;b" -P join_files.cmake
# Writes the files one after the other, a blank line between them, to OUT.
set(joined "")
foreach(file IN LISTS FILES)
  file(READ ${file} text)
  if(NOT joined STREQUAL "")
    string(APPEND joined "\n")
  endif()
  string(APPEND joined "${text}")
endforeach()
file(WRITE ${OUT} "${joined}")
