# Resource trees of the program and the sample installation.
#
# The .qrc files are written at configure time from the folders' contents, so a file dropped into
# qml/ or resources/<tree>/ is picked up without editing a list (the globs re-run on each build).

set(KELVARA_BUNDLES
    effects_zdl icons_zdl dependencies_zdl common_zd2 effects_zd2 icons_zd2 zic_dual zic_dual_icons
    zic_single zic_single_icons zir drums firmware icons_devices)

# Writes a .qrc that puts every file of FILES (absolute paths below BASE) at ":/PREFIX/<relative path>".
function(_kelvara_write_qrc out base prefix)
    set(body "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
    foreach(f ${ARGN})
        file(RELATIVE_PATH rel ${base} ${f})
        if(prefix)
            set(rel "${prefix}/${rel}")
        endif()
        string(APPEND body "  <file alias=\"${rel}\">${f}</file>\n")
    endforeach()
    string(APPEND body "</qresource>\n</RCC>\n")
    file(WRITE ${out}.tmp "${body}")
    configure_file(${out}.tmp ${out} COPYONLY)
endfunction()

# A file that a configure step writes whatever its content: set aside before the step, and put back after
# it (with its old time, as a rename keeps it) when the step wrote the same again, so nothing that depends
# on it is built again.
function(_kelvara_set_aside file)
    if(EXISTS ${file})
        file(RENAME ${file} ${file}.previous)
    endif()
endfunction()

function(_kelvara_restore_if_unchanged file)
    if(NOT EXISTS ${file}.previous)
        return()
    endif()
    set(old_hash "")
    set(new_hash "-")
    if(EXISTS ${file})
        file(SHA256 ${file} new_hash)
        file(SHA256 ${file}.previous old_hash)
    endif()
    if(new_hash STREQUAL old_hash)
        file(RENAME ${file}.previous ${file})
    else()
        file(REMOVE ${file}.previous)
    endif()
endfunction()

# The sample effect catalogues are not committed (the generation-2 one is megabytes of JSON): they are
# written at configure time into ${gen}/resources/<tree>/ by the code that also writes every file they
# name into the bundles (sampledata/effect_catalogues.py), and configuring runs again when it changes.
set(KELVARA_EFFECT_CATALOGUES
    effects_zdl/effects_zdl.json effects_zdl/dependencies_zdl.json
    effects_zd2/effects_zd2.json effects_zd2/common_zd2.json)

function(_kelvara_generate_effect_catalogues out)
    file(GLOB generator_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sampledata/*.py)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${generator_sources})
    execute_process(
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/sampledata/effect_catalogues.py --out ${out}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Writing the sample effect catalogues failed")
    endif()
endfunction()

function(kelvara_add_resources target)
    set(gen ${CMAKE_BINARY_DIR}/generated)
    set(qrcs)
    _kelvara_generate_effect_catalogues(${gen}/resources)

    file(GLOB_RECURSE qml_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/qml/*.qml ${CMAKE_SOURCE_DIR}/qml/*.js
        ${CMAKE_SOURCE_DIR}/qml/qmldir)
    _kelvara_write_qrc(${gen}/qml.qrc ${CMAKE_SOURCE_DIR}/qml qml ${qml_files})
    # The QML is compiled ahead of time (Qt Quick Compiler), so the first start does not compile it.
    find_package(Qt5QuickCompiler REQUIRED)
    # It writes the QML-less copy of qml.qrc on every configure; the copy keeps its time when its content
    # is the same, or the resources and the 70-odd programs that link them would all be built again.
    _kelvara_set_aside(${CMAKE_CURRENT_BINARY_DIR}/qml_qmlcache.qrc)
    qtquick_compiler_add_resources(qml_sources ${gen}/qml.qrc)
    _kelvara_restore_if_unchanged(${CMAKE_CURRENT_BINARY_DIR}/qml_qmlcache.qrc)

    foreach(tree devices drums effects_zdl effects_zd2 icons qt)
        file(GLOB_RECURSE tree_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/${tree}/*)
        list(FILTER tree_files EXCLUDE REGEX "/\\.gitkeep$")
        if(tree_files)
            _kelvara_write_qrc(${gen}/${tree}.qrc ${CMAKE_SOURCE_DIR}/resources/${tree} ${tree} ${tree_files})
            list(APPEND qrcs ${gen}/${tree}.qrc)
        endif()
        # The generated catalogues of this tree, in a resource file of their own.
        set(generated_files)
        foreach(catalogue ${KELVARA_EFFECT_CATALOGUES})
            if(catalogue MATCHES "^${tree}/")
                if(EXISTS ${CMAKE_SOURCE_DIR}/resources/${catalogue})
                    message(FATAL_ERROR "resources/${catalogue} duplicates the generated catalogue")
                endif()
                list(APPEND generated_files ${gen}/resources/${catalogue})
            endif()
        endforeach()
        if(generated_files)
            _kelvara_write_qrc(${gen}/${tree}_generated.qrc ${gen}/resources/${tree} ${tree} ${generated_files})
            list(APPEND qrcs ${gen}/${tree}_generated.qrc)
        endif()
    endforeach()

    # Fonts: the six resource names hold the Open Sans family from the distribution.
    set(font_dir ${gen}/fonts)
    set(font_map
        SegoeUI:Regular SegoeUI-SemiBold:Semibold SegoeUI-Light:Light SegoeUI-Italic:Italic
        SegoeUI-BoldItalic:BoldItalic SegoeUI-Bold:Bold)
    set(font_files)
    foreach(pair ${font_map})
        string(REPLACE ":" ";" pair ${pair})
        list(GET pair 0 name)
        list(GET pair 1 style)
        find_file(KELVARA_FONT_${style} OpenSans-${style}.ttf
            PATHS /usr/share/fonts/truetype/open-sans /usr/share/fonts/opentype/open-sans NO_DEFAULT_PATH)
        if(NOT KELVARA_FONT_${style})
            message(FATAL_ERROR "OpenSans-${style}.ttf not found: install fonts-open-sans")
        endif()
        configure_file(${KELVARA_FONT_${style}} ${font_dir}/${name}.ttf COPYONLY)
        list(APPEND font_files ${font_dir}/${name}.ttf)
    endforeach()
    _kelvara_write_qrc(${gen}/fonts.qrc ${font_dir} fonts ${font_files})
    list(APPEND qrcs ${gen}/fonts.qrc)

    # Translations: compiled by lrelease at build time.
    set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/translations/ru_RU.ts
        PROPERTIES OUTPUT_LOCATION ${gen}/translations)
    qt5_add_translation(qm_files ${CMAKE_SOURCE_DIR}/resources/translations/ru_RU.ts)
    _kelvara_write_qrc(${gen}/translations.qrc ${gen}/translations translations ${gen}/translations/ru_RU.qm)
    list(APPEND qrcs ${gen}/translations.qrc)

    # Icons: drawn at build time by our own generator, which also lists them in a resource file.
    set(icon_dir ${gen}/icons)
    add_custom_command(OUTPUT ${icon_dir}/qrc_icons.cpp
        COMMAND $<TARGET_FILE:make_icons> ${icon_dir}
        COMMAND Qt5::rcc --name icons --output ${icon_dir}/qrc_icons.cpp ${icon_dir}/icons.qrc
        DEPENDS make_icons
        COMMENT "Drawing the icons"
        VERBATIM)

    qt5_add_resources(rcc_sources ${qrcs})
    list(APPEND rcc_sources ${icon_dir}/qrc_icons.cpp ${qml_sources})
    # An object library: its resource initialisers are linked in whole, so no Q_INIT_RESOURCE is needed.
    add_library(${target} OBJECT ${rcc_sources} ${qm_files})
    target_link_libraries(${target} PRIVATE Qt5::Core)
endfunction()

function(kelvara_add_sample_installation data_dir)
    set(outputs)
    foreach(b ${KELVARA_BUNDLES})
        list(APPEND outputs ${data_dir}/${b}.dat)
    endforeach()
    file(GLOB_RECURSE deps CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sampledata/*.py
        ${CMAKE_SOURCE_DIR}/resources/devices/*.json ${CMAKE_SOURCE_DIR}/resources/drums/*.json
        ${CMAKE_SOURCE_DIR}/resources/effects_zdl/*.json ${CMAKE_SOURCE_DIR}/resources/effects_zd2/*.json)
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/sampledata/generate.py
            --source ${CMAKE_SOURCE_DIR} --work ${CMAKE_BINARY_DIR}/sampledata --out ${data_dir}
            --rcc $<TARGET_FILE:Qt5::rcc>
        DEPENDS ${deps}
        COMMENT "Generating the sample installation"
        VERBATIM)
    add_custom_target(sample_installation ALL DEPENDS ${outputs})
endfunction()
