# Fuzzers of the consensus, precise and enhanced checks: their answer readers and their stored
# records. Built from the readers' own sources, clear of the engine core and the components.
set(geo_validator_readers
  ${CMAKE_SOURCE_DIR}/game/geo/ConsensusAnswers.cpp
  ${CMAKE_SOURCE_DIR}/game/geo/PreciseAnswers.cpp
  ${CMAKE_SOURCE_DIR}/game/geo/EnhancedAnswers.cpp
  ${CMAKE_SOURCE_DIR}/game/geo/ValidatorCommon.cpp
  ${CMAKE_SOURCE_DIR}/game/geo/GeoText.cpp
  ${CMAKE_SOURCE_DIR}/engine/serial/JsonRecord.cpp
  ${CMAKE_SOURCE_DIR}/engine/math/NumberFormat.cpp)
set(geo_validator_deps PkgConfig::RE2 PkgConfig::UTF8PROC nlohmann_json::nlohmann_json)
vuvad_fuzzer(fuzz_geo_validator_readers fuzz_geo_validator_readers.cpp ${geo_validator_readers} DEPS ${geo_validator_deps})
vuvad_fuzzer(fuzz_geo_stored_records fuzz_geo_stored_records.cpp ${geo_validator_readers} DEPS ${geo_validator_deps})
foreach(target fuzz_geo_validator_readers fuzz_geo_stored_records)
  if(TARGET ${target})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  endif()
endforeach()
