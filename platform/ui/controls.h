// The common controls that the screens use, drawn by the framework: static
// text, push buttons, edit fields (single- and multi-line, read-only, with a
// caret), the drop-down list combo box, the track bar, scroll bars, the tree
// view and its image list.
//
// Each control is a window whose built-in behaviour is its DefWindowProc, so a
// class derived from it (CNotifyEdit, CColorEdit...) overrides WindowProc or the
// On... handlers and leaves the rest to the control. Controls tell their parent
// what happened as the handheld's do: WM_COMMAND with a notification code
// (EN_CHANGE, CBN_SELCHANGE, BN_CLICKED), WM_NOTIFY (the tree view's
// TVN_SELCHANGED, the track bar's NM_RELEASEDCAPTURE) and WM_HSCROLL/WM_VSCROLL
// (track bars and scroll bars). They ask their parent for their colours
// (WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC...), which a control may answer itself
// through reflection (CWnd::CtlColor).
#pragma once

#include <memory>
#include <string>

#include "platform/base/cstring.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/control_messages.h"
#include "platform/ui/window.h"

namespace quen::ui::detail {
struct EditState;
struct ComboState;
struct SliderState;
struct TreeState;
}  // namespace quen::ui::detail

class CStatic : public CWnd {
 public:
  BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CButton : public CWnd {
 public:
  BOOL Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool m_pressed = false;
  bool m_inside = false;
  int m_check = BST_UNCHECKED;
};

class CEdit : public CWnd {
 public:
  CEdit();
  ~CEdit() override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  void GetRect(LPRECT rect) const;
  void SetRect(LPCRECT rect);
  DWORD GetSel() const;
  void GetSel(int& start, int& end) const;
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE);
  void Clear();
  int GetLineCount() const;
  int LineIndex(int line = -1) const;
  int LineFromChar(int index = -1) const;
  int LineLength(int line = -1) const;
  int GetLine(int line, LPWSTR buffer, int max) const;
  int GetFirstVisibleLine() const;
  void LineScroll(int lines, int chars = 0);
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  void LimitText(int max = 0);
  void SetLimitText(UINT max);
  UINT GetLimitText() const;
  CPoint PosFromChar(UINT index) const;
  int CharFromPos(CPoint point) const;
  BOOL GetModify() const;
  void SetModify(BOOL modified = TRUE);

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::unique_ptr<quen::ui::detail::EditState> m_edit;
};

class CComboBox : public CWnd {
 public:
  CComboBox();
  ~CComboBox() override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int AddString(LPCWSTR text);
  int InsertString(int index, LPCWSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetLBText(int index, LPWSTR buffer) const;
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  int FindString(int startAfter, LPCWSTR prefix) const;
  int FindStringExact(int startAfter, LPCWSTR text) const;
  int SelectString(int startAfter, LPCWSTR prefix);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  void ShowDropDown(BOOL show = TRUE);
  BOOL GetDroppedState() const;
  int GetItemHeight(int index) const;
  void GetDroppedControlRect(LPRECT rect) const;

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  RECT NonClientInsets() const override;
  void PaintNonClient() override;

 private:
  std::unique_ptr<quen::ui::detail::ComboState> m_combo;
};

class CSliderCtrl : public CWnd {
 public:
  CSliderCtrl();
  ~CSliderCtrl() override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetPos() const;
  void SetPos(int pos);
  void GetRange(int& min, int& max) const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetRange(int min, int max, BOOL redraw = FALSE);
  void SetRangeMin(int min, BOOL redraw = FALSE);
  void SetRangeMax(int max, BOOL redraw = FALSE);
  int GetPageSize() const;
  int SetPageSize(int size);
  int GetLineSize() const;
  int SetLineSize(int size);
  void SetTicFreq(int frequency);
  void GetThumbRect(LPRECT rect) const;
  void GetChannelRect(LPRECT rect) const;

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::unique_ptr<quen::ui::detail::SliderState> m_slider;
};

class CScrollBar : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetScrollPos() const;
  int SetScrollPos(int pos, BOOL redraw = TRUE);
  void GetScrollRange(int* min, int* max) const;
  void SetScrollRange(int min, int max, BOOL redraw = TRUE);
  void ShowScrollBar(BOOL show = TRUE);
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// An image list: images of one size; a mask colour or mask bitmap makes parts
// of them transparent when drawn.
class CImageList {
 public:
  CImageList() = default;
  ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }  // NOLINT
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  // A bitmap wider than one image adds as many images as fit; returns the first index, -1 on failure.
  int Add(CBitmap* bitmap, CBitmap* mask);
  int Add(CBitmap* bitmap, COLORREF maskColour);
  BOOL Replace(int index, CBitmap* bitmap, CBitmap* mask);
  BOOL Remove(int index);
  int GetImageCount() const;
  BOOL Draw(CDC* dc, int index, POINT at, UINT style);
};

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
BOOL ImageList_Remove(HIMAGELIST list, int index);  // -1: all
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

class CTreeCtrl : public CWnd {
 public:
  CTreeCtrl();
  ~CTreeCtrl() override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  HTREEITEM InsertItem(LPTVINSERTSTRUCT insert);
  HTREEITEM InsertItem(UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                       LPARAM param, HTREEITEM parent, HTREEITEM after);
  HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  BOOL Expand(HTREEITEM item, UINT code);
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetFirstVisibleItem() const;
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
  BOOL SelectItem(HTREEITEM item);
  BOOL GetItem(TVITEMW* item) const;
  BOOL SetItem(TVITEMW* item);
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCWSTR text);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  BOOL ItemHasChildren(HTREEITEM item) const;
  UINT GetCount() const;
  UINT GetVisibleCount() const;
  CImageList* SetImageList(CImageList* list, int kind);
  CImageList* GetImageList(UINT kind) const;
  BOOL EnsureVisible(HTREEITEM item);
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
  BOOL SortChildren(HTREEITEM item);

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::unique_ptr<quen::ui::detail::TreeState> m_tree;
  CImageList* m_imageList = nullptr;
};
