// The four address search screens: AddressSearchDlg with their order, area
// kind, texts and timer. Opened by the main window's address commands and by
// the points-of-interest screen (as search-centre choosers); the opener's side
// is described in address_search_dlg.h.
#pragma once

#include "screens/address/address_search_dlg.h"

// Street, then city, then house number (Source "Street->City...").
class StreetCityDlg : public AddressSearchDlg {
 public:
  explicit StreetCityDlg(CWnd* parent = nullptr);
};

// Street, then zip code, then house number (Source "Street->Zip code...").
class StreetZipDlg : public AddressSearchDlg {
 public:
  explicit StreetZipDlg(CWnd* parent = nullptr);
};

// City, then street, then house number; a city alone is a destination too
// (Source "City->Street...").
class CityStreetDlg : public AddressSearchDlg {
 public:
  explicit CityStreetDlg(CWnd* parent = nullptr);
};

// Zip code, then street, then house number; a zip alone is a destination too
// (Source "Zip code->Street...").
class ZipStreetDlg : public AddressSearchDlg {
 public:
  explicit ZipStreetDlg(CWnd* parent = nullptr);
};
