# The CMake package for C++ programs: the public headers, the shared object as the imported target
# ZuzezuZa::zuzezuza with what linking it takes (Qt, C++20, the Python library).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZUZEZUZA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZuzezuZa
    CACHE STRING "Folder of the installed CMake package, relative to the install prefix")
set(include_root ${CMAKE_INSTALL_INCLUDEDIR}/zuzezuza)

# The headers a program may include: every public one (no _p suffix), each at its path below src/
# (programs write #include "core/Resources.h"). A public header compiles on its own: it includes no
# private one.
set(source_root ${CMAKE_SOURCE_DIR}/src)
file(GLOB_RECURSE installed_headers RELATIVE ${source_root} CONFIGURE_DEPENDS ${source_root}/*.h)
list(FILTER installed_headers EXCLUDE REGEX "^binding/|_p\\.h$")
foreach(header IN LISTS installed_headers)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${source_root}/${header} DESTINATION ${include_root}/${folder})
endforeach()

set_target_properties(_zuzezuza PROPERTIES EXPORT_NAME zuzezuza)
target_include_directories(_zuzezuza INTERFACE $<INSTALL_INTERFACE:${include_root}>)
target_compile_features(_zuzezuza INTERFACE cxx_std_20)
target_link_libraries(_zuzezuza INTERFACE
    $<INSTALL_INTERFACE:Qt6::Widgets> $<INSTALL_INTERFACE:Python3::Python>)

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
