// The angle and length constants of the manoeuvre definition, as stored.
#pragma once

constexpr double kPi = 3.141592;
constexpr double kRightAngle = 1.570796;
constexpr double kAlmostOne = 1.0 - 0.0001;
constexpr double kTurnLimit = 0.75;        // beyond it a branch is a turn
constexpr double kKeepIgnoreLimit = 0.5;   // a competitor on the far side of a turn this sharp is ignored
constexpr double kCompetitorWindow = 1.0;  // competitors lie within this angle of the outgoing line
constexpr double kUTurnLimit = 2.941592;
constexpr double kUTurnLimitNoCircle = 2.391592;
constexpr double kSharpTurnFormat10 = 1.3955555555555557;

constexpr int kShortLine = 100;  // a longer line is an ordinary junction
constexpr int kLongestCircle = 1200;
constexpr int kCircleGiveUp = 1201;
constexpr int kCircleMaxLines = 64;
constexpr int kExitSearchItems = 50;
constexpr int kOpportunityWindow = 400;
