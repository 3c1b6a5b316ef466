# Precompiled headers for the sanitized build. Most files of the window and of the tests spend
# more time reading Qt's, GoogleTest's and the standard library's headers than compiling their own
# code; those headers are read once per target instead.
#
# The plain build goes without them: there every file still has to name what it uses, and a
# missing #include fails where a developer builds, not later in a build without the headers.
option(MEDIAOSTREL_PRECOMPILED_HEADERS "Precompile the most used system headers" ${MEDIAOSTREL_SANITIZE})

# The headers most files of every target include.
set(OSTREL_PCH_STD <algorithm> <atomic> <chrono> <cmath> <cstdint> <functional> <map> <memory> <mutex> <optional>
    <set> <string> <thread> <utility> <vector>)
set(OSTREL_PCH_QT_CORE <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QEvent> <QFile> <QFileInfo> <QJsonDocument>
    <QJsonObject> <QList> <QMap> <QObject> <QPointer> <QStandardPaths> <QString> <QStringList> <QTimer> <QUrl> <QVariant>)
set(OSTREL_PCH_QT_WIDGETS <QAbstractButton> <QAction> <QApplication> <QCheckBox> <QColor> <QComboBox> <QHBoxLayout> <QIcon>
    <QImage> <QLabel> <QLineEdit> <QMessageBox> <QPainter> <QPixmap> <QPushButton> <QSlider> <QSpinBox> <QStackedWidget>
    <QToolButton> <QVBoxLayout> <QWidget>)
set(OSTREL_PCH_TESTS <gmock/gmock.h> <gtest/gtest.h> <QSignalSpy> <QTemporaryDir> <QTest>)

# ostrel_precompile_headers(<target> [CORE] [WIDGETS] [TESTS]): the standard headers, and with
# each option the headers of that kind (the target must link what they come from).
function(ostrel_precompile_headers target)
    if(NOT MEDIAOSTREL_PRECOMPILED_HEADERS)
        return()
    endif()
    cmake_parse_arguments(ARG "CORE;WIDGETS;TESTS" "" "" ${ARGN})
    set(headers ${OSTREL_PCH_STD})
    if(ARG_CORE OR ARG_WIDGETS OR ARG_TESTS)
        list(APPEND headers ${OSTREL_PCH_QT_CORE})
    endif()
    if(ARG_WIDGETS OR ARG_TESTS)
        list(APPEND headers ${OSTREL_PCH_QT_WIDGETS})
    endif()
    if(ARG_TESTS)
        list(APPEND headers ${OSTREL_PCH_TESTS})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# ostrel_shared_test_headers(<name>): a small target of the calling folder that makes the test
# programs' precompiled header once. The test programs of every folder compiled with the same
# options (those under tests/) reuse it; elsewhere each makes its own.
function(ostrel_shared_test_headers name)
    if(NOT MEDIAOSTREL_PRECOMPILED_HEADERS)
        return()
    endif()
    set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${anchor} CONTENT "// The file the test programs' precompiled header is made for.\n")
    add_library(${name} OBJECT ${anchor})
    target_link_libraries(${name} PRIVATE ostrel_test_support_common ostrel_warnings)
    ostrel_precompile_headers(${name} TESTS)
    get_directory_property(options COMPILE_OPTIONS)
    set_property(GLOBAL PROPERTY OSTREL_TEST_PCH ${name})
    set_property(GLOBAL PROPERTY OSTREL_TEST_PCH_OPTIONS "${options}")
endfunction()

# ostrel_precompile_test_headers(<test program>): the shared header where the calling folder
# compiles as the one that made it, the program's own otherwise.
function(ostrel_precompile_test_headers target)
    if(NOT MEDIAOSTREL_PRECOMPILED_HEADERS)
        return()
    endif()
    get_property(shared GLOBAL PROPERTY OSTREL_TEST_PCH)
    get_property(shared_options GLOBAL PROPERTY OSTREL_TEST_PCH_OPTIONS)
    get_directory_property(options COMPILE_OPTIONS)
    if(shared AND "${options}" STREQUAL "${shared_options}")
        target_precompile_headers(${target} REUSE_FROM ${shared})
    else()
        ostrel_precompile_headers(${target} TESTS)
    endif()
endfunction()
