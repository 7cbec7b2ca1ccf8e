#include <mutex>

#include "platform/sync/sync.h"

namespace {

std::recursive_mutex* MutexOf(CRITICAL_SECTION* cs) { return static_cast<std::recursive_mutex*>(cs->impl); }

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* cs) { cs->impl = new std::recursive_mutex; }

void DeleteCriticalSection(CRITICAL_SECTION* cs) {
  delete MutexOf(cs);
  cs->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* cs) { MutexOf(cs)->lock(); }

void LeaveCriticalSection(CRITICAL_SECTION* cs) { MutexOf(cs)->unlock(); }

BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) { return MutexOf(cs)->try_lock() ? TRUE : FALSE; }
