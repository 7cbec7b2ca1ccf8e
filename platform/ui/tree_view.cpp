// The tree view: items with children that open and close, drawn with an
// optional image list, buttons and lines; one selected item; a vertical scroll
// bar when the open items do not fit.
#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

#include "platform/ui/detail/control_util.h"
#include "platform/ui/message_loop.h"

struct TREEITEM_Impl {
  std::u16string text;
  int image = 0;
  int selectedImage = 0;
  LPARAM data = 0;
  UINT state = 0;
  int children = 0;  // what TVIF_CHILDREN said (I_CHILDRENCALLBACK counts as some)
  TREEITEM_Impl* parent = nullptr;
  std::vector<std::unique_ptr<TREEITEM_Impl>> kids;
};

namespace quen::ui::detail {

struct TreeState {
  std::vector<std::unique_ptr<TREEITEM_Impl>> roots;
  std::unordered_set<HTREEITEM> alive;
  HTREEITEM selected = nullptr;
  int top = 0;  // first visible row
  int indent = 19;
  HIMAGELIST images = nullptr;
  bool focused = false;
};

}  // namespace quen::ui::detail

using namespace quen::ui::detail;

namespace {

struct Row {
  HTREEITEM item;
  int level;
};

bool HasChildren(const TREEITEM_Impl* item) { return !item->kids.empty() || item->children != 0; }

std::vector<std::unique_ptr<TREEITEM_Impl>>& SiblingsOf(TreeState& t, HTREEITEM item) {
  return item->parent ? item->parent->kids : t.roots;
}

int IndexIn(const std::vector<std::unique_ptr<TREEITEM_Impl>>& list, HTREEITEM item) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

void Rows(const std::vector<std::unique_ptr<TREEITEM_Impl>>& items, int level, std::vector<Row>* rows) {
  for (const auto& item : items) {
    rows->push_back(Row{item.get(), level});
    if (item->state & TVIS_EXPANDED) Rows(item->kids, level + 1, rows);
  }
}

void Forget(TreeState& t, TREEITEM_Impl* item) {
  t.alive.erase(item);
  if (t.selected == item) t.selected = nullptr;
  for (auto& kid : item->kids) Forget(t, kid.get());
}

void CountItems(const std::vector<std::unique_ptr<TREEITEM_Impl>>& items, UINT* count) {
  for (const auto& item : items) {
    ++*count;
    CountItems(item->kids, count);
  }
}

}  // namespace

CTreeCtrl::CTreeCtrl() : m_tree(std::make_unique<TreeState>()) {}
CTreeCtrl::~CTreeCtrl() = default;

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT insert) {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM param, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = mask;
  insert.item.pszText = const_cast<LPWSTR>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.state = state;
  insert.item.stateMask = stateMask;
  insert.item.lParam = param;
  return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
  return reinterpret_cast<HTREEITEM>(::SendMessageW(m_hWnd, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::GetItem(TVITEMW* item) const {
  return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::SetItem(TVITEMW* item) {
  return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  WCHAR buffer[512];
  TVITEMW query{};
  query.mask = TVIF_TEXT | TVIF_HANDLE;
  query.hItem = item;
  query.pszText = buffer;
  query.cchTextMax = 512;
  if (!GetItem(&query)) return CString();
  return CString(buffer);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCWSTR text) {
  TVITEMW change{};
  change.mask = TVIF_TEXT | TVIF_HANDLE;
  change.hItem = item;
  change.pszText = const_cast<LPWSTR>(text);
  return SetItem(&change);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEMW query{};
  query.mask = TVIF_PARAM | TVIF_HANDLE;
  query.hItem = item;
  return GetItem(&query) ? static_cast<DWORD_PTR>(query.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEMW change{};
  change.mask = TVIF_PARAM | TVIF_HANDLE;
  change.hItem = item;
  change.lParam = static_cast<LPARAM>(data);
  return SetItem(&change);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEMW query{};
  query.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  query.hItem = item;
  if (!GetItem(&query)) return FALSE;
  image = query.iImage;
  selectedImage = query.iSelectedImage;
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  TVITEMW change{};
  change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  change.hItem = item;
  change.iImage = image;
  change.iSelectedImage = selectedImage;
  return SetItem(&change);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
  TVITEMW query{};
  query.mask = TVIF_STATE | TVIF_HANDLE;
  query.hItem = item;
  query.stateMask = mask;
  return GetItem(&query) ? (query.state & mask) : 0;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  TVITEMW query{};
  query.mask = TVIF_CHILDREN | TVIF_HANDLE;
  query.hItem = item;
  return GetItem(&query) && query.cChildren != 0;
}

UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(::SendMessageW(m_hWnd, TVM_GETCOUNT, 0, 0)); }
UINT CTreeCtrl::GetVisibleCount() const {
  return static_cast<UINT>(::SendMessageW(m_hWnd, TVM_GETVISIBLECOUNT, 0, 0));
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind) {
  CImageList* old = m_imageList;
  if (kind == static_cast<int>(TVSIL_NORMAL)) {
    m_imageList = list;
    SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr));
  }
  return old;
}

CImageList* CTreeCtrl::GetImageList(UINT kind) const { return kind == TVSIL_NORMAL ? m_imageList : nullptr; }

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  if (!rect) return FALSE;
  *reinterpret_cast<HTREEITEM*>(rect) = item;
  return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
  TVHITTESTINFO info{point, 0, nullptr};
  HTREEITEM item =
      reinterpret_cast<HTREEITEM>(::SendMessageW(m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (flags) *flags = info.flags;
  return item;
}

BOOL CTreeCtrl::SortChildren(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item)));
}

LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  TreeState& t = *m_tree;
  const DWORD style = GetStyle();
  auto valid = [&](HTREEITEM item) { return item && t.alive.count(item) != 0; };
  auto itemHeight = [&]() {
    int h = TextMeasure(ControlFont(m_hWnd)).Height() + 2;
    int cx = 0, cy = 0;
    if (t.images && ImageList_GetIconSize(t.images, &cx, &cy)) h = std::max(h, cy + 2);
    return std::max(h, 16);
  };
  auto rows = [&]() {
    std::vector<Row> r;
    Rows(t.roots, 0, &r);
    return r;
  };
  auto rowOf = [&](const std::vector<Row>& r, HTREEITEM item) {
    for (size_t i = 0; i < r.size(); ++i) {
      if (r[i].item == item) return static_cast<int>(i);
    }
    return -1;
  };
  auto visibleRows = [&]() {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    return std::max(1, RectHeight(client) / itemHeight());
  };
  auto rootShift = [&]() { return (style & TVS_LINESATROOT) ? 1 : 0; };
  // Horizontal places of a row: the button's centre, the image and the text.
  auto buttonCentre = [&](int level) { return (level + rootShift()) * t.indent - t.indent / 2; };
  auto imageLeft = [&](int level) { return (level + rootShift()) * t.indent + 1; };
  auto textLeft = [&](int level) {
    int cx = 0, cy = 0;
    const bool hasImages = t.images && ImageList_GetIconSize(t.images, &cx, &cy);
    return imageLeft(level) + (hasImages ? cx + 3 : 2);
  };
  auto syncScrollBar = [&]() {
    if (style & TVS_NOSCROLL) return;
    const int count = static_cast<int>(rows().size());
    const int visible = visibleRows();
    const bool need = count > visible;
    if (need != ((GetStyle() & WS_VSCROLL) != 0)) ::ShowScrollBar(m_hWnd, SB_VERT, need);
    const int room = visibleRows();
    t.top = std::clamp(t.top, 0, std::max(0, count - room));
    if (GetStyle() & WS_VSCROLL) {
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, count - 1, static_cast<UINT>(room), t.top, 0};
      ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    }
  };
  auto ensureVisible = [&](HTREEITEM item) {
    // Opens the parents, then scrolls the row into view.
    for (TREEITEM_Impl* p = item->parent; p; p = p->parent) p->state |= TVIS_EXPANDED;
    const std::vector<Row> r = rows();
    const int row = rowOf(r, item);
    const int room = visibleRows();
    if (row < t.top) t.top = row;
    else if (row >= t.top + room) t.top = row - room + 1;
    syncScrollBar();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
  };
  auto fill = [&](TVITEMW* out, HTREEITEM item) {
    out->hItem = item;
    out->mask |= TVIF_HANDLE;
    if (!item) return;
    out->iImage = item->image;
    out->iSelectedImage = item->selectedImage;
    out->lParam = item->data;
    out->state = item->state;
    out->cChildren = HasChildren(item) ? 1 : 0;
  };
  auto select = [&](HTREEITEM item, UINT action) -> bool {
    if (item == t.selected) return true;
    NMTREEVIEWW note{};
    note.action = action;
    note.itemOld.mask = note.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    fill(&note.itemOld, t.selected);
    fill(&note.itemNew, item);
    if (NotifyParent(m_hWnd, &note.hdr, TVN_SELCHANGINGW)) return false;  // refused
    if (t.selected && valid(t.selected)) t.selected->state &= ~TVIS_SELECTED;
    t.selected = item;
    if (item) {
      item->state |= TVIS_SELECTED;
      ensureVisible(item);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    fill(&note.itemOld, note.itemOld.hItem && valid(note.itemOld.hItem) ? note.itemOld.hItem : nullptr);
    fill(&note.itemNew, item);
    NotifyParent(m_hWnd, &note.hdr, TVN_SELCHANGEDW);
    return true;
  };
  auto expand = [&](HTREEITEM item, WPARAM code, UINT action) -> bool {
    if (!valid(item)) return false;
    const bool open = (item->state & TVIS_EXPANDED) != 0;
    bool wanted = open;
    switch (code & 0x3) {
      case TVE_EXPAND:
        wanted = true;
        break;
      case TVE_COLLAPSE:
        wanted = false;
        break;
      case TVE_TOGGLE:
        wanted = !open;
        break;
      default:
        return false;
    }
    if (wanted == open) return true;
    if (wanted && !HasChildren(item)) return false;
    NMTREEVIEWW note{};
    note.action = wanted ? TVE_EXPAND : TVE_COLLAPSE;
    note.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    fill(&note.itemNew, item);
    (void)action;
    if (NotifyParent(m_hWnd, &note.hdr, TVN_ITEMEXPANDINGW)) return false;
    if (!valid(item)) return false;
    if (wanted) {
      item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
      item->state &= ~TVIS_EXPANDED;
      // A selected item inside the closed branch hands the selection to it.
      for (TREEITEM_Impl* p = t.selected; p; p = p->parent) {
        if (p->parent == item) {
          select(item, TVC_UNKNOWN);
          break;
        }
      }
    }
    syncScrollBar();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    fill(&note.itemNew, item);
    NotifyParent(m_hWnd, &note.hdr, TVN_ITEMEXPANDEDW);
    return true;
  };
  auto hitTest = [&](POINT p, UINT* where) -> HTREEITEM {
    const std::vector<Row> r = rows();
    const int h = itemHeight();
    const int row = p.y < 0 ? -1 : t.top + p.y / h;
    if (row < 0 || row >= static_cast<int>(r.size())) {
      *where = TVHT_NOWHERE;
      return nullptr;
    }
    const Row& found = r[static_cast<size_t>(row)];
    const int button = buttonCentre(found.level);
    if ((style & TVS_HASBUTTONS) && HasChildren(found.item) && (found.level > 0 || rootShift()) &&
        std::abs(p.x - button) <= 5)
      *where = TVHT_ONITEMBUTTON;
    else if (p.x < imageLeft(found.level))
      *where = TVHT_ONITEMINDENT;
    else if (p.x < textLeft(found.level))
      *where = TVHT_ONITEMICON;
    else
      *where = TVHT_ONITEMLABEL;
    return found.item;
  };

  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      if (dc) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(m_hWnd));
        SetBkMode(dc, TRANSPARENT);
        const std::vector<Row> r = rows();
        const int h = itemHeight();
        HBRUSH lineBrush = GetSysColorBrush(COLOR_BTNSHADOW);
        for (int i = t.top, y = 0; i < static_cast<int>(r.size()) && y < client.bottom; ++i, y += h) {
          const Row& row = r[static_cast<size_t>(i)];
          TREEITEM_Impl* item = row.item;
          const int mid = y + h / 2;
          if (style & TVS_HASLINES) {
            // The lines of the branches that continue past this row, then this row's own.
            for (TREEITEM_Impl* a = item; a; a = a->parent) {
              int level = 0;
              for (TREEITEM_Impl* p = a->parent; p; p = p->parent) ++level;
              if (level == 0 && !rootShift()) break;
              const auto& sibs = SiblingsOf(t, a);
              const bool more = IndexIn(sibs, a) + 1 < static_cast<int>(sibs.size());
              const int x = buttonCentre(level);
              if (a == item) {
                RECT up{x, y, x + 1, more ? y + h : mid};
                FillRect(dc, &up, lineBrush);
                RECT across{x, mid, imageLeft(level) - 1, mid + 1};
                FillRect(dc, &across, lineBrush);
              } else if (more) {
                RECT down{x, y, x + 1, y + h};
                FillRect(dc, &down, lineBrush);
              }
            }
          }
          if ((style & TVS_HASBUTTONS) && HasChildren(item) && (row.level > 0 || rootShift())) {
            const int x = buttonCentre(row.level);
            RECT box{x - 4, mid - 4, x + 5, mid + 5};
            FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
            FrameRect(dc, &box, lineBrush);
            RECT minus{x - 2, mid, x + 3, mid + 1};
            FillRect(dc, &minus, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            if (!(item->state & TVIS_EXPANDED)) {
              RECT plus{x, mid - 2, x + 1, mid + 3};
              FillRect(dc, &plus, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }
          }
          const bool selected = item == t.selected;
          if (t.images) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(t.images, &cx, &cy);
            ImageList_Draw(t.images, selected ? item->selectedImage : item->image, dc, imageLeft(row.level),
                           y + (h - cy) / 2, ILD_TRANSPARENT);
          }
          const int left = textLeft(row.level);
          SIZE extent{0, 0};
          GetTextExtentPoint32W(dc, item->text.c_str(), static_cast<int>(item->text.size()), &extent);
          RECT label{left, y, left + extent.cx + 4, y + h};
          COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
          if (selected && (t.focused || (style & TVS_SHOWSELALWAYS))) {
            FillRect(dc, &label, GetSysColorBrush(t.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            if (t.focused) ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
          }
          SetTextColor(dc, ::IsWindowEnabled(m_hWnd) ? ink : GetSysColor(COLOR_GRAYTEXT));
          RECT text = label;
          text.left += 2;
          DrawTextW(dc, item->text.c_str(), static_cast<int>(item->text.size()), &text,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        }
        SelectObject(dc, oldFont);
      }
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_SIZE:
    case WM_SETFONT:
      if (message == WM_SETFONT) CWnd::DefWindowProc(message, wParam, lParam);
      syncScrollBar();
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      t.focused = message == WM_SETFOCUS;
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      NMHDR header{};
      NotifyParent(m_hWnd, &header, t.focused ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
      UINT where = 0;
      HTREEITEM item = hitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &where);
      NMHDR header{};
      if (NotifyParent(m_hWnd, &header, NM_CLICK)) return 0;
      if (!item || !valid(item)) return 0;
      if (where == TVHT_ONITEMBUTTON)
        expand(item, TVE_TOGGLE, TVC_BYMOUSE);
      else
        select(item, TVC_BYMOUSE);
      return 0;
    }
    case WM_ENABLE:
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
      const std::vector<Row> r = rows();
      if (r.empty()) return 0;
      int row = t.selected ? rowOf(r, t.selected) : -1;
      HTREEITEM current = t.selected;
      switch (wParam) {
        case VK_UP:
          select(r[static_cast<size_t>(std::max(0, row - 1))].item, TVC_BYKEYBOARD);
          break;
        case VK_DOWN:
          select(r[static_cast<size_t>(std::min(static_cast<int>(r.size()) - 1, row + 1))].item, TVC_BYKEYBOARD);
          break;
        case VK_HOME:
          select(r.front().item, TVC_BYKEYBOARD);
          break;
        case VK_END:
          select(r.back().item, TVC_BYKEYBOARD);
          break;
        case VK_LEFT:
          if (!current) break;
          if (current->state & TVIS_EXPANDED)
            expand(current, TVE_COLLAPSE, TVC_BYKEYBOARD);
          else if (current->parent)
            select(current->parent, TVC_BYKEYBOARD);
          break;
        case VK_RIGHT:
          if (!current) break;
          if (HasChildren(current) && !(current->state & TVIS_EXPANDED))
            expand(current, TVE_EXPAND, TVC_BYKEYBOARD);
          else if (!current->kids.empty())
            select(current->kids.front().get(), TVC_BYKEYBOARD);
          break;
        case VK_RETURN: {
          NMHDR header{};
          NotifyParent(m_hWnd, &header, NM_RETURN);
          break;
        }
        default:
          break;
      }
      return 0;
    }
    case WM_VSCROLL: {
      const int count = static_cast<int>(rows().size());
      const int room = visibleRows();
      const int top = ScrollRequestTarget(wParam, t.top, room, count);
      t.top = std::clamp(top, 0, std::max(0, count - room));
      syncScrollBar();
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    }
    case TVM_INSERTITEMW: {
      const auto* insert = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
      if (!insert) return 0;
      HTREEITEM parent = insert->hParent == TVI_ROOT ? nullptr : insert->hParent;
      if (parent && !valid(parent)) return 0;
      auto item = std::make_unique<TREEITEM_Impl>();
      const TVITEMW& from = insert->item;
      if ((from.mask & TVIF_TEXT) && from.pszText) item->text = from.pszText;
      if (from.mask & TVIF_IMAGE) item->image = from.iImage;
      if (from.mask & TVIF_SELECTEDIMAGE) item->selectedImage = from.iSelectedImage;
      if (from.mask & TVIF_PARAM) item->data = from.lParam;
      if (from.mask & TVIF_STATE) item->state = (from.state & from.stateMask) & ~TVIS_SELECTED;
      if (from.mask & TVIF_CHILDREN) item->children = from.cChildren;
      item->parent = parent;
      auto& list = parent ? parent->kids : t.roots;
      size_t at = list.size();
      if (insert->hInsertAfter == TVI_FIRST) {
        at = 0;
      } else if (insert->hInsertAfter == TVI_SORT) {
        at = 0;
        while (at < list.size() && list[at]->text <= item->text) ++at;
      } else if (insert->hInsertAfter != TVI_LAST && valid(insert->hInsertAfter)) {
        const int after = IndexIn(list, insert->hInsertAfter);
        if (after >= 0) at = static_cast<size_t>(after) + 1;
      }
      HTREEITEM made = item.get();
      list.insert(list.begin() + static_cast<ptrdiff_t>(at), std::move(item));
      t.alive.insert(made);
      syncScrollBar();
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(made);
    }
    case TVM_DELETEITEM: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      if (item == TVI_ROOT || item == nullptr) {
        for (auto& root : t.roots) Forget(t, root.get());
        t.roots.clear();
        t.top = 0;
      } else {
        if (!valid(item)) return FALSE;
        auto& list = SiblingsOf(t, item);
        const int index = IndexIn(list, item);
        const bool wasSelected = t.selected && [&] {
          for (TREEITEM_Impl* p = t.selected; p; p = p->parent) {
            if (p == item) return true;
          }
          return false;
        }();
        Forget(t, item);
        list.erase(list.begin() + index);
        if (wasSelected) t.selected = nullptr;
      }
      syncScrollBar();
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return TRUE;
    }
    case TVM_EXPAND:
      return expand(reinterpret_cast<HTREEITEM>(lParam), wParam, TVC_UNKNOWN) ? TRUE : FALSE;
    case TVM_GETNEXTITEM: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      switch (wParam) {
        case TVGN_ROOT:
          return reinterpret_cast<LRESULT>(t.roots.empty() ? nullptr : t.roots.front().get());
        case TVGN_CARET:
          return reinterpret_cast<LRESULT>(t.selected);
        case TVGN_FIRSTVISIBLE: {
          const std::vector<Row> r = rows();
          return reinterpret_cast<LRESULT>(t.top < static_cast<int>(r.size()) ? r[static_cast<size_t>(t.top)].item
                                                                              : nullptr);
        }
        default:
          break;
      }
      if (item == TVI_ROOT && wParam == TVGN_CHILD)
        return reinterpret_cast<LRESULT>(t.roots.empty() ? nullptr : t.roots.front().get());
      if (!valid(item)) return 0;
      switch (wParam) {
        case TVGN_CHILD:
          return reinterpret_cast<LRESULT>(item->kids.empty() ? nullptr : item->kids.front().get());
        case TVGN_PARENT:
          return reinterpret_cast<LRESULT>(item->parent);
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          auto& list = SiblingsOf(t, item);
          const int index = IndexIn(list, item) + (wParam == TVGN_NEXT ? 1 : -1);
          return reinterpret_cast<LRESULT>(index >= 0 && index < static_cast<int>(list.size())
                                                ? list[static_cast<size_t>(index)].get()
                                                : nullptr);
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
          const std::vector<Row> r = rows();
          const int row = rowOf(r, item) + (wParam == TVGN_NEXTVISIBLE ? 1 : -1);
          if (rowOf(r, item) < 0 || row < 0 || row >= static_cast<int>(r.size())) return 0;
          return reinterpret_cast<LRESULT>(r[static_cast<size_t>(row)].item);
        }
        default:
          return 0;
      }
    }
    case TVM_SELECTITEM: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      if (wParam != TVGN_CARET) return FALSE;
      if (item && !valid(item)) return FALSE;
      return select(item, TVC_UNKNOWN) ? TRUE : FALSE;
    }
    case TVM_GETITEMW: {
      auto* query = reinterpret_cast<TVITEMW*>(lParam);
      if (!query || !valid(query->hItem)) return FALSE;
      TREEITEM_Impl* item = query->hItem;
      if ((query->mask & TVIF_TEXT) && query->pszText && query->cchTextMax > 0) {
        const size_t n = std::min<size_t>(item->text.size(), static_cast<size_t>(query->cchTextMax) - 1);
        std::copy_n(item->text.data(), n, query->pszText);
        query->pszText[n] = 0;
      }
      if (query->mask & TVIF_IMAGE) query->iImage = item->image;
      if (query->mask & TVIF_SELECTEDIMAGE) query->iSelectedImage = item->selectedImage;
      if (query->mask & TVIF_PARAM) query->lParam = item->data;
      if (query->mask & TVIF_STATE) query->state = item->state & (query->stateMask ? query->stateMask : ~0u);
      if (query->mask & TVIF_CHILDREN) query->cChildren = HasChildren(item) ? 1 : 0;
      return TRUE;
    }
    case TVM_SETITEMW: {
      const auto* change = reinterpret_cast<const TVITEMW*>(lParam);
      if (!change || !valid(change->hItem)) return FALSE;
      TREEITEM_Impl* item = change->hItem;
      if ((change->mask & TVIF_TEXT) && change->pszText) item->text = change->pszText;
      if (change->mask & TVIF_IMAGE) item->image = change->iImage;
      if (change->mask & TVIF_SELECTEDIMAGE) item->selectedImage = change->iSelectedImage;
      if (change->mask & TVIF_PARAM) item->data = change->lParam;
      if (change->mask & TVIF_CHILDREN) item->children = change->cChildren;
      if (change->mask & TVIF_STATE) {
        const UINT mask = change->stateMask & ~TVIS_SELECTED;
        item->state = (item->state & ~mask) | (change->state & mask);
      }
      syncScrollBar();
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return TRUE;
    }
    case TVM_GETCOUNT: {
      UINT count = 0;
      CountItems(t.roots, &count);
      return static_cast<LRESULT>(count);
    }
    case TVM_GETVISIBLECOUNT:
      return visibleRows();
    case TVM_SETIMAGELIST: {
      if (wParam != TVSIL_NORMAL) return 0;
      HIMAGELIST old = t.images;
      t.images = reinterpret_cast<HIMAGELIST>(lParam);
      syncScrollBar();
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
      return wParam == TVSIL_NORMAL ? reinterpret_cast<LRESULT>(t.images) : 0;
    case TVM_GETINDENT:
      return t.indent;
    case TVM_SETINDENT:
      t.indent = std::max(8, static_cast<int>(wParam));
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case TVM_ENSUREVISIBLE: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      if (!valid(item)) return FALSE;
      ensureVisible(item);
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return FALSE;
      HTREEITEM item = *reinterpret_cast<HTREEITEM*>(rect);
      if (!valid(item)) return FALSE;
      const std::vector<Row> r = rows();
      const int row = rowOf(r, item);
      if (row < 0) return FALSE;
      const int h = itemHeight();
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      const int y = (row - t.top) * h;
      if (wParam) {
        const Row& found = r[static_cast<size_t>(row)];
        SIZE extent{0, 0};
        TextMeasure measure(ControlFont(m_hWnd));
        extent.cx = measure.Width(item->text);
        *rect = RECT{textLeft(found.level), y, textLeft(found.level) + extent.cx + 4, y + h};
      } else {
        *rect = RECT{0, y, client.right, y + h};
      }
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      info->hItem = hitTest(info->pt, &info->flags);
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_SORTCHILDREN: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      auto& list = (item == nullptr || item == TVI_ROOT) ? t.roots : item->kids;
      if (item && item != TVI_ROOT && !valid(item)) return FALSE;
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->text < b->text; });
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return TRUE;
    }
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
