// The factors between the metric and the imperial units that distances are
// shown in. Every text that gives a distance in miles or yards uses these, so
// that the manoeuvre list, the route summary and the points of interest agree.
#pragma once

constexpr double kKilometresPerMile = 1.609;
constexpr double kYardsPerMetre = 1.094;
