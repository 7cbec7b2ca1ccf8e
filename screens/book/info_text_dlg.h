// InfoTextDlg: a read-only text about one destination. An optional caption, a
// blank line, then the details of a destination record (beginning with its
// Status when it is not on the road network) or of a point-of-interest
// result. BACK or releasing Enter closes it. No map, no timer, no child.
//
// The caller sets m_pRecord and optionally m_caption, or m_pPoi, m_poiResult
// and m_pMap, runs it modally and deletes it; nothing is read back.
#pragma once

#include <cstdint>

#include "controls/std_button.h"
#include "platform/ui/controls.h"
#include "screens/frame/screen_frame.h"

class CEKrMap;
class CEKrPoi;
class DestinationRecord;

constexpr UINT kInfoTextEditId = 1227;

class InfoTextDlg : public ScreenFrame {
 public:
  explicit InfoTextDlg(CWnd* parent = nullptr);

  // --- Set by the caller --------------------------------------------------------------
  CString m_caption;
  DestinationRecord* m_pRecord;
  CEKrPoi* m_pPoi;       // a point-of-interest result instead of the record
  int32_t m_poiResult;   // 1-based result of m_pPoi
  CEKrMap* m_pMap;       // the query map for the result's details

  CString m_text;     // what the edit shows
  CStdButton m_btnBack;
  CEdit* m_pEdit;     // null until made

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void OnScreenDestroy() override;

 private:
  void UpdateScrollBar();
};

// Whether a multi-line edit's text runs below its formatting rectangle, for a
// text of any length (the 16-bit positions of the edit cannot say so alone).
bool EditTextOverflows(const CEdit& edit);
