/*
 * Hands out slots of one static 32-entry table by index.
 */
#include "map/map_list.h"

MapListEntry* GetMapListEntry(int index) {
  static MapListEntry MapList[kMapListSlots];
  if (index < 0 || index >= kMapListSlots) return nullptr;
  return &MapList[index];
}
