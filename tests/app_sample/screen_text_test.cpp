// Every screen of the sample device, at both screen sizes (the small one in
// kilometres, the large one in miles), with a route set: no text is cut off at
// its box, drawn over another or over a picture, no glyph loses its marks, and
// no box (control) stands outside its screen, over another box or over what the
// screen drew, no map name lies under the scale bar's box, the letters of a word
// keep their font's spacing, labels stand level with their fields and a message
// box without an icon does not leave room for one. A trip in Liechtenstein
// shows what its names need: capitals with marks on a list's first row,
// distances of several kilometres, a route whose overview must be widened, a
// place whose description takes four lines, a long refusal. Set
// QUEN_SCREEN_PICTURES to a folder to keep a picture of each screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include "app/api/quen_api.h"
#include "app/module/quen.h"
#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "controls/maneuver_list_wnd.h"
#include "controls/std_button.h"
#include "foundation/destination_lists.h"
#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/ui/display.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window_dc.h"
#include "screens/address/address_search_dlg.h"
#include "screens/address/intersection_dlg.h"
#include "screens/book/address_book_dlg.h"
#include "screens/book/address_entry_dlg.h"
#include "screens/gps/gps_status_dlg.h"
#include "screens/gps/set_gps_dlg.h"
#include "screens/poi/poi_dlg.h"
#include "screens/route/previous_history_dlg.h"
#include "screens/route/show_route_dlg.h"
#include "screens/settings/settings_dlg.h"
#include "tests/app/address_screen_steps.h"
#include "tests/app/screen_steps.h"
#include "tests/app_sample/sample_device_once.h"
#include "tests/support/text_layout_check.h"
#include "tools/rows/drawn_rows.h"

namespace {

using quen::windowtest::AddressScreenSteps;
using quen::windowtest::As;
using quen::windowtest::ScreenSteps;
using quen::windowtest::WhenReady;

struct ScreenSize {
  int width, height;
  bool miles;
};

// A tap at the centre of a rectangle of a window's client area.
void TapIn(const CWnd& window, const RECT& r) {
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ::ClientToScreen(window.m_hWnd, &p);
  quen::ui::Tap(p);
  quen::ui::PumpMessages();
}

// Pixels of `area` of a window's own drawing in `colour`.
int CountPixels(const CWnd& window, const RECT& area, COLORREF colour) {
  int n = 0;
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) n += quen::ui::WindowPixel(&window, x, y) == colour;
  return n;
}

std::string AllOf(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  return all;
}

class ScreenTextTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    quen::ui::SetScreenSize(GetParam().width, GetParam().height);
    // A box is drawn before it is answered: its texts are looked at then.
    quen::ui::SetMessageBoxPolicy([this](const quen::ui::MessageBoxRecord& box) {
      CheckMessageBox(box);
      return IDOK;
    });
  }
  void TearDown() override {
    if (quen_) quen_->Release();
    quen::ui::PumpMessages();
    quen::ui::SetMessageBoxPolicy({});
    quen::ui::SetScreenSize(240, 320);
  }
  void Open(const char* map) {
    quen::test::SampleDeviceOnce().Choose(map);
    ASSERT_EQ(CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&quen_)), S_OK);
    LONG result = 1;
    quen_->CreateQuenloWindow(0, &result);
    ASSERT_EQ(result, kQuenDone);
    Window().m_pMapView->m_miles = GetParam().miles ? 1 : 0;
  }
  QuenApi& Api() { return static_cast<CQuen*>(quen_)->api(); }
  NavDlg& Window() { return *Api().m_pMainWnd; }

  // Where a window shows a map or a picture that its boxes may stand over.
  std::vector<RECT> MapAreas(CWnd& shown) {
    NavDlg& w = Window();
    if (&shown == &w) {
      // The menu opens over the map and the status row above the bar; the
      // manoeuvre list covers both and the bar.
      std::vector<RECT> areas{w.m_mapRect, w.m_statusLineRect, w.m_gpsBoxRect};
      if (w.m_pManeuverListCtrl && w.m_pManeuverListCtrl->IsWindowVisible()) areas.push_back(w.m_listRect);
      return areas;
    }
    if (auto* status = dynamic_cast<RyGpsDlg*>(&shown)) {
      // The status screen's sky view, at its bottom, reaches under HOME.
      POINT centre{}, ring[12]{};
      int width = 0, height = 0;
      CDC* sky = nullptr;
      GetSatelliteView(centre, ring, width, height, sky);
      const RECT& r = status->m_clientRect;
      return {RECT{(r.right - width) / 2, r.bottom - height, (r.right + width) / 2, r.bottom}};
    }
    // A screen without a map of its own (settings, on the window's context) has none.
    auto* frame = dynamic_cast<ScreenFrame*>(&shown);
    if (!frame || IsRectEmpty(&frame->m_mapViewport)) return {};
    return {frame->m_mapViewport};
  }

  // The map view that `shown` shows, or null.
  CEKrMapView* MapShownBy(CWnd& shown) {
    if (&shown == &Window()) return Window().m_pMapView;
    auto* frame = dynamic_cast<ScreenFrame*>(&shown);
    if (!frame || IsRectEmpty(&frame->m_mapViewport) || !frame->m_pContext) return nullptr;
    return frame->m_pContext->m_pMapView;
  }

  // The faults of what was drawn since the last look and of `shown`'s boxes,
  // with a picture when asked; `check` looks at the texts before they are
  // forgotten. The map is drawn whole first (unrecorded: the labels of two
  // drawings of one map would stand over one another), and the window again.
  void Look(const std::string& what, CWnd& shown, const std::function<void()>& check = {}) {
    quen::ui::PumpMessages();
    // The map shown is drawn anew, its names kept apart.
    // The window's map too, so that the picture its names go on is known even
    // where a screen shows no map of its own yet (a loaded machine runs the
    // look before the screen has placed its map).
    CEKrMapView* map = MapShownBy(shown);
    if (map) map->m_lastRotation = 361.0;
    Window().m_pMapView->m_lastRotation = 361.0;
    std::vector<quen::gdi::DrawnText> names;
    recorder_.Divert(&names);
    // Drawn to the end: a pass that a loaded machine stops at once draws nothing
    // and returns false, though the rest is still to come.
    auto renderWhole = [](CEKrMapView& view) {
      for (int i = 0; i < 1000 && (view.RenderMap() || !view.RenderComplete()); ++i) {
      }
    };
    renderWhole(*Window().m_pMapView);
    if (map) renderWhole(*map);
    recorder_.Divert(nullptr);
    shown.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    quen::ui::PumpMessages();
    // A timer that fell due meanwhile (more often on a loaded machine) may have
    // drawn the maps' names again: they are names, whatever drew them.
    recorder_.MoveTextsOnSurfacesOf(names, names);
    for (const std::string& fault : quen::test::BoxFaults(shown.m_hWnd, MapAreas(shown)))
      faults_.push_back(what + ": " + fault);
    if (const char* folder = std::getenv("QUEN_SCREEN_PICTURES")) {
      quen::ui::SaveScreenPng(std::string(folder) + "/" + std::to_string(GetParam().width) + "-" + what + ".png");
    }
    if (check) check();
    recorder_.Clear();
  }

  // The screen that a tap on `opener` opens over `parent`, looked at and closed.
  void LookAtChild(ScreenFrame& parent, CStdButton& opener, const std::string& name,
                   const std::function<void(CDialog&)>& check = {}) {
    WhenReady child([&] { return parent.m_pChildScreen && parent.m_pChildScreen->m_state == 2; },
                    [&] {
                      CDialog& screen = *parent.m_pChildScreen;
                      Look(name, screen, [&] {
                        if (check) check(screen);
                      });
                      screen.SendMessage(WM_CLOSE);
                    });
    quen::ui::TapWindow(&opener);
    quen::ui::PumpMessages();
    EXPECT_TRUE(child.ran) << name;
  }

  // The screens a screen opens, and its pages.
  void LookFurther(CDialog& screen, const std::string& name) {
    // The list screens' map, with its title.
    auto showMap = [&](CStdButton& show) {
      quen::ui::TapWindow(&show);
      quen::ui::PumpMessages();
      Look(name + "-map", screen);
    };
    if (auto* search = As<AddressSearchDlg>(screen)) showMap(search->m_btnShow);
    if (auto* crossing = As<IntersectionDlg>(screen)) showMap(crossing->m_btnShow);
    if (auto* settings = As<SettingsDlg>(screen)) {
      for (int page = 1; page <= 7; ++page) {
        // Entries below the list's end are scrolled to first.
        for (int i = 0; i < 10 && settings->ListEntryRect(page).bottom > settings->ListBottom(); ++i) {
          settings->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
          quen::ui::PumpMessages();
        }
        TapIn(*settings, settings->ListEntryRect(page));
        EXPECT_EQ(settings->m_page, page);
        Look("settings-page-" + std::to_string(page), screen);
        quen::ui::TapWindow(&settings->m_btnBack);
        quen::ui::PumpMessages();
      }
    } else if (auto* status = As<RyGpsDlg>(screen)) {
      LookAtChild(*status, status->m_btnGpsSettings, "gps-port", [&](CDialog& port) { CheckSkyAboveLabels(port); });
    } else if (auto* book = As<AddressBookDlg>(screen)) {
      LookAtChild(*book, book->m_btnEdit, "address-entry", [&](CDialog& entry) { CheckLabelsBesideFields(entry); });
      showMap(book->m_btnShow);
    } else if (auto* poi = As<PoiDlg>(screen)) {
      ListFoodAndDrink(*poi);
      Look(name + "-list", screen, [&] { CheckDistanceColumn(*poi); });
    }
  }

  void ListFoodAndDrink(PoiDlg& poi) {
    for (PoiTreeNode* top = poi.m_categories.nextSibling; top; top = top->nextSibling)
      if (top->name == CString(u"Food and drink")) poi.m_tree.SelectItem(top->item);
    quen::ui::TapWindow(&poi.m_btnPoiList);
    quen::ui::PumpMessages();
    EXPECT_GT(poi.m_list.m_nCount, 0) << "points of interest found";
  }

  // The settings list's captions (drawn when the list is laid out), measured
  // and drawn in one size: each one's lines as high as the shortest one's.
  void CheckCaptionsOfOneSize() {
    // On the picture that holds the captions: the main window's tick may draw
    // its panel meanwhile.
    std::map<const void*, std::vector<LONG>> heightsOn;
    for (const quen::gdi::DrawnText& t : recorder_.Texts())
      if ((t.format & DT_CENTER) && (t.format & DT_WORDBREAK)) heightsOn[t.surface].push_back(t.ink.bottom - t.ink.top);
    std::vector<LONG> heights;
    for (const auto& [surface, on] : heightsOn)
      if (on.size() > heights.size()) heights = on;
    ASSERT_GE(heights.size(), 8u) << "the captions and headings";
    const LONG line = *std::min_element(heights.begin(), heights.end());
    for (LONG h : heights) EXPECT_EQ(h % line, 0) << h << " is no whole number of " << line << "-pixel lines";
  }

  // The GPS port screen's sky view stands between the restart buttons and the
  // column labels, not under them.
  void CheckSkyAboveLabels(CDialog& screen) {
    auto* port = dynamic_cast<SetGpsDlg*>(&screen);
    ASSERT_NE(port, nullptr);
    RECT combo{};
    port->m_portCombo.GetWindowRect(&combo);
    ::MapWindowPoints(nullptr, port->m_hWnd, reinterpret_cast<POINT*>(&combo), 2);
    const LONG labelsTop = combo.top - GetSizeUnit();
    const RECT& r = port->m_clientRect;
    const RECT above{r.left, r.top, r.right, labelsTop}, labels{r.left, labelsTop, r.right, combo.top};
    const LONG aboveArea = (above.right - above.left) * (above.bottom - above.top);
    const LONG labelsArea = (labels.right - labels.left) * (labels.bottom - labels.top);
    EXPECT_GT(aboveArea - CountPixels(*port, above, RGB(0, 0, 0)), 2000) << "the sky view above the labels";
    EXPECT_GT(CountPixels(*port, labels, RGB(0, 0, 0)) * 10, labelsArea * 8)
        << "the labels' row black but for the labels";
  }

  // Each point of interest's distance ends a gap before its name, and every
  // row's texts are of one size.
  void CheckDistanceColumn(PoiDlg& poi) {
    const quen::gdi::DrawnText* first = nullptr;
    int rows = 0;
    for (const quen::gdi::DrawnText& distance : recorder_.Texts()) {
      const std::string text = quen::Utf16ToUtf8(distance.text);
      if (text.find(GetParam().miles ? " mi" : " km") == std::string::npos) continue;
      for (const quen::gdi::DrawnText& name : recorder_.Texts()) {
        if (name.surface != distance.surface || name.ink.top != distance.ink.top || name.box.left < distance.box.right)
          continue;
        ++rows;
        EXPECT_GE(name.glyphs.left - distance.glyphs.right, 3) << text << " and " << quen::Utf16ToUtf8(name.text);
        if (!first) first = &name;
        EXPECT_EQ(name.ink.bottom - name.ink.top, first->ink.bottom - first->ink.top) << quen::Utf16ToUtf8(name.text);
        EXPECT_EQ(distance.ink.bottom - distance.ink.top, first->ink.bottom - first->ink.top) << text;
      }
    }
    EXPECT_GE(rows, std::min(poi.m_list.m_nRows, poi.m_list.m_nCount)) << "a distance and a name on each row";
  }

  // The map's names (drawn on its canvas) that lie under the box of the
  // scale bar drawn over the map.
  std::vector<std::string> NamesUnderScaleBox(CEKrMapView& map, const std::vector<quen::gdi::DrawnText>& names) {
    // "200 m", "1 km", "600 y", "2 mi".
    auto isScaleText = [](const std::u16string& text) {
      const size_t digits = text.find_first_not_of(u"0123456789");
      if (digits == 0 || digits == std::u16string::npos) return false;
      const std::u16string unit = text.substr(digits);
      return unit == u" m" || unit == u" km" || unit == u" y" || unit == u" mi";
    };
    const auto& v = map.m_viewport;
    std::vector<std::string> faults;
    for (const quen::gdi::DrawnText& scale : recorder_.Texts()) {
      if (scale.format != DT_CENTER || !isScaleText(scale.text)) continue;
      // Its frame stands a unit left of and above the text.
      const int s = scale.scale, k = map.m_pixelScale;
      const RECT box{scale.ink.left - s, scale.ink.top - s, scale.ink.right, scale.ink.bottom};
      auto onScreen = [&](LONG canvas, LONG scroll, LONG origin) { return origin * s + (canvas - scroll) * s / k; };
      for (const quen::gdi::DrawnText& name : names) {
        const RECT shown{onScreen(name.glyphs.left, map.m_scrollX, v.x), onScreen(name.glyphs.top, map.m_scrollY, v.y),
                         onScreen(name.glyphs.right, map.m_scrollX, v.x),
                         onScreen(name.glyphs.bottom, map.m_scrollY, v.y)};
        if (quen::test::RectsOverlap(shown, box))
          faults.push_back("map name \"" + quen::Utf16ToUtf8(name.text) + "\" " + quen::test::DescribeRect(shown) +
                           " under the scale bar's box " + quen::test::DescribeRect(box));
      }
    }
    return faults;
  }

  // A message box's text starts where its caption does unless an icon stands
  // before it.
  void CheckMessageBox(const quen::ui::MessageBoxRecord& box) {
    const quen::gdi::DrawnText *caption = nullptr, *text = nullptr;
    for (const quen::gdi::DrawnText& t : recorder_.Texts()) {
      if (t.text == box.caption) caption = &t;
      if (t.text == box.text) text = &t;
    }
    if (!caption || !text || (box.type & MB_ICONMASK)) return;
    EXPECT_EQ(text->box.left, caption->box.left)
        << quen::Utf16ToUtf8(box.text) << ": indented for an icon it does not show";
  }

  // Where a window's top left corner stands on `screen`'s client area.
  static POINT Origin(const CWnd& window, const CWnd& screen) {
    RECT r{};
    window.GetWindowRect(&r);
    ::MapWindowPoints(nullptr, screen.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return POINT{r.left, r.top};
  }

  // The entry editor's labels stand level with the lines of their fields: the
  // two edits' and the texts of the boxes drawn beside the others.
  void CheckLabelsBesideFields(CDialog& screen) {
    auto* editor = dynamic_cast<AddressEntryDlg*>(&screen);
    ASSERT_NE(editor, nullptr);
    int rows = 0;
    for (int i = 0; i < 6; ++i) {
      CStatic& label = editor->m_labels[i];
      CString caption;
      label.GetWindowText(caption);
      const quen::gdi::DrawnText* own = nullptr;
      for (const quen::gdi::DrawnText& t : recorder_.Texts())
        if (t.text == caption.GetString()) own = &t;
      ASSERT_NE(own, nullptr) << caption.ToUtf8();
      const int s = own->scale;
      const LONG top = Origin(label, *editor).y * s;
      const LONG middle = top + (own->ink.top + own->ink.bottom) / 2;
      if (i < 2) {
        CEdit& edit = i == 0 ? static_cast<CEdit&>(editor->m_nameEdit) : editor->m_commentEdit;
        RECT format{};
        edit.GetRect(&format);
        const LONG line = (Origin(edit, *editor).y + format.top) * s + own->lineHeight / 2;
        ++rows;
        EXPECT_NEAR(middle, line, s) << caption.ToUtf8() << " beside its edit";
        continue;
      }
      for (const quen::gdi::DrawnText& field : recorder_.Texts()) {
        const LONG fieldMiddle = (field.ink.top + field.ink.bottom) / 2;
        if (field.surface == own->surface || field.box.left < editor->m_labelWidth * s ||
            fieldMiddle < top + own->ink.top || fieldMiddle >= top + own->ink.bottom + own->lineHeight)
          continue;
        ++rows;
        EXPECT_NEAR(middle, fieldMiddle, s) << caption.ToUtf8() << " beside " << quen::Utf16ToUtf8(field.text);
      }
    }
    EXPECT_GE(rows, 4) << "fields with texts beside their labels";
  }

  // A message flashed over a screen: whole, in the application font at its
  // size (the address's, where that is not shrunk to fit).
  void CheckWholeMessage(CWnd& screen, const CString& message) {
    const quen::gdi::DrawnText* shown = nullptr;
    const std::u16string start = message.Left(12).str();
    for (const quen::gdi::DrawnText& t : recorder_.Texts())
      if (t.text.rfind(start, 0) == 0) shown = &t;
    ASSERT_NE(shown, nullptr) << message.ToUtf8();
    EXPECT_EQ(quen::Utf16ToUtf8(shown->text), message.ToUtf8());
    CClientDC dc(&screen);
    CFont* old = dc.SelectObject(GetApplicationFont());
    TEXTMETRICW font{};
    dc.GetTextMetrics(&font);
    dc.SelectObject(old);
    EXPECT_EQ(shown->lineHeight, font.tmHeight * shown->scale) << message.ToUtf8() << ": shrunk";
  }

  // The long refusal of the house-number step.
  void CheckLongRefusal(AddressSearchDlg& street) { CheckWholeMessage(street, GetStdMsgParms(u"IDS_COMMONMSG08")); }

  // A title drawn whole, or cut before its city: the city (and what follows
  // it) stays. With `cut` the title was too long for its box.
  void CheckTitleKeepsItsCity(const CString& title, const std::u16string& ending, bool cut = false) {
    const std::u16string start = title.Left(8).str();
    const quen::gdi::DrawnText* shown = nullptr;
    for (const quen::gdi::DrawnText& t : recorder_.Texts())
      if (t.text.rfind(start, 0) == 0) shown = &t;
    ASSERT_NE(shown, nullptr) << title.ToUtf8();
    const std::u16string& drawn = shown->text;
    EXPECT_TRUE(drawn.size() >= ending.size() && drawn.compare(drawn.size() - ending.size(), ending.size(), ending) == 0)
        << quen::Utf16ToUtf8(drawn) << " lost its city";
    if (cut) {
      EXPECT_NE(drawn.find(u"..."), std::u16string::npos) << quen::Utf16ToUtf8(drawn) << " was not cut";
    }
  }

  // Every text drawn that starts as `title` does (its title and its row in a
  // list) ends with `ending`, its city: at least one of them was cut.
  void CheckEveryTextKeepsItsCity(const std::u16string& title, const std::u16string& ending) {
    const std::u16string start = title.substr(0, 12);
    int shown = 0, cut = 0;
    for (const quen::gdi::DrawnText& t : recorder_.Texts()) {
      const std::u16string& drawn = t.text;
      if (drawn.rfind(start, 0) != 0) continue;
      ++shown;
      cut += drawn.find(u"...") != std::u16string::npos;
      EXPECT_TRUE(drawn.size() >= ending.size() &&
                  drawn.compare(drawn.size() - ending.size(), ending.size(), ending) == 0)
          << quen::Utf16ToUtf8(drawn) << " lost its city";
    }
    EXPECT_GE(shown, 2) << "the title and the row";
    EXPECT_GE(cut, 1) << "nothing was too long to cut";
  }

  // A text holding `name` was drawn since the last look (the layout check
  // finds an '&' of it not drawn as written).
  void ExpectDrawn(const std::u16string& name) {
    const auto& texts = recorder_.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const quen::gdi::DrawnText& t) { return t.text.find(name) != std::u16string::npos; }))
        << quen::Utf16ToUtf8(name) << " not drawn";
  }

  IQuen* quen_ = nullptr;
  quen::test::TextLayoutRecorder recorder_;
  std::vector<std::string> faults_;
};

