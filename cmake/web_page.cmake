# The browser build's page: handhold.html, .js, .wasm and .data, with the
# assets and the sounds (made here by the desktop sound generator, compressed
# to Ogg Vorbis) packed into the .data file the page downloads.
find_program(HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(WEB_WORK ${CMAKE_BINARY_DIR}/web_work)
set(WEB_STAGE ${CMAKE_BINARY_DIR}/web_assets)
file(GLOB SYNTH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp ${CMAKE_SOURCE_DIR}/tools/synth/*.h)
list(FILTER SYNTH_SOURCES INCLUDE REGEX "\\.cpp$")
add_custom_command(
  OUTPUT ${WEB_WORK}/synth
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_WORK}
  COMMAND ${HOST_CXX} -std=c++20 -O2 -o ${WEB_WORK}/synth ${SYNTH_SOURCES}
  DEPENDS ${SYNTH_SOURCES}
  COMMENT "Building the sound generator for this machine"
  VERBATIM)
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${WEB_WORK}/assets.stamp
  COMMAND bash ${CMAKE_SOURCE_DIR}/web/stage_assets.sh ${WEB_WORK}/synth ${CMAKE_SOURCE_DIR}/assets ${WEB_STAGE} ${WEB_WORK}
  DEPENDS ${WEB_WORK}/synth ${WEB_ASSET_FILES} ${CMAKE_SOURCE_DIR}/web/stage_assets.sh
  COMMENT "Packing the assets and compressed sounds for the page"
  VERBATIM)
add_custom_target(web_assets DEPENDS ${WEB_WORK}/assets.stamp)
add_dependencies(handhold web_assets)

# This emscripten leaves these out unless asked through a response file.
file(WRITE ${WEB_WORK}/library_funcs.rsp
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")
set_target_properties(handhold PROPERTIES SUFFIX ".html")
target_link_options(handhold PRIVATE
  "@${WEB_WORK}/library_funcs.rsp"
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=5242880
  -sDISABLE_EXCEPTION_CATCHING=0 -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','callMain']
  -lidbfs.js
  "--shell-file=${CMAKE_SOURCE_DIR}/web/shell.html"
  "--preload-file=${WEB_STAGE}@/assets")
set_property(TARGET handhold APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${WEB_WORK}/assets.stamp)


# The benchmark page: the physics step program of bench/step in the browser.
add_executable(bench_step EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/step/main.cpp)
handhold_link(bench_step)
add_dependencies(bench_step web_assets)
set_target_properties(bench_step PROPERTIES SUFFIX ".html")
target_link_options(bench_step PRIVATE
  "@${WEB_WORK}/library_funcs.rsp"
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=5242880
  -sDISABLE_EXCEPTION_CATCHING=0 -sMINIFY_HTML=0
  "--shell-file=${CMAKE_SOURCE_DIR}/web/bench.html"
  "--preload-file=${WEB_STAGE}@/assets")
set_property(TARGET bench_step APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/bench.html ${WEB_WORK}/assets.stamp)
