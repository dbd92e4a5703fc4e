# The libraries of the browser build, under the names the desktop build finds them by, so that
# the rest of the build is the same for both. Bullet, SQLite, SDL2 and Dear ImGui come from
# scripts/web_deps.sh (built from Debian's source packages for emscripten); the header-only
# libraries are the machine's own -dev packages, reached through a folder of links so that the
# machine's other headers stay out of the cross build.
set(MOTORCADE_WEB_DEPS "" CACHE PATH "Install folder of scripts/web_deps.sh")
if(NOT EXISTS "${MOTORCADE_WEB_DEPS}/done")
  message(FATAL_ERROR "motorcade: build the web libraries first (scripts/web.sh does it), "
                      "then pass -DMOTORCADE_WEB_DEPS=<folder>")
endif()

# The game throws and catches (content errors, store errors): exceptions are off by default here.
# WebAssembly's own exception instructions: a call that may throw costs no more than any other,
# where emscripten's older JavaScript exceptions route every such call through a JavaScript
# trampoline and back.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Its library has coroutines only as <experimental/coroutine> (engine/core/coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

set(host_headers ${CMAKE_BINARY_DIR}/host_headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(link nlohmann CLI)
  if(NOT EXISTS ${host_headers}/${link})
    file(CREATE_LINK /usr/include/${link} ${host_headers}/${link} SYMBOLIC)
  endif()
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${host_headers})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${host_headers})

set(dep_lib ${MOTORCADE_WEB_DEPS}/lib)
set(dep_include ${MOTORCADE_WEB_DEPS}/include)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${dep_lib}/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${dep_include})

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE ${dep_include}/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE
  ${dep_lib}/libBulletDynamics.a ${dep_lib}/libBulletCollision.a ${dep_lib}/libLinearMath.a)

# The window's libraries: SDL2 and Dear ImGui (OpenGL ES 3, that is WebGL2), and stb's PNG writer.
add_library(motorcade_stb_write STATIC ${CMAKE_CURRENT_LIST_DIR}/stb_image_write.cpp)
target_include_directories(motorcade_stb_write PUBLIC /usr/include/stb)
add_library(PkgConfig::WINDOW_LIBS INTERFACE IMPORTED)
target_include_directories(PkgConfig::WINDOW_LIBS INTERFACE
  ${dep_include}/SDL2 ${dep_include}/imgui /usr/include/stb)
target_compile_definitions(PkgConfig::WINDOW_LIBS INTERFACE IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(PkgConfig::WINDOW_LIBS INTERFACE
  ${dep_lib}/libimgui.a ${dep_lib}/libSDL2.a motorcade_stb_write)
add_library(OpenGL::OpenGL INTERFACE IMPORTED)
target_link_options(OpenGL::OpenGL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
set(WINDOW_LIBS_FOUND ON)
set(OpenGL_OpenGL_FOUND ON)
set(MOTORCADE_FONT_DIR /fonts)
