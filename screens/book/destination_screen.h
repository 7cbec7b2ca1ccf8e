// DestinationScreen: a screen that chooses a destination in its context copy
// and offers the two screens every such screen opens on it: the details
// (ITEM, or why a destination is not on the road network) and the address
// book with the destination as its newest entry (TOADDR).
#pragma once

#include "screens/frame/screen_frame.h"

class DestinationScreen : public ScreenFrame {
 protected:
  using ScreenFrame::ScreenFrame;

  // The pending destination on the information text screen, under the text of
  // `captionKey` (none when null); the input panel comes back as it was.
  void ShowDestinationDetails(const WCHAR* captionKey);
  // The pending destination added to the address book, the book's screen run
  // on the same context copy, then this screen closes. A book that cannot be
  // written is reported and nothing opens.
  void AddToBookAndOpen();
};
