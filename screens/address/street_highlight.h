// How the address screens show a chosen street on their map: the street's
// links in the map view's street collection (collection 1), drawn as a white
// line 3 px wide with a red line 1 px wide on top. Shared by every screen that
// marks a street (the address searches and the street intersection).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class MarkedCollections;
class CEKrMapView;

// The map view's collection of the chosen street.
constexpr int kStreetCollection = 1;

// The highlight style of the street collection.
void StyleStreetHighlight(MarkedCollections& collection);

// After the street's links went into the collection: the style, marked
// changed when it holds links, and made visible.
void ShowStreetHighlight(MarkedCollections& collection);