TEST_P(ScreenTextTest, NoTextIsCutOffOrDrawnOverAnother) {
  Open("Monaco");
  NavDlg& w = Window();
  // A route of some manoeuvres, from the map's centre to a place south-west of it.
  CEKrMapView& view = *w.m_pMapView;
  LONG result = 1;
  Api().CalculateRouteToPoint(view.m_centreLon - 0.010, view.m_centreLat - 0.008, u"Trip", result);
  ASSERT_EQ(result, kQuenDone);
  // An address book entry with long texts.
  DestinationRecord entry;
  entry.Source = u"Test";
  entry.Name = u"Restaurant of the Princess Grace Rose Garden";
  entry.Street = u"Avenue des Papalins";
  entry.City = u"Fontvieille";
  NavigationContext place = w.m_navContext;
  place.LocatePoint(entry.Location, view.m_centreLon, view.m_centreLat, false, false);
  ASSERT_TRUE(AddToAddressBook(entry));
  recorder_.Clear();
  Look("map", w);

  // The menu's pages over the map; the main page's empty cell does not show
  // the map through it, and does again once the menu is closed.
  quen::ui::TapWindow(w.m_barButtons[kBarMenu]);
  quen::ui::PumpMessages();
  Look("menu", w);
  const std::vector<RECT> cells = w.EmptyMenuCells(0);
  ASSERT_EQ(cells.size(), 1u) << "beside the manoeuvre list";
  const RECT cell = cells[0];
  const int all = (cell.right - cell.left) * (cell.bottom - cell.top);
  EXPECT_EQ(CountPixels(w, cell, kBarFill), all) << "the empty cell filled as the bar";
  w.SendMessage(WM_COMMAND, kCmdDestination, 0);
  Look("menu-destination", w);
  w.HideMenu();
  w.ReleaseMenuButton();
  quen::ui::PumpMessages();
  EXPECT_LT(CountPixels(w, cell, kBarFill), all) << "the map again once the menu is closed";

  struct Screen {
    const char* name;
    UINT command;
  };
  const Screen screens[] = {
      {"city-street", kCmdCityStreet},   {"zip-street", kCmdZipCodeStreet},  {"street-city", kCmdStreetCity},
      {"street-zip", kCmdStreetZipCode}, {"intersection", kCmdIntersection}, {"map-cursor", kCmdMapCursor},
      {"address-book", kCmdAddressBook}, {"poi", kCmdPointsOfInterest},      {"previous", kCmdPreviousHistory},
      {"contacts", kCmdContacts},        {"settings", kCmdSettings},         {"show-route", kCmdShowRoute},
      {"locate", kCmdLocate},            {"gps-status", kCmdGpsStatus},      {"track", kCmdPlayRecord},
      {"choose-map", kCmdSwitchMap},
  };
  for (const Screen& s : screens) {
    recorder_.Clear();
    ScreenSteps steps(w, {[&](CDialog& screen) {
                        if (As<SettingsDlg>(screen)) CheckCaptionsOfOneSize();
                        Look(s.name, screen);
                        LookFurther(screen, s.name);
                      }});
    w.SendMessage(WM_COMMAND, s.command, 0);
    EXPECT_EQ(steps.done, 1u) << s.name;
  }
  recorder_.Clear();
  w.SendMessage(WM_COMMAND, kCmdManeuverList, 0);
  Look("maneuvers", w);
  ASSERT_NE(w.m_pManeuverListCtrl, nullptr);
  ScreenSteps maneuverMap(w, {[&](CDialog& screen) { Look("maneuver-map", screen); }});
  CManeuverListWnd& list = *w.m_pManeuverListCtrl;
  TapIn(list, RECT{0, list.m_nRowHeight, list.m_rcClient.right, 2 * list.m_nRowHeight});  // the second row
  quen::ui::TapWindow(&list.m_btnShow);
  quen::ui::PumpMessages();
  EXPECT_EQ(maneuverMap.done, 1u) << "the manoeuvre map";

  // Names drawn as written, "&" and all: the points of interest "P&P" and
  // "Pizza&co" in the list, the title over the map, Show route's destination
  // and the previous destinations once "P&P" is the destination.
  recorder_.Clear();
  ScreenSteps toName(w, {[&](CDialog& screen) {
                       auto& poi = dynamic_cast<PoiDlg&>(screen);
                       ListFoodAndDrink(poi);
                       int row = -1;
                       for (int i = 0; i < poi.m_list.m_nCount; ++i)
                         if (poi.m_list.ItemText(i).Left(4) == CString(u"P&P,")) row = i;
                       ASSERT_GE(row, 0) << "P&P among the points of interest";
                       poi.m_list.SelectIndex(row);
                       quen::ui::PumpMessages();
                       recorder_.Clear();  // the list as it was before it scrolled to the row
                       Look("poi-names", screen, [&] { ExpectDrawn(u"P&P"); });
                       quen::ui::TapWindow(&poi.m_btnShow);
                       quen::ui::PumpMessages();
                       Look("poi-name-title", screen, [&] { ExpectDrawn(u"P&P"); });
                       quen::ui::TapWindow(&poi.m_btnNavigate);
                       quen::ui::PumpMessages();
                     }});
  w.SendMessage(WM_COMMAND, kCmdPointsOfInterest, 0);
  EXPECT_EQ(toName.done, 1u);
  for (const Screen& s : {Screen{"show-route-name", kCmdShowRoute}, Screen{"previous-name", kCmdPreviousHistory}}) {
    recorder_.Clear();
    ScreenSteps steps(w, {[&](CDialog& screen) { Look(s.name, screen, [&] { ExpectDrawn(u"P&P"); }); }});
    w.SendMessage(WM_COMMAND, s.command, 0);
    EXPECT_EQ(steps.done, 1u) << s.name;
  }

  // A street's title too long for its box is cut in its street: its city stays.
  AddressScreenSteps title(w, {[&](AddressSearchDlg& s) { AddressScreenSteps::Type(s, u"Carrefour Jean"); },
                               [&](AddressSearchDlg& s) { AddressScreenSteps::Tap(s.m_btnArea); },
                               [&](AddressSearchDlg& s) {
                                 recorder_.Clear();
                                 Look("street-title", s, [&] {
                                   AddressLine line;
                                   const CString text = s.AddressText(&line);
                                   ASSERT_TRUE(line.HasStreet()) << text.ToUtf8();
                                   const CString area = text.Mid(line.streetEnd, line.townEnd - line.streetEnd);
                                   CheckTitleKeepsItsCity(text, area.str(), true);
                                 });
                                 s.SendMessage(WM_CLOSE);
                               }});
  w.SendMessage(WM_COMMAND, kCmdStreetCity, 0);
  EXPECT_EQ(title.done, 3u);

  // A destination named by one word too long for Show route's box: the word
  // cut with "...", not through a letter at the box's edge.
  const std::u16string word = u"Donaudampfschifffahrtsgesellschaftskapitaenswitwe";
  entry.Name = CString(word.c_str());
  ASSERT_TRUE(AddToAddressBook(entry));
  ScreenSteps toWord(w, {[&](CDialog& screen) {
                       auto& book = dynamic_cast<AddressBookDlg&>(screen);
                       int row = -1;
                       for (int i = 0; i < book.m_list.m_nCount; ++i)
                         if (book.m_list.ItemText(i).Find(entry.Name.GetString()) >= 0) row = i;
                       ASSERT_GE(row, 0) << "the entry in the address book";
                       book.m_list.SelectIndex(row);
                       quen::ui::PumpMessages();
                       quen::ui::TapWindow(&book.m_btnNavigate);
                       quen::ui::PumpMessages();
                     }});
  w.SendMessage(WM_COMMAND, kCmdAddressBook, 0);
  EXPECT_EQ(toWord.done, 1u);
  recorder_.Clear();
  ScreenSteps longName(w, {[&](CDialog& screen) {
                         Look("show-route-long-name", screen, [&] {
                           const auto& texts = recorder_.Texts();
                           EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const quen::gdi::DrawnText& t) {
                             const size_t at = t.text.find(word.substr(0, 20));
                             return at != std::u16string::npos && t.text.find(u"...", at) != std::u16string::npos;
                           })) << "the long name cut with \"...\"";
                         });
                       }});
  w.SendMessage(WM_COMMAND, kCmdShowRoute, 0);
  EXPECT_EQ(longName.done, 1u);
  EXPECT_TRUE(faults_.empty()) << AllOf(faults_);
}

