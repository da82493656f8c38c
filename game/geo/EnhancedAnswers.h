#pragma once
// How the enhanced service reads a provider's answer: one pattern per key on the raw body
// (linear time on any body), the first match's value trimmed; a key whose pattern finds nothing
// is absent.
#include <map>
#include <string>
#include <string_view>

namespace game::geo {

struct EnhancedAnswers {
    // "IP-API" and "IPAPICo" have their own readers; any other name gets the generic one.
    static std::map<std::string, std::string> ReadAnswer(std::string_view providerName, std::string_view body);
    // Drops the first of 市, 县, 区, 自治州, 特别行政区 the name ends with, once.
    static std::string RemoveCitySuffix(std::string_view name);
};

}  // namespace game::geo
