// The numbers every screen shares: the timer of each screen, the private
// messages and control ids of the controls that tell their screen of a change,
// the commands of the buttons the frame handles, and the frame's colours.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Timers: each screen's map or blink timer (400 ms unless its screen says
// otherwise). 670 is the main window's navigation timer.
constexpr UINT kNavigationTimer = 670;
constexpr UINT kAddressBookTimer = 671;
constexpr UINT kMapCursorTimer = 672;
constexpr UINT kPreviousHistoryTimer = 673;
constexpr UINT kLocateTimer = 674;
constexpr UINT kStreetCityTimer = 675;
constexpr UINT kIntersectionTimer = 676;
constexpr UINT kStreetZipTimer = 677;
constexpr UINT kCityStreetTimer = 678;  // also the contacts screen's
constexpr UINT kContactsTimer = 678;
constexpr UINT kZipStreetTimer = 679;
constexpr UINT kShowRouteTimer = 680;  // also the track screen's
constexpr UINT kTrackTimer = 680;
constexpr UINT kManeuverMapTimer = 681;
constexpr UINT kPoiTimer = 682;  // also the GPS status screen's, at 1000 ms
constexpr UINT kGpsStatusTimer = 682;
// The GPS port search's next try: due at once, it comes when nothing else
// waits (taps, paints, the host's calls and its timers go first).
constexpr UINT kPortSearchTimer = 683;
constexpr UINT kAddressEntryTimer = 685;
constexpr UINT kScreenTimerPeriod = 400;
constexpr UINT kGpsStatusTimerPeriod = 1000;

// The private messages that a control sends its screen, (message, 0, 0), after
// every change of its current item or text, with the control ids they go with.
// The manoeuvre list control of the main window uses 1226 too, toward the main
// window only.
constexpr UINT kMsgContactsList = 1225;  // control 201
constexpr UINT kMsgFirstList = 1226;     // control 202: address search, book, history, tracks
constexpr UINT kMsgSecondList = 1227;    // control 203: address search
constexpr UINT kMsgSearchEdit = 1228;    // control 204
constexpr UINT kMsgIntersectionFirst = 1229;  // control 205: intersection list; entry editor's Name edit
constexpr UINT kMsgIntersectionSecond = 1230;  // control 206: intersection list; entry editor's Comment edit
constexpr UINT kMsgChooseMapList = 1231;  // control 207
constexpr UINT kMsgPoiResults = 1232;     // control 210
constexpr UINT kMsgContactsNames = 1233;  // control 202

constexpr UINT kCtlContactsList = 201;
constexpr UINT kCtlFirstList = 202;
constexpr UINT kCtlSecondList = 203;
constexpr UINT kCtlSearchEdit = 204;
constexpr UINT kCtlFirstField = 205;
constexpr UINT kCtlSecondField = 206;
constexpr UINT kCtlChooseMapList = 207;
constexpr UINT kCtlPoiResults = 210;

// The commands of the buttons the frame itself handles, and those that every
// destination screen shares. ZOOMIN, ZOOMOUT and ITEM are the main window's
// commands too.
constexpr UINT kCmdZoomIn = 1707;
constexpr UINT kCmdZoomOut = 1708;
constexpr UINT kCmdItem = 1716;
constexpr UINT kCmdToAddressBook = 1710;
constexpr UINT kCmdBack = 1801;
constexpr UINT kCmdNavigate = 1802;
constexpr UINT kCmdCancel = 1811;
constexpr UINT kCmdPoiList = 1824;
constexpr UINT kCmdHome = 1833;
// Buttons that several screens carry, each under its key's one command.
constexpr UINT kCmdOpenMapCursor = 1717;  // MAPCUR (the window's MAP_CURSOR is 1869)
constexpr UINT kCmdShow = 1803;
constexpr UINT kCmdCity = 1804;
constexpr UINT kCmdDelete = 1815;
constexpr UINT kCmdSave = 1816;
constexpr UINT kCmdSearch = 1826;

// Colours (COLORREF, blue in the high byte).
constexpr COLORREF kScreenFill = 0xC00000;      // canvas and background
constexpr COLORREF kTextBoxFill = 0x800000;     // text boxes and text panels
constexpr COLORREF kTextBoxFrame = 0x000000;
constexpr COLORREF kScreenText = 0xFFFFFF;
constexpr COLORREF kScreenTextYellow = 0x00FFFF;
constexpr COLORREF kFlashFill = 0x80FF80;  // a refused command's message
constexpr COLORREF kFlashText = 0x0000FF;

// A refused command's message is held this long (the intersection screen's
// crossing messages longer).
constexpr DWORD kFlashHold = 1500;
constexpr DWORD kFlashHoldLong = 2250;
// A screen that closes when idle does so this long after the last input.
constexpr DWORD kIdleCloseTime = 10000;
// Two stylus releases closer than this, and further apart than the lower
// bound, are a double tap (both bounds excluded).
constexpr DWORD kDoubleTapMin = 10;
constexpr DWORD kDoubleTapMax = 300;
