/*
 * Ties each track component's C++ type to its scene name; the two single gate types and
 * ParticableTrigger have no include of their own here and arrive through the headers of types that
 * use them.
 */
#include "track/TrackTypes.h"

#include "platform/core/TypeRegistry.h"
#include "track/Comb.h"
#include "track/CurlyObstacle.h"
#include "track/DirtPart.h"
#include "track/DirtPlace.h"
#include "track/DirtTap.h"
#include "track/GatesWidthBig.h"
#include "track/LengthGatesBig.h"
#include "track/Money.h"
#include "track/MoveDownScript.h"
#include "track/TimeSlower.h"
#include "track/Tool.h"
#include "track/Tube.h"
#include "track/Waterfall.h"

void registerTrackTypes(velmora::TypeRegistry& registry) {
    // A string changed here no longer matches scenes that still use the old one.
    registry.addComponent<LengthGates>("LengthGates");
    registry.addComponent<WidthGates>("WidthGates");
    registry.addComponent<LengthGatesBig>("LengthGatesBig");
    registry.addComponent<GatesWidthBig>("GatesWidthBig");
    // The base trigger is registered beside its subclasses, so a scene can use the burst alone.
    registry.addComponent<ParticableTrigger>("ParticableTrigger");
    registry.addComponent<DirtTap>("DirtTap");
    registry.addComponent<Waterfall>("Waterfall");
    registry.addComponent<Comb>("Comb");
    registry.addComponent<DirtPart>("DirtPart");
    registry.addComponent<CurlyObstacle>("CurlyObstacle");
    registry.addComponent<TimeSlower>("TimeSlower");
    registry.addComponent<DirtPlace>("DirtPlace");
    registry.addComponent<Money>("Money");
    registry.addComponent<Tube>("Tube");
    registry.addComponent<MoveDownScript>("MoveDownScript");
    registry.addComponent<Tool>("Tool");
}
