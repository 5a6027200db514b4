# The sample user effect folder beside the bundles (build/Kelvara/SampleUserEffects/ZDL and /ZD2): the
# user's own effect files with their companions, two of them linked by the system's assembler and linker.
function(kelvara_add_sample_user_folder out)
    file(GLOB deps CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sampledata/*.py)
    add_custom_command(OUTPUT ${out}/.stamp
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/sampledata/user_folder.py
            --out ${out} --work ${CMAKE_BINARY_DIR}/sampledata/user_folder
        COMMAND ${CMAKE_COMMAND} -E touch ${out}/.stamp
        DEPENDS ${deps}
        COMMENT "Generating the sample user effect folder"
        VERBATIM)
    add_custom_target(sample_user_folder ALL DEPENDS ${out}/.stamp)
endfunction()