// A destination on a street too long for the title box and the rows of the
// previous destinations and of the address book: the street is cut with
// "...", the city stays, in the title and in the row.
TEST_P(ScreenTextTest, ThePreviousAndTheBookKeepTheCityOfALongStreet) {
  Open("Monaco");
  NavDlg& w = Window();
  DestinationRecord entry;
  entry.Source = u"Test";
  entry.Street = u"Avenue des Anciens Combattants de l'Afrique du Nord";
  entry.City = u"Beausoleil";
  NavigationContext place = w.m_navContext;
  place.LocatePoint(entry.Location, w.m_pMapView->m_centreLon, w.m_pMapView->m_centreLat, false, false);
  ASSERT_TRUE(entry.Location.found);
  ASSERT_TRUE(AddToAddressBook(entry));     // the newest entry, selected when the book opens
  ASSERT_TRUE(AddToPreviousHistory(entry));  // the newest destination, selected too
  const std::u16string title = entry.Street.str() + u", " + entry.City.str();
  for (const auto& [name, command] : {std::pair{"address-book-long-street", kCmdAddressBook},
                                      std::pair{"previous-long-street", kCmdPreviousHistory}}) {
    recorder_.Clear();
    ScreenSteps steps(w, {[&](CDialog& screen) {
                        Look(name, screen, [&] { CheckEveryTextKeepsItsCity(title, u", Beausoleil"); });
                      }});
    w.SendMessage(WM_COMMAND, command, 0);
    EXPECT_EQ(steps.done, 1u) << name;
  }
  EXPECT_TRUE(faults_.empty()) << AllOf(faults_);
}

