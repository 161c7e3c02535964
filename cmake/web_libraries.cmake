# The libraries of the browser build: static WebAssembly builds made by
# scripts/setup-web.sh from Debian's source packages, in the folder it
# prints. Header-only nlohmann-json, spdlog and fmt are copied there too.
if(NOT HANDHOLD_WEB_PREFIX)
  execute_process(
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/setup-web.sh --print-prefix
    OUTPUT_VARIABLE web_root OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE prefix_result)
  if(NOT prefix_result EQUAL 0)
    message(FATAL_ERROR "scripts/setup-web.sh --print-prefix failed")
  endif()
  set(HANDHOLD_WEB_PREFIX "${web_root}/prefix" CACHE PATH "Folder of the WebAssembly libraries")
endif()
if(NOT EXISTS "${HANDHOLD_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${HANDHOLD_WEB_PREFIX}/../complete")
  message(FATAL_ERROR "No WebAssembly libraries in ${HANDHOLD_WEB_PREFIX}: run scripts/setup-web.sh first")
endif()

function(handhold_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${HANDHOLD_WEB_PREFIX}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${HANDHOLD_WEB_PREFIX}/include;${HANDHOLD_WEB_PREFIX}/include/SDL2"
    # Searched before the SDL headers of Emscripten's own system folder.
    IMPORTED_NO_SYSTEM TRUE)
  if(ARGN)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()

handhold_web_library(SDL2::SDL2 libSDL2.a)
handhold_web_library(freetype libfreetype.a)
handhold_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
handhold_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 freetype)
handhold_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
handhold_web_library(box2d::box2d libbox2d.a)
handhold_web_library(SQLite::SQLite3 libsqlite3.a)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${HANDHOLD_WEB_PREFIX}/include")
add_library(spdlog::spdlog INTERFACE IMPORTED GLOBAL)
set_target_properties(spdlog::spdlog PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${HANDHOLD_WEB_PREFIX}/include"
  INTERFACE_COMPILE_DEFINITIONS "SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")
set(HANDHOLD_DESKTOP_ONLY_LIBRARIES "")
