/*
 * Builds the four constant kinds of the address search screen and the four constructors that hand
 * one each to AddressSearchDlg, which takes its step order, area type, record source, timer and
 * refusal message keys from the kind. The first flag puts the area list first and the second uses
 * zip codes instead of cities, as the Source strings show.
 */
#include "screens/address/address_screens.h"

namespace {

// Street first, then city; the record's Source is the third entry.
const AddressScreenKind kStreetCity{false,
                                    false,
                                    u"Street->City...",
                                    kStreetCityTimer,
                                    u"IDS_STREETCITY_MSG6",
                                    u"IDS_STREETCITY_MSG7",
                                    u"IDS_COMMONMSG04",
                                    u"IDS_STREETCITY_MSG2",
                                    u"IDS_COMMONMSG05",
                                    nullptr};

// Street first, then zip code.
const AddressScreenKind kStreetZip{false,
                                   true,
                                   u"Street->Zip code...",
                                   kStreetZipTimer,
                                   u"IDS_STREETZIP_MSG6",
                                   u"IDS_STREETZIP_MSG7",
                                   u"IDS_COMMONMSG04",
                                   u"IDS_STREETZIP_MSG2",
                                   u"IDS_COMMONMSG11",
                                   nullptr};

// City first, then street; a city alone can be committed as a destination.
const AddressScreenKind kCityStreet{true,
                                    false,
                                    u"City->Street...",
                                    kCityStreetTimer,
                                    u"IDS_USUADDRESS_MSG6",
                                    nullptr,
                                    u"IDS_COMMONMSG05",
                                    u"IDS_COMMONMSG07",
                                    u"IDS_COMMONMSG04",
                                    u"IDS_STREETCITY_MSG2"};

// Zip code first, then street; a zip code alone can be committed.
const AddressScreenKind kZipStreet{true,
                                   true,
                                   u"Zip code->Street...",
                                   kZipStreetTimer,
                                   u"IDS_ZIPSTREET_MSG6",
                                   nullptr,
                                   u"IDS_COMMONMSG11",
                                   u"IDS_COMMONMSG07",
                                   u"IDS_COMMONMSG04",
                                   u"IDS_STREETZIP_MSG2"};

}  // namespace

// Each screen is AddressSearchDlg with its kind and no behaviour of its own.
StreetCityDlg::StreetCityDlg(CWnd* parent) : AddressSearchDlg(parent, kStreetCity) {}
StreetZipDlg::StreetZipDlg(CWnd* parent) : AddressSearchDlg(parent, kStreetZip) {}
CityStreetDlg::CityStreetDlg(CWnd* parent) : AddressSearchDlg(parent, kCityStreet) {}
ZipStreetDlg::ZipStreetDlg(CWnd* parent) : AddressSearchDlg(parent, kZipStreet) {}