// Addresses whose rows and titles are too long for their boxes, each drawn
// as a previous destination and an address-book entry: each keeps its town
// (the zip of a row found through its zip), nothing after it while it is
// cut, and what tells its street and its town from the map's others: two
// letters of the first distinctive word at least, never a town cut to a word
// that is or begins another town ("\u00c8ze..." for \u00c8ze-Bord-de-Mer,
// "Saint-Laurent..." where two towns are so named). No two read alike: two
// zips of one street, streets that share their first words.
TEST_P(ScreenTextTest, RowsOfAddressesKeepWhatTellsThemApart) {
  Open("Monaco");
  NavDlg& w = Window();
  struct Address {
    std::u16string house, street, city, zip, state, country;
    std::u16string streetKeeps, townKeeps;  // the least a cut may keep
  };
  const std::vector<Address> addresses{
      {u"11", u"Avenue Princesse Grace", u"Monaco", u"98000", u"", u"Monaco", u"Avenue Pr", u"Monaco"},
      {u"2", u"All\u00e9e des C\u00e8dres", u"Roquebrune-Cap-Martin", u"", u"", u"", u"All\u00e9e des C\u00e8", u"Ro"},
      {u"4", u"All\u00e9e des Mimosas", u"Roquebrune-Cap-Martin", u"", u"", u"", u"All\u00e9e des Mi", u"Ro"},
      {u"115", u"Avenue de la C\u00f4te d'Azur", u"Roquebrune-Cap-Martin", u"06190", u"Alpes-Maritimes", u"France",
       u"Avenue de la C\u00f4", u"Ro"},
      {u"3", u"Boulevard du G\u00e9n\u00e9ral Leclerc", u"Beausoleil", u"06240", u"", u"France", u"Boulevard du G\u00e9",
       u"Be"},
      // Found through Zip code, street: one street in two zips.
      {u"", u"Avenue Des Diables Bleus", u"", u"06320", u"", u"", u"Avenue Des Di", u"06320"},
      {u"", u"Avenue Des Diables Bleus", u"", u"06360", u"", u"", u"Avenue Des Di", u"06360"},
      // Towns beside a town of their first word, or of their first words.
      {u"", u"Avenue des Anciens Combattants de l'Afrique du Nord", u"\u00c8ze-Bord-de-Mer", u"", u"", u"",
       u"Avenue des An", u"\u00c8ze-B"},
      {u"", u"Moyenne Corniche", u"Saint-Laurent les Costes", u"", u"", u"", u"Mo", u"Saint-Laurent l"},
      {u"", u"Moyenne Corniche", u"Saint-Laurent d'\u00c9ze", u"", u"", u"", u"Mo", u"Saint-Laurent d"},
      // Streets of one town that share their first words.
      {u"", u"Avenue de la Concorde", u"Roquebrune-Cap-Martin", u"", u"", u"", u"Avenue de la Co", u"Ro"},
      {u"", u"Boulevard des Moneghetti", u"Monaco", u"", u"", u"", u"Boulevard des Mo", u"Monaco"},
      {u"", u"Boulevard des Moulins", u"Monaco", u"", u"", u"", u"Boulevard des Mo", u"Monaco"},
  };
  // The lists as they were are put back at the end: these entries take no
  // other test's place.
  struct ListsKept {
    DestinationList::Entries history = PreviousHistory().Read();
    DestinationList::Entries book = AddressBook().Read();
    ~ListsKept() {
      PreviousHistory().Change([this](DestinationList::Entries& entries) { entries = history; });
      AddressBook().Change([this](DestinationList::Entries& entries) { entries = book; });
    }
  } kept;
  std::vector<DestinationRecord> entries;
  for (const Address& a : addresses) {
    DestinationRecord& entry = entries.emplace_back();
    entry.Source = u"Test";
    entry.House = CString(a.house.c_str());
    entry.Street = CString(a.street.c_str());
    entry.City = CString(a.city.c_str());
    entry.Zip = CString(a.zip.c_str());
    entry.State = CString(a.state.c_str());
    entry.Country = CString(a.country.c_str());
    NavigationContext place = w.m_navContext;
    place.LocatePoint(entry.Location, w.m_pMapView->m_centreLon, w.m_pMapView->m_centreLat, false, false);
    ASSERT_TRUE(entry.Location.found);
  }
  auto startsWith = [](const std::u16string& s, const std::u16string& start) { return s.rfind(start, 0) == 0; };
  // A part as drawn: whole, or cut with "..." keeping at least `keeps`.
  auto keeps = [&](const std::u16string& shown, const std::u16string& whole, const std::u16string& least) {
    if (shown == whole) return true;
    const size_t dots = shown.size() >= 3 && shown.compare(shown.size() - 3, 3, u"...") == 0 ? shown.size() - 3 : 0;
    return dots > 0 && startsWith(whole, shown.substr(0, dots)) && startsWith(shown, least);
  };
  // Drawn whole up to its town at least, the parts after it dropped from the
  // end; or cut, with nothing after its town, each part keeping its least.
  auto check = [&](const Address& a, const std::u16string& drawn) {
    const std::string text = quen::Utf16ToUtf8(drawn);
    const std::u16string head = a.house.empty() ? u"" : a.house + u", ";
    const std::u16string& town = a.city.empty() ? a.zip : a.city;
    std::u16string whole = head + a.street + u", " + town;
    const size_t upToTown = whole.size();
    for (const std::u16string& after : {a.city.empty() ? u"" : a.zip, a.state, a.country})
      if (!after.empty()) whole += u", " + after;
    if (drawn.find(u"...") == std::u16string::npos) {
      EXPECT_TRUE(startsWith(whole, drawn) && drawn.size() >= upToTown &&
                  (drawn.size() == whole.size() || whole[drawn.size()] == u','))
          << text << ": not a part of " << quen::Utf16ToUtf8(whole) << " up to its town";
      return;
    }
    const size_t comma = drawn.rfind(u", ");
    ASSERT_NE(comma, std::u16string::npos) << text << ": no town";
    EXPECT_TRUE(keeps(drawn.substr(comma + 2), town, a.townKeeps)) << text << ": its town, nothing after it";
    EXPECT_TRUE(startsWith(drawn, head) && keeps(drawn.substr(head.size(), comma - head.size()), a.street,
                                                   a.streetKeeps))
        << text << ": its street";
  };
  for (const auto& [name, list] : {std::pair{"previous-rows", quen::rows::List::Previous},
                                   std::pair{"address-book-rows", quen::rows::List::Book}}) {
    const std::vector<quen::rows::DrawnRow> drawn =
        quen::rows::DrawRows(w, list, entries, [&](CDialog& screen) { Look(name, screen); });
    std::map<std::u16string, std::set<size_t>> rows, titles;  // the addresses drawn so
    for (size_t i = 0; i < addresses.size(); ++i) {
      const std::string address = quen::Utf16ToUtf8(addresses[i].street) + ", " +
                                  quen::Utf16ToUtf8(addresses[i].city.empty() ? addresses[i].zip : addresses[i].city);
      ASSERT_FALSE(drawn[i].row.empty()) << name << ": " << address << " not shown";
      ASSERT_FALSE(drawn[i].title.empty()) << name << ": " << address << " has no title";
      check(addresses[i], drawn[i].row);
      check(addresses[i], drawn[i].title);
      rows[drawn[i].row].insert(i);
      titles[drawn[i].title].insert(i);
    }
    for (const auto* texts : {&rows, &titles})
      for (const auto& [text, shown] : *texts)
        EXPECT_EQ(shown.size(), 1u) << name << ": " << shown.size() << " read \"" << quen::Utf16ToUtf8(text) << "\"";
  }
  EXPECT_TRUE(faults_.empty()) << AllOf(faults_);
}

