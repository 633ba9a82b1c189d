# Assembles the engine's resource folder and its ZIP. Run with -P and:
#   OUT      the resource folder, whose CMap and Fonts subfolders are made afresh
#   ZIP      the ZIP to write, with fixed time stamps and a fixed order so that equal inputs give equal bytes
#   JAR      the archive that holds the CMap data files
#   PYTHON   the interpreter that writes the ZIP
#   COPIES   comma-separated "source|relative target" pairs

file(REMOVE_RECURSE ${OUT}/CMap ${OUT}/Fonts ${OUT}/unpack)
file(MAKE_DIRECTORY ${OUT}/CMap ${OUT}/Fonts)

# CMaps: the data files of the four Adobe collections and their CID-to-Unicode maps (whose Ordering names the map,
# not the collection), flat. Identity-H and Identity-V are built into the engine,
# and a collection of which no data is public has nothing to ship.
file(ARCHIVE_EXTRACT INPUT ${JAR} DESTINATION ${OUT}/unpack PATTERNS "org/apache/fontbox/cmap/*")
file(GLOB cmaps ${OUT}/unpack/org/apache/fontbox/cmap/*)
set(shipped 0)
foreach(cmap IN LISTS cmaps)
  file(STRINGS ${cmap} ordering LIMIT_COUNT 1 REGEX "/Ordering \\((Japan1|Korea1|CNS1|GB1)\\)")
  get_filename_component(name ${cmap} NAME)
  if((ordering AND NOT name MATCHES "^Identity-") OR name MATCHES "^Adobe-(Japan1|Korea1|CNS1|GB1)-UCS2$")
    file(COPY_FILE ${cmap} ${OUT}/CMap/${name})
    math(EXPR shipped "${shipped} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT}/unpack)
if(shipped LESS 50)
  message(FATAL_ERROR "only ${shipped} CMaps found in ${JAR}")
endif()

string(REPLACE "," ";" copies "${COPIES}")
foreach(pair IN LISTS copies)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  file(COPY_FILE ${source} ${OUT}/${target})
endforeach()

file(REMOVE ${ZIP})
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/write_zip.py ${OUT} ${ZIP} CMap Fonts RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
