// The category tree of the point-of-interest screen: a top item per Code, and
// under a Code with several entries an item per entry, each with its icon.
#include <new>
#include <vector>

#include "map/poi/ekr_poi.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/controls.h"

namespace {

// An icon added to the image list: its bitmap and image index.
struct IconCache {
  // Not null once this icon has been made and added.
  CBitmap* bitmap = nullptr;
  // Its image index in the list, -1 until then.
  int32_t image = -1;
};

// The image list, icon size and device context shared by every icon made.
struct TreeIcons {
  CImageList* images;
  int width;
  int height;
  CDC* pDC;
};

// Makes the node's icon from `source` (a width x height copy that the node
// owns) and adds it to the image list, black being transparent there.
void AddTreeNodeIcon(PoiTreeNode& node, CBitmap* source, bool transparent, IconCache& cache, const TreeIcons& t) {
  // Without a source the node keeps its icon fields as they are.
  if (!source) return;
  auto* bitmap = new (std::nothrow) CBitmap;
  // The reference DC stands in when pDC is null.
  CDC reference;
  if (!bitmap || !reference.CreateCompatibleDC(t.pDC) ||
      !bitmap->CreateCompatibleBitmap(t.pDC ? t.pDC : &reference, t.width, t.height)) {
    delete bitmap;
    return;
  }
  MakeIconBitmap(source, bitmap, t.width, t.height, t.pDC, transparent);
  cache.bitmap = bitmap;
  // Black is the mask colour of the image list.
  cache.image = t.images->Add(bitmap, RGB(0, 0, 0));
  // Only the node that made the bitmap deletes it in FreePoiTreeNodes; nodes given the same icon
  // through SetTreeNodeIcon only share it.
  node.owned = true;
  node.bitmap = cache.bitmap;
  node.imageIndex = cache.image;
}

void SetTreeNodeIcon(PoiTreeNode& node, const IconCache& cache) {
  node.bitmap = cache.bitmap;
  node.imageIndex = cache.image;
}

void InsertNode(CTreeCtrl* tree, PoiTreeNode& node, const PoiTreeNode* parent) {
  TVINSERTSTRUCT insert{};
  insert.hParent = parent ? parent->item : TVI_ROOT;
  // TVI_SORT keeps siblings ordered by their text, not by entry order.
  insert.hInsertAfter = TVI_SORT;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<WCHAR*>(node.name.GetString());
  insert.item.iImage = insert.item.iSelectedImage = node.imageIndex;
  node.item = tree->InsertItem(&insert);
}

}  // namespace

