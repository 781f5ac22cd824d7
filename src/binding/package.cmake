# The CMake package for C++ programs: the public headers, the shared object as the imported target
# ZuzezuZa::zuzezuza with what linking it takes (Qt, C++20, the Python library).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZUZEZUZA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZuzezuZa
    CACHE STRING "Folder of the installed CMake package, relative to the install prefix")
set(include_root ${CMAKE_INSTALL_INCLUDEDIR}/zuzezuza)

# The headers a program may include: every public one (no _p suffix), each at its path below src/ in
# include/zuzezuza/ (programs write #include <zuzezuza/core/Resources.h>). A public header compiles on its
# own: it includes no private one, and the library's others as <zuzezuza/...> only.
set(source_root ${CMAKE_SOURCE_DIR}/src)
file(GLOB_RECURSE installed_headers RELATIVE ${source_root} CONFIGURE_DEPENDS ${source_root}/*.h)
list(FILTER installed_headers EXCLUDE REGEX "^binding/|_p\\.h$")
foreach(header IN LISTS installed_headers)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${source_root}/${header} DESTINATION ${include_root}/${folder})
endforeach()

# The shared object also holds the Python wrappers, which refer to the interpreter's functions and data:
# a program links Python's run-time library, though it never starts an interpreter. That library is all a
# program takes of Python: no Python header is on its compile line, and configuring it needs no Python
# development files. The installed package looks the library up by its file name when it is found.
execute_process(
    COMMAND ${Python3_EXECUTABLE} -c
        "import sysconfig; print(sysconfig.get_config_var('INSTSONAME') or '', sysconfig.get_config_var('LIBDIR') or '', sep=';', end='')"
    OUTPUT_VARIABLE python_runtime COMMAND_ERROR_IS_FATAL ANY)
list(GET python_runtime 0 ZUZEZUZA_PYTHON_RUNTIME_NAME)
list(GET python_runtime 1 ZUZEZUZA_PYTHON_RUNTIME_DIR)
if(NOT ZUZEZUZA_PYTHON_RUNTIME_NAME MATCHES "\\.so" OR NOT EXISTS ${ZUZEZUZA_PYTHON_RUNTIME_DIR}/${ZUZEZUZA_PYTHON_RUNTIME_NAME})
    message(WARNING "The interpreter ${Python3_EXECUTABLE} names no shared run-time library "
        "('${ZUZEZUZA_PYTHON_RUNTIME_NAME}' in '${ZUZEZUZA_PYTHON_RUNTIME_DIR}'): C++ programs cannot link the library")
endif()

# A program inside this build (examples/cpp) names the library as an installed one does.
add_library(ZuzezuZa::zuzezuza ALIAS _zuzezuza)
set_target_properties(_zuzezuza PROPERTIES EXPORT_NAME zuzezuza)
target_include_directories(_zuzezuza INTERFACE
    $<BUILD_INTERFACE:${ZUZEZUZA_BUILD_INCLUDE_DIR}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(_zuzezuza INTERFACE cxx_std_20)
target_link_libraries(_zuzezuza INTERFACE Qt6::Widgets
    $<BUILD_INTERFACE:${ZUZEZUZA_PYTHON_RUNTIME_DIR}/${ZUZEZUZA_PYTHON_RUNTIME_NAME}>
    $<INSTALL_INTERFACE:ZuzezuZa::python_runtime>)

install(EXPORT ZuzezuZaTargets NAMESPACE ZuzezuZa:: DESTINATION ${ZUZEZUZA_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/ZuzezuZaConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/ZuzezuZaConfig.cmake INSTALL_DESTINATION ${ZUZEZUZA_INSTALL_CMAKEDIR})
# Before 1.0 a minor release may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ZuzezuZaConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ZuzezuZaConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/ZuzezuZaConfigVersion.cmake DESTINATION ${ZUZEZUZA_INSTALL_CMAKEDIR})

# The icon catalog (key -> code point) as a file, for tools that list the icons without loading the library.
install(FILES ${source_root}/res/icons/ZuzezuZaIcons.json DESTINATION ${CMAKE_INSTALL_DATADIR}/zuzezuza)
