# zuzezuza_icon_key_table(<variable>): the rule that writes the icon key table (a C++ source of
# constant data made from the icon catalog JSON, see icon_key_table.py) into the current build folder,
# and the source's path in <variable>. Every target that compiles src/core/IconCatalog.cpp also
# compiles that source.
function(zuzezuza_icon_key_table variable)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(catalog ${PROJECT_SOURCE_DIR}/src/res/icons/ZuzezuZaIcons.json)
    set(script ${PROJECT_SOURCE_DIR}/src/res/icon_key_table.py)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/IconKeyTable.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${Python3_EXECUTABLE} ${script} ${catalog} ${output}
        DEPENDS ${catalog} ${script}
        COMMENT "Writing the icon key table"
        VERBATIM)
    set(${variable} ${output} PARENT_SCOPE)
endfunction()
