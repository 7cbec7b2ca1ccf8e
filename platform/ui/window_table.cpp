// The process-wide table of windows: 32-bit ids in pointer-sized handles.
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/window_state.h"

namespace quen::ui::detail {
namespace {

// One mutex guards both the id map and the z-order list; the map owns every WindowState.
struct Table {
  std::mutex lock;
  std::unordered_map<uint32_t, std::unique_ptr<WindowState>> windows;
  std::vector<HWND> topLevels;  // z-order, the top first
  uint32_t nextId = 0x100;
};

// Created on the first call; a function-local static is initialised once even when several threads
// call at the same time.
Table& T() {
  static Table* table = new Table;  // windows of threads still running at exit
  return *table;
}

uint32_t IdOf(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

// Takes no lock: it is called from InsertTopLevel, which already holds it. A handle missing from
// the map counts as not topmost.
bool IsTopmost(HWND window) {
  auto it = T().windows.find(IdOf(window));
  return it != T().windows.end() && (it->second->exStyle & WS_EX_TOPMOST) != 0;
}

}  // namespace

HWND Register(std::unique_ptr<WindowState> state) {
  std::lock_guard<std::mutex> guard(T().lock);
  // Ids are not reused until the 32-bit range wraps, so a stale handle finds nothing.
  uint32_t id;
  // Example: nextId 0xFFFFFFFF is taken, then nextId wraps to 0 and is set back to 0x100; ids of
  // live windows are skipped.
  do {
    id = T().nextId++;
    if (T().nextId == 0) T().nextId = 0x100;
  } while (id < 0x100 || T().windows.count(id) != 0);
  HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
  state->hwnd = hwnd;
  T().windows.emplace(id, std::move(state));
  return hwnd;
}

void Unregister(HWND window) {
  // Declared before the guard, so it is destroyed after the guard releases the lock: the window's
  // state is torn down outside the lock.
  std::unique_ptr<WindowState> gone;
  std::lock_guard<std::mutex> guard(T().lock);
  auto it = T().windows.find(IdOf(window));
  if (it == T().windows.end()) return;
  gone = std::move(it->second);
  T().windows.erase(it);
  auto& tops = T().topLevels;
  tops.erase(std::remove(tops.begin(), tops.end(), window), tops.end());
}

WindowState* FindAnyThread(HWND window) {
  if (!window) return nullptr;
  std::lock_guard<std::mutex> guard(T().lock);
  auto it = T().windows.find(IdOf(window));
  return it == T().windows.end() ? nullptr : it->second.get();
}

WindowState* Find(HWND window) {
  if (!window) return nullptr;
  // Checked under the lock: another thread's window may go away at any time.
  std::lock_guard<std::mutex> guard(T().lock);
  auto it = T().windows.find(IdOf(window));
  // A window owned by another thread's queue is reported as missing, so callers get only windows
  // of the calling thread's queue; FindAnyThread skips that check.
  if (it == T().windows.end() || it->second->queue.get() != CurrentQueueIfAny()) return nullptr;
  return it->second.get();
}

std::shared_ptr<ThreadQueue> QueueOf(HWND window) {
  if (!window) return nullptr;
  std::lock_guard<std::mutex> guard(T().lock);
  auto it = T().windows.find(IdOf(window));
  return it == T().windows.end() ? nullptr : it->second->queue;
}

std::vector<HWND> AllWindows() {
  std::vector<HWND> result;
  const ThreadQueue* own = CurrentQueueIfAny();
  std::lock_guard<std::mutex> guard(T().lock);
  for (auto& entry : T().windows) {
    if (entry.second->queue.get() == own) result.push_back(entry.second->hwnd);
  }
  return result;
}

std::vector<HWND> TopLevelWindows() {
  std::lock_guard<std::mutex> guard(T().lock);
  return T().topLevels;
}

// The window is removed first, so moving one already listed leaves no duplicate. Topmost windows
// form the front group, and a window goes only into its own group. Example: tops [A topmost, B,
// C], D ordinary with HWND_TOP gives [A, D, B, C]; with HWND_BOTTOM, [A, B, C, D]; D after A,
// which is topmost, falls back to the top of its group, before B.
void InsertTopLevel(HWND window, HWND insertAfter) {
  std::lock_guard<std::mutex> guard(T().lock);
  auto& tops = T().topLevels;
  tops.erase(std::remove(tops.begin(), tops.end(), window), tops.end());
  const bool topmost = IsTopmost(window);
  // Topmost windows stay above the others.
  auto firstOrdinary = std::find_if(tops.begin(), tops.end(), [](HWND w) { return !IsTopmost(w); });
  if (insertAfter == HWND_BOTTOM) {
    tops.insert(topmost ? firstOrdinary : tops.end(), window);
    return;
  }
  if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
    auto at = std::find(tops.begin(), tops.end(), insertAfter);
    if (at != tops.end() && IsTopmost(insertAfter) == topmost) {
      tops.insert(at + 1, window);
      return;
    }
  }
  tops.insert(topmost ? tops.begin() : firstOrdinary, window);
}

void RemoveTopLevel(HWND window) {
  std::lock_guard<std::mutex> guard(T().lock);
  auto& tops = T().topLevels;
  tops.erase(std::remove(tops.begin(), tops.end(), window), tops.end());
}

}  // namespace quen::ui::detail
