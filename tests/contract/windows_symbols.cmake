# The plug-in DLLs against the host contract: each exports its entry alone, and imports
# from the host's DLLs only the contract's operations.
set(entry_device_tavrinforum_simulation pluginSimulationInterface)
set(entry_unit_tavrinforum_simulation pluginSimulationInterface)
find_program(TAVRIN_OBJDUMP ${TAVRIN_MINGW_TRIPLET}-objdump REQUIRED)
find_program(TAVRIN_CXXFILT ${TAVRIN_MINGW_TRIPLET}-c++filt REQUIRED)
foreach(plugin device_tavrinforum_simulation unit_tavrinforum_simulation)
    add_test(NAME host_contract_symbols.${plugin}
        COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${plugin}> -DENTRY=${entry_${plugin}}
                -DOBJDUMP=${TAVRIN_OBJDUMP} -DCXXFILT=${TAVRIN_CXXFILT}
                -DALLOWED=${CMAKE_CURRENT_SOURCE_DIR}/host_contract_symbols.txt
                -P ${CMAKE_CURRENT_SOURCE_DIR}/check_host_symbols.cmake)
endforeach()
