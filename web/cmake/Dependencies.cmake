# The browser build's libraries: SDL2, SDL2_ttf, SDL2_image, freetype and SQLite built for WebAssembly by
# scripts/setup-web under VELMORA_WEB_PREFIX, and the header-only JSON and command-line libraries taken from
# the host. The targets carry the names the native build gets from find_package.
if(DEFINED ENV{VELMORA_WEB_CACHE})
  set(_webCache "$ENV{VELMORA_WEB_CACHE}")
else()
  set(_webCache "$ENV{HOME}/.cache/velmora/web")
endif()
set(VELMORA_WEB_PREFIX "${_webCache}/prefix" CACHE PATH "Where scripts/setup-web installed the web libraries")
if(NOT EXISTS "${VELMORA_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${VELMORA_WEB_PREFIX}/lib/libsqlite3.a")
  message(FATAL_ERROR "No web libraries in ${VELMORA_WEB_PREFIX}: run scripts/setup-web first")
endif()

# The host's headers live outside the WebAssembly sysroot, so each library's folder is copied in alone.
set(_hostHeaders "${CMAKE_BINARY_DIR}/host-include")
foreach(_dir nlohmann CLI)
  if(EXISTS "/usr/include/${_dir}")
    file(COPY "/usr/include/${_dir}" DESTINATION "${_hostHeaders}")
  endif()
endforeach()
if(NOT EXISTS "${_hostHeaders}/nlohmann/json.hpp")
  message(FATAL_ERROR "nlohmann/json.hpp not found under /usr/include: install nlohmann-json3-dev")
endif()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_hostHeaders}")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${VELMORA_WEB_PREFIX}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${VELMORA_WEB_PREFIX}/include")

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE "${VELMORA_WEB_PREFIX}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${VELMORA_WEB_PREFIX}/lib/libSDL2_ttf.a"
  "${VELMORA_WEB_PREFIX}/lib/libSDL2_image.a" "${VELMORA_WEB_PREFIX}/lib/libfreetype.a"
  "${VELMORA_WEB_PREFIX}/lib/libSDL2.a")

if(EXISTS "${_hostHeaders}/CLI/CLI.hpp")
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${_hostHeaders}")
endif()

# The game catches exceptions (bad files, bad flags); the browser build throws and catches them through
# JavaScript, the variant its shipped runtime libraries have.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The compiler keeps the coroutine library under its experimental name (and says so on every use);
# symmetric transfer between coroutines needs WebAssembly tail calls. Its standard library lacks
# a few pieces the game uses.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine
  "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/missing_library.h")
add_link_options(-mtail-call)