void MakeIconBitmap(CBitmap* source, CBitmap* destination, int width, int height, CDC* pDC, bool transparent) {
  CDC from, to;
  if (!from.CreateCompatibleDC(pDC) || !to.CreateCompatibleDC(pDC)) return;
  CBitmap* oldFrom = from.SelectObject(source);
  CBitmap* oldTo = to.SelectObject(destination);
  // White covers any part of the icon the source does not reach.
  to.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  to.BitBlt(0, 0, width, height, &from, 0, 0, SRCCOPY);
  if (transparent) {
    // The top-left pixel's colour is taken as the background and turned white.
    const COLORREF key = to.GetPixel(0, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (to.GetPixel(x, y) == key) to.SetPixel(x, y, RGB(255, 255, 255));
  }
  // The earlier bitmaps are selected back so that both DCs let go of the icon bitmaps.
  from.SelectObject(oldFrom);
  to.SelectObject(oldTo);
}

void FreePoiTreeNodes(PoiTreeNode& root) {
  auto release = [](PoiTreeNode* node) {
    if (node->owned) delete node->bitmap;
    delete node;
  };
  // A two-level list: top nodes chained from root, their children chained from firstChild.
  for (PoiTreeNode* top = root.nextSibling; top;) {
    for (PoiTreeNode* child = top->firstChild; child;) {
      // The next pointer is read before the node is deleted.
      PoiTreeNode* next = child->nextSibling;
      release(child);
      child = next;
    }
    PoiTreeNode* next = top->nextSibling;
    release(top);
    top = next;
  }
  if (root.owned) delete root.bitmap;
  // The root itself is reset, not deleted.
  root = PoiTreeNode{};
}

bool CEKrPoi::FillCategoryTree(CTreeCtrl* tree, CImageList* images, int iconWidth, int iconHeight,
                               CBitmap* defaultBitmap, CDC* pDC, PoiTreeNode& root) {
  FreePoiTreeNodes(root);
  root.name = u"POI";
  if (!m_pFile || m_categoryCount == 0 || !tree || !images) return false;

  // Icons made so far, per group and id, and the default one.
  std::vector<IconCache> caches[kPoiGroupCount];
  // One cache slot per icon id of each group, id n at index n - 1.
  for (int g = 0; g < kPoiGroupCount; ++g) caches[g].resize(m_pFile->iconCounts[g]);
  IconCache defaultIcon;
  // Sized initially for one image per category entry.
  images->Create(iconWidth, iconHeight, ILC_COLORDDB, 0, static_cast<int>(m_categoryCount));
  tree->SetImageList(images, TVSIL_NORMAL);
  const TreeIcons icons{images, iconWidth, iconHeight, pDC};
  // The file's icon of a group id: taken from its cache, or made into it.
  auto fileIcon = [&](PoiGroup g, DWORD id, PoiTreeNode& node) {
    // Id 0, an id beyond the file's icons or a missing bitmap returns false, and the caller picks
    // another icon.
    if (id == 0 || id > m_pFile->iconCounts[g] || !m_pIcons[g][id - 1]) return false;
    IconCache& cache = caches[g][id - 1];
    if (cache.bitmap)
      SetTreeNodeIcon(node, cache);
    else
      AddTreeNodeIcon(node, m_pIcons[g][id - 1], false, cache, icons);
    return true;
  };
  auto addChild = [&](PoiTreeNode& parent, PoiTreeNode*& last, DWORD e) {
    auto* child = new (std::nothrow) PoiTreeNode;
    if (!child) return false;
    const PoiKeyEntry& entry = Entry(e);
    // The 1-based entry number.
    child->entry = static_cast<int32_t>(e + 1);
    // A plain entry is named by kPoiPlainEntryName of the sub-food group.
    PoiGroup group = kPoiSubFood;
    DWORD id = kPoiPlainEntryName;
    if (entry.subCode != 0) {
      child->code = entry.subCode;
      group = kPoiSubCode;
      id = entry.subCode;
    } else if (entry.subFood != 0) {
      // Sub-food codes are stored negated to keep them apart from sub-codes.
      child->code = -static_cast<int32_t>(entry.subFood);
      id = entry.subFood;
    }
    GetLocalizedText(child->name, NameList(group, id));
    // A plain entry, or one without a file icon, takes its parent's icon.
    if (child->code == 0 || !fileIcon(group, id, *child)) {
      child->bitmap = parent.bitmap;
      child->imageIndex = parent.imageIndex;
    }
    (last ? last->nextSibling : parent.firstChild) = child;
    last = child;
    InsertNode(tree, *child, &parent);
    return true;
  };

  PoiTreeNode* top = &root;
  PoiTreeNode* lastChild = nullptr;
  for (DWORD e = 0; e < m_categoryCount; ++e) {
    const PoiKeyEntry& entry = Entry(e);
    // The validation of the file demands ascending Codes, so the entries of one Code are
    // consecutive.
    if (entry.code != top->code) {
      auto* node = new (std::nothrow) PoiTreeNode;
      // Nodes already linked stay reachable from root, so the next FreePoiTreeNodes releases them.
      if (!node) return false;
      node->entry = static_cast<int32_t>(e + 1);
      node->code = entry.code;
      GetLocalizedText(node->name, NameList(kPoiCode, entry.code));
      if (!fileIcon(kPoiCode, entry.code, *node)) {
        if (defaultIcon.bitmap)
          SetTreeNodeIcon(*node, defaultIcon);
        else
          AddTreeNodeIcon(*node, defaultBitmap, true, defaultIcon, icons);
      }
      top->nextSibling = node;
      top = node;
      lastChild = nullptr;
      InsertNode(tree, *node, nullptr);
      continue;
    }
    // A second entry of the Code: the first one becomes a child too.
    if (!top->firstChild && !addChild(*top, lastChild, e - 1)) return false;
    // E.g. for a Code with entries 4, 5 and 6: at 5 entries 4 and 5 become children, at 6 only 6
    // is added.
    if (!addChild(*top, lastChild, e)) return false;
  }
  return true;
}
