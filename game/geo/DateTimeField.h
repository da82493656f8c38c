/*
 * Reads a DateTime member from scene or settings JSON, leaving the parsing to ParseStoredTime.
 */
#pragma once
// Date-times in scene and settings data: the round-trip local text.
#include "engine/core/FieldCodec.h"
#include "game/geo/ValidatorCommon.h"

template <>
struct vuvad::FieldCodec<game::geo::DateTime> {
    static const char* Name() { return "DateTime"; }
    static void Read(const Json& j, game::geo::DateTime& out, LoadContext& ctx) {
        if (!j.is_string()) return ctx.ExpectKind("a date-time text", j);
        auto t = game::geo::ParseStoredTime(j.get<std::string>());
        // On a wrong kind or unreadable text, out keeps the value it had and ctx gets the error.
        if (t) out.value = *t;
        else ctx.Error("expected a date-time \"yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm\"");
    }
};
