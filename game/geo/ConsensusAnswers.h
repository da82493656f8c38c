#pragma once
// How the consensus check reads a service's answer: quoted string values found by a pattern,
// never a JSON parse, so any body reads in linear time.
#include <optional>
#include <string>
#include <string_view>

#include "game/geo/ConsensusRecords.h"

namespace game::geo {

struct ConsensusAnswers {
    // The first `"key" : "value"` with a non-empty value free of double quotes; escapes stay as sent.
    static std::optional<std::string> ExtractValue(std::string_view body, std::string_view key);
    // Fills city, province, country, ip, confidence and isValid by the reader `parserType` names.
    static void ReadAnswer(std::string_view parserType, std::string_view body, VerificationDetail& detail);
    // Drops every 市, 县, 区 and space, then trims.
    static std::string NormalizeCity(std::string_view city);
    // An English name to its Chinese one: an exact key first, then the first key inside the text.
    static std::string TranslateToChinese(std::string_view city);
};

}  // namespace game::geo
