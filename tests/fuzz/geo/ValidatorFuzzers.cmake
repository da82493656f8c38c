# Fuzzers of the consensus, precise and enhanced checks: their answer readers and their stored
# records. The readers live in the components, so these link the whole location-check library.
vuvad_fuzzer(fuzz_geo_validator_readers fuzz_geo_validator_readers.cpp DEPS vuvad_game_geo)
vuvad_fuzzer(fuzz_geo_stored_records fuzz_geo_stored_records.cpp DEPS vuvad_game_geo)
