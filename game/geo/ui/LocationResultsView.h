#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/JsonRecord.h"
#include "engine/ui/Graphic.h"
#include "game/geo/EnhancedIPService.h"
#include "game/geo/IPConsensusValidator.h"
#include "game/geo/PreciseGeoValidator.h"

namespace game::geo {

// Shows each check's last result record, field by field, or its failure, in a label of its own.
// Starts nothing: the screen's buttons do. Every pair is optional.
class LocationResultsView : public vuvad::Behaviour {
public:
    vuvad::Ref<IPConsensusValidator> consensusValidator;
    vuvad::Ref<vuvad::Text> consensusText;
    vuvad::Ref<PreciseGeoValidator> preciseValidator;
    vuvad::Ref<vuvad::Text> preciseText;
    vuvad::Ref<EnhancedIPService> enhancedService;
    vuvad::Ref<vuvad::Text> enhancedText;

    void Start() override;
    void OnDestroy() override;

    // "field: value" per line; a list shows its length, a long value its start.
    static std::string RecordLines(const vuvad::OrderedJson& record);

    static void Describe(vuvad::TypeBuilder<LocationResultsView>& t);
};
VUVAD_TYPE(LocationResultsView, "LocationResultsView");

}  // namespace game::geo
