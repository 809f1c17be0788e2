# Finds the Debian packages the game uses. Some ship no CMake config
# (Recast/Detour, stb, GLES), so they are wrapped in imported targets here.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 CONFIG QUIET)
if(NOT TARGET CLI11::CLI11)
  find_path(CLI11_INCLUDE CLI/CLI.hpp REQUIRED)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 INTERFACE ${CLI11_INCLUDE})
endif()

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_library(deps::sdl2 ALIAS PkgConfig::SDL2)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(deps::bullet ALIAS PkgConfig::BULLET)

find_library(GLESV2_LIB GLESv2 REQUIRED)
find_library(EGL_LIB EGL REQUIRED)
add_library(deps::gles INTERFACE IMPORTED)
target_link_libraries(deps::gles INTERFACE ${GLESV2_LIB} ${EGL_LIB})

find_path(RECAST_INCLUDE recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(deps::recast INTERFACE IMPORTED)
target_include_directories(deps::recast INTERFACE ${RECAST_INCLUDE}/recastnavigation)
target_link_libraries(deps::recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
add_library(deps::openal ALIAS PkgConfig::OPENAL)

find_path(STB_INCLUDE stb/stb_image_write.h REQUIRED)
find_library(STB_LIB stb REQUIRED)
add_library(deps::stb INTERFACE IMPORTED)
target_include_directories(deps::stb INTERFACE ${STB_INCLUDE})
target_link_libraries(deps::stb INTERFACE ${STB_LIB})

if(STILLSHOT_TESTS)
  find_package(GTest REQUIRED)
endif()
find_package(benchmark QUIET)
