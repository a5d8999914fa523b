# The page: velmora.js, velmora.wasm and velmora.data (the levels and the font) beside our index.html in
# VELMORA_WEB_PAGE_DIR. The page mounts the browser's storage at /data before the game starts.
set(VELMORA_WEB_PAGE_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the browser page is written")
set(VELMORA_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH "Font packed with the page")
if(NOT EXISTS "${VELMORA_WEB_FONT}")
  message(FATAL_ERROR "No font at ${VELMORA_WEB_FONT}: install fonts-dejavu-core")
endif()

# Built at the release -O3: at -Os the wasm is 5 % smaller (2.6 % with brotli) and the game's work a
# frame about 60 % longer, and a size pass at link time alone saves under 1 %.
target_sources(velmora PRIVATE "${CMAKE_SOURCE_DIR}/web/PageBridge.cpp")
set_target_properties(velmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VELMORA_WEB_PAGE_DIR}" SUFFIX ".js")
# The font keeps its native path, so the text code needs no browser case.
target_link_options(velmora PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${VELMORA_WEB_FONT}@${VELMORA_WEB_FONT}"
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency,ccall
  # SDL's audio calls page helpers from its inline JavaScript, which the linker cannot see; the list is
  # in a file because their names start with '$'.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-functions.json"
  -sEXPORTED_FUNCTIONS=_main,_velmoraReadStoredText,_velmoraStorageWritten,_velmoraReadGameState
  -sFORCE_FILESYSTEM=1
  # The game draws with OpenGL ES 3, which is WebGL 2 in the browser.
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2)
set_property(TARGET velmora APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/library-functions.json")
file(GLOB_RECURSE _assetFiles CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET velmora APPEND PROPERTY LINK_DEPENDS ${_assetFiles})

# Beside the game: index.html, the icons, the manifest and the offline worker, each file also gzipped and
# brotli-compressed for servers that send them so.
find_program(VELMORA_NODE node REQUIRED)
file(GLOB _pageTools CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/tools/*.mjs")
add_custom_command(OUTPUT "${VELMORA_WEB_PAGE_DIR}/sw.js" "${VELMORA_WEB_PAGE_DIR}/index.html"
  COMMAND "${VELMORA_NODE}" "${CMAKE_SOURCE_DIR}/web/tools/build-page.mjs" "${VELMORA_WEB_PAGE_DIR}"
    "${CMAKE_SOURCE_DIR}/web" "${CMAKE_SOURCE_DIR}/assets"
  DEPENDS velmora "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/sw.js" ${_pageTools}
    "${CMAKE_SOURCE_DIR}/assets/Prefabs/Player.json" "${CMAKE_SOURCE_DIR}/assets/Prefabs/Money.json"
  VERBATIM)
add_custom_target(velmora_page ALL DEPENDS "${VELMORA_WEB_PAGE_DIR}/sw.js")
# The inline JavaScript names its arguments $0, $1.
set_source_files_properties("${CMAKE_SOURCE_DIR}/web/PageBridge.cpp" PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)
