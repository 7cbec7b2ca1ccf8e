// The main window's command ids: its bar and menu buttons and the commands the
// API sends it.
#pragma once

#include "platform/base/types.h"
#include "screens/frame/screen_ids.h"  // ZOOMIN, ZOOMOUT and ITEM, shared with the screens

constexpr UINT kCmdAddressBookApi = 1724;
constexpr UINT kCmdNavyMode = 1725;
constexpr UINT kCmdCityStreetBar = 1726;
constexpr UINT kCmdMenu = 1850;
constexpr UINT kCmdDestination = 1851;
constexpr UINT kCmdSettings = 1852;
constexpr UINT kCmdManeuverList = 1853;
constexpr UINT kCmdShowRoute = 1854;
constexpr UINT kCmdCancelRoute = 1855;
constexpr UINT kCmdPlayRecord = 1856;
constexpr UINT kCmdLocate = 1857;
constexpr UINT kCmdGpsStatus = 1858;
constexpr UINT kCmdSwitchMap = 1859;
constexpr UINT kCmdHelp = 1860;
constexpr UINT kCmdExit = 1862;
constexpr UINT kCmdCityStreet = 1863;
constexpr UINT kCmdZipCodeStreet = 1864;
constexpr UINT kCmdStreetCity = 1865;
constexpr UINT kCmdStreetZipCode = 1866;
constexpr UINT kCmdIntersection = 1867;
constexpr UINT kCmdAddressBook = 1868;
constexpr UINT kCmdMapCursor = 1869;
constexpr UINT kCmdPointsOfInterest = 1870;
constexpr UINT kCmdPreviousHistory = 1871;
constexpr UINT kCmdContacts = 1872;
constexpr UINT kCmdToggle = 1873;
