# Every dependency is a Debian package; a missing one stops configure and names the package.

function(ostrel_require found what package)
    if(NOT ${found})
        message(FATAL_ERROR "${what} was not found. Install the Debian package: apt-get install ${package}")
    endif()
endfunction()

find_package(Qt5 5.15 QUIET COMPONENTS Core Gui Widgets Network Multimedia Qml Quick DBus OpenGL Svg Test Concurrent)
ostrel_require(Qt5_FOUND "Qt 5.15" "qtbase5-dev qtmultimedia5-dev qtdeclarative5-dev libqt5svg5-dev libqt5opengl5-dev")
find_package(Qt5LinguistTools QUIET)
ostrel_require(Qt5LinguistTools_FOUND "Qt Linguist tools" "qttools5-dev qttools5-dev-tools")

find_package(Boost 1.74 QUIET COMPONENTS thread filesystem)
ostrel_require(Boost_FOUND "Boost (thread, filesystem)" "libboost-dev libboost-thread-dev libboost-filesystem-dev")

find_package(PkgConfig QUIET)
ostrel_require(PKG_CONFIG_FOUND "pkg-config" "pkg-config")

macro(ostrel_pkg target module package)
    pkg_check_modules(${target} QUIET IMPORTED_TARGET ${module})
    ostrel_require(${target}_FOUND "${module}" "${package}")
endmacro()

ostrel_pkg(AVFORMAT libavformat libavformat-dev)
ostrel_pkg(AVCODEC libavcodec libavcodec-dev)
ostrel_pkg(AVFILTER libavfilter libavfilter-dev)
ostrel_pkg(AVUTIL libavutil libavutil-dev)
ostrel_pkg(SWSCALE libswscale libswscale-dev)
ostrel_pkg(SWRESAMPLE libswresample libswresample-dev)
ostrel_pkg(SDL2 sdl2 libsdl2-dev)
ostrel_pkg(LIBUSB libusb-1.0 libusb-1.0-0-dev)
ostrel_pkg(GLOG libglog libgoogle-glog-dev)
ostrel_pkg(DVDREAD dvdread libdvdread-dev)

# SDL is loaded with dlopen when the player first opens its sound: only its headers are used.
add_library(ostrel_sdl2_headers INTERFACE)
target_include_directories(ostrel_sdl2_headers SYSTEM INTERFACE ${SDL2_INCLUDE_DIRS})
# sdl2.pc adds -D_REENTRANT, which glibc reads as a POSIX level that _GNU_SOURCE (always on in
# GCC's C++) already exceeds. Without it the programs that use SDL compile with the definitions of
# all others, so that they can share a precompiled header with them.
set(ostrel_sdl2_flags ${SDL2_CFLAGS_OTHER})
list(REMOVE_ITEM ostrel_sdl2_flags -D_REENTRANT)
target_compile_options(ostrel_sdl2_headers INTERFACE ${ostrel_sdl2_flags})

add_library(ostrel_ffmpeg INTERFACE)
target_link_libraries(ostrel_ffmpeg INTERFACE
    PkgConfig::AVFORMAT PkgConfig::AVCODEC
    PkgConfig::AVUTIL PkgConfig::SWSCALE PkgConfig::SWRESAMPLE)
# libavfilter is loaded with the first filter graph (media/Engine/AvFilterLibrary.cpp forwards its
# functions): only its headers are used at build time.
target_include_directories(ostrel_ffmpeg SYSTEM INTERFACE ${AVFILTER_INCLUDE_DIRS})

# The small OpenCV packages ship neither a CMake config nor a pkg-config file.
find_path(OPENCV_INCLUDE_DIR opencv2/dnn.hpp PATH_SUFFIXES opencv4)
find_library(OPENCV_CORE_LIB opencv_core)
find_library(OPENCV_IMGPROC_LIB opencv_imgproc)
find_library(OPENCV_DNN_LIB opencv_dnn)
if(OPENCV_INCLUDE_DIR AND OPENCV_CORE_LIB AND OPENCV_IMGPROC_LIB AND OPENCV_DNN_LIB)
    set(OPENCV_FOUND TRUE)
endif()
ostrel_require(OPENCV_FOUND "OpenCV (core, imgproc, dnn)" "libopencv-dnn-dev libopencv-imgproc-dev libopencv-core-dev")
add_library(ostrel_opencv INTERFACE)
target_include_directories(ostrel_opencv SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(ostrel_opencv INTERFACE ${OPENCV_DNN_LIB} ${OPENCV_IMGPROC_LIB} ${OPENCV_CORE_LIB})

if(MEDIAOSTREL_BUILD_TESTS)
    find_package(GTest QUIET)
    ostrel_require(GTest_FOUND "GoogleTest and GoogleMock" "libgtest-dev libgmock-dev googletest")
endif()

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)