// The topmost row of list row `row` with ink of `colour` in its first letter's
// columns, counted from the top of the row's text.
int TopOfFirstLetter(CNameListBox& list, int row, COLORREF colour) {
  const LONG textTop = std::max(row * list.m_nRowHeight - 1, 0);
  for (LONG y = textTop; y < textTop + list.m_nRowHeight; ++y)
    for (LONG x = list.m_nColumnWidth + 1; x < list.m_nColumnWidth + 9; ++x)
      if (quen::ui::WindowPixel(&list, x, y) == colour) return y - textTop;
  return -1;
}

TEST_P(ScreenTextTest, ATripInLiechtensteinReads) {
  Open("Liechtenstein");
  NavDlg& w = Window();
  double lon = 0, lat = 0;
  LONG result = 1;
  Api().GetCoordinatesFromAddress(ApiAddressTexts{u"Schaan", u"Zollstrasse", u"14", u""}, lon, lat, result);
  ASSERT_EQ(result, kQuenDone);
  w.m_pMapView->m_centreLon = lon;
  w.m_pMapView->m_centreLat = lat;
  Api().CalculateRouteToAddress(ApiAddressTexts{u"Vaduz", u"Äulestrasse", u"", u""}, u"Äulestrasse, Vaduz", result);
  ASSERT_EQ(result, kQuenDone);
  recorder_.Clear();
  Look("li-map", w);
  // The car stands out of the 3-D view's roads, dark blue among them: a white
  // rim runs round it, and the 3-D view draws nothing else white.
  w.SetView3D(true, 1);
  Look("li-3d", w);
  EXPECT_GT(CountPixels(w, w.m_mapRect, RGB(255, 255, 255)), 30) << "the car's white rim";
  w.SetView3D(true, 0);

  // The street list: the dots of "Äule" on its first row are drawn above the
  // letter, as high above it as they stand over an A without them.
  AddressScreenSteps street(w, {[&](AddressSearchDlg& s) { AddressScreenSteps::Type(s, u"Äul"); },
                                [&](AddressSearchDlg& s) {
                                  recorder_.Clear();  // the list as typed, letter by letter
                                  Look("li-street", s);
                                  CNameListBox& list = s.m_streetList;
                                  CString first;
                                  ASSERT_TRUE(list.GetSelectedText(first));
                                  ASSERT_EQ(first.Left(1), CString(u"Ä"));
                                  int plain = -1;
                                  for (int row = 1; row < list.m_nRows && plain < 0; ++row)
                                    if (list.ItemText(list.m_nTop + row).Left(1) == CString(u"A")) plain = row;
                                  ASSERT_GT(plain, 0) << "an A without marks in view";
                                  const int marked = TopOfFirstLetter(list, 0, RGB(255, 255, 255));
                                  const int unmarked = TopOfFirstLetter(list, plain, RGB(0, 0, 0));
                                  EXPECT_GE(marked, 0);
                                  EXPECT_GE(unmarked - marked, 2) << "the dots stand above the A";
                                  s.SendMessage(WM_CLOSE);
                                }});
  w.SendMessage(WM_COMMAND, kCmdStreetCity, 0);
  EXPECT_EQ(street.done, 2u);

  // A house number the street does not have: the long refusal.
  AddressScreenSteps house(w, {[&](AddressSearchDlg& s) { AddressScreenSteps::Type(s, u"Zollstr"); },
                               [&](AddressSearchDlg& s) { AddressScreenSteps::Tap(s.m_btnArea); },
                               [&](AddressSearchDlg& s) { AddressScreenSteps::Tap(s.m_btnHouse); },
                               [&](AddressSearchDlg& s) {
                                 ASSERT_EQ(s.m_step, 3);
                                 AddressScreenSteps::Type(s, u"999");
                                 recorder_.Clear();
                                 quen::ui::PressKey(VK_RETURN);
                                 quen::ui::PumpMessages();
                                 CheckLongRefusal(s);
                                 s.SendMessage(WM_CLOSE);
                               }});
  w.SendMessage(WM_COMMAND, kCmdStreetCity, 0);
  EXPECT_EQ(house.done, 4u);

  // Two streets that do not cross: the message whole, wrapped in the title's
  // font over the list of streets; on the map the title cut in its streets,
  // its city kept.
  auto crossing = [](CDialog& screen) -> IntersectionDlg& { return dynamic_cast<IntersectionDlg&>(screen); };
  auto type = [&](CDialog& screen, const std::u16string& text) {
    if (!IsInputPanelVisible()) ShowInputPanel(true, screen.m_hWnd);
    crossing(screen).m_search.SetFocus();
    quen::ui::TypeText(text);
  };
  ScreenSteps apart(w, {[&](CDialog& screen) { type(screen, u"VADUZ"); },
                        [&](CDialog& screen) { quen::ui::TapWindow(&crossing(screen).m_btnStreet1); },
                        [&](CDialog& screen) { type(screen, u"F\u00fcrst-Franz"); },
                        [&](CDialog& screen) { quen::ui::TapWindow(&crossing(screen).m_btnStreet2); },
                        [&](CDialog& screen) { type(screen, u"Adler"); },
                        [&](CDialog& screen) {
                          IntersectionDlg& s = crossing(screen);
                          ASSERT_EQ(s.m_step, 3);
                          ASSERT_GE(s.m_street2Id, 0);
                          recorder_.Clear();
                          quen::ui::TapWindow(&s.m_btnShow);
                          quen::ui::PumpMessages();
                          CheckWholeMessage(s, GetStdMsgParms(u"IDS_STREETCRS_MSG4_1"));
                          recorder_.Clear();
                          Look("li-intersection", screen, [&] {
                            CString city;
                            ASSERT_TRUE(s.m_cityList.GetSelectedText(city));
                            CheckTitleKeepsItsCity(s.AddressText(), u", " + city.str());
                          });
                          if (IsInputPanelVisible()) ShowInputPanel(false, nullptr);
                          screen.SendMessage(WM_CLOSE);
                        }});
  w.SendMessage(WM_COMMAND, kCmdIntersection, 0);
  EXPECT_EQ(apart.done, 6u);

  recorder_.Clear();
  ScreenSteps locate(w, {[&](CDialog& screen) { Look("li-locate", screen); }});
  w.SendMessage(WM_COMMAND, kCmdLocate, 0);
  EXPECT_EQ(locate.done, 1u);

  recorder_.Clear();
  ScreenSteps previous(w, {[&](CDialog& screen) { Look("li-previous", screen); }});
  w.SendMessage(WM_COMMAND, kCmdPreviousHistory, 0);
  EXPECT_EQ(previous.done, 1u);

  // Show route: the whole route and the flag at its end on the map, clear of
  // its edges and of the scale bar at its right.
  recorder_.Clear();
  ScreenSteps overview(w, {[&](CDialog& screen) {
                         Look("li-show-route", screen);
                         auto& route = dynamic_cast<ShowRouteDlg&>(screen);
                         CEKrMapView& view = *w.m_pMapView;
                         const auto& v = view.m_viewport;
                         const RECT inside{v.x + 8, v.y + 8, v.x + v.width - 8, v.y + v.height - 8};
                         NavigationContext& c = *route.m_pContext;
                         int points = 0, off = 0;
                         for (int32_t i = 0; i < c.m_routeSummary.count; ++i) {
                           int32_t n = 0;
                           DotPoint* line = c.m_pMapData->CopyLineForLink(c.m_pRouteItems[i].line, n, 1);
                           for (int32_t k = 0; k < n; ++k) {
                             POINT at{};
                             view.DotToScreen(line[k].x, line[k].y, at);
                             ++points;
                             off += !PtInRect(&inside, at);
                           }
                           std::free(line);
                         }
                         EXPECT_GT(points, 20);
                         EXPECT_EQ(off, 0) << "points of the route off the map";
                         POINT finish{};
                         const double* end = route.m_destinationPoint;
                         ASSERT_TRUE(view.DegToScreen(end[0], end[1], finish));
                         EXPECT_LE(finish.x + 16, v.x + v.width - 4) << "the destination's flag left of the scale bar";
                         POINT start{};
                         ASSERT_TRUE(view.DegToScreen(route.m_startPoint[0], route.m_startPoint[1], start));
                         EXPECT_GE(finish.x - start.x, v.width / 4) << "no wider than the route needs";
                       }});
  w.SendMessage(WM_COMMAND, kCmdShowRoute, 0);
  EXPECT_EQ(overview.done, 1u);

  // The points of interest: the tree without the buttons of other modes over
  // its expand boxes, and the list with its distances.
  recorder_.Clear();
  ScreenSteps poi(w, {[&](CDialog& screen) {
                    auto& p = dynamic_cast<PoiDlg&>(screen);
                    Look("li-poi", screen);
                    for (CStdButton* b :
                         {&p.m_btnSort, &p.m_btnZoomIn, &p.m_btnZoomOut, &p.m_btnMapCursor, &p.m_btnSearch})
                      EXPECT_FALSE(b->GetStyle() & WS_VISIBLE) << "a button of another mode over the tree";
                    ListFoodAndDrink(p);
                    Look("li-poi-list", screen, [&] { CheckDistanceColumn(p); });
                  }});
  w.SendMessage(WM_COMMAND, kCmdPointsOfInterest, 0);
  EXPECT_EQ(poi.done, 1u);
  EXPECT_TRUE(faults_.empty()) << AllOf(faults_);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenTextTest, ::testing::Values(ScreenSize{240, 320, false}, ScreenSize{480, 640, true}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
