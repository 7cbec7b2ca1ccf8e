// The factors between the metric and the imperial units that distances are
// shown in. Every text that gives a distance in miles or yards uses these, so
// that the manoeuvre list, the route summary and the points of interest agree.
#pragma once

// A statute mile is 1760 yards of 0.9144 m exactly.
constexpr double kKilometresPerMile = 1.609344;
constexpr double kYardsPerMetre = 1 / 0.9144;
