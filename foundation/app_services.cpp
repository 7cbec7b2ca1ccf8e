/*
 * Keeps one installed AppServices pointer in an atomic and wraps each service, so callers need no
 * null check. With nothing installed, the wrappers return false or 0. Release and acquire ordering
 * let other threads see a fully built implementation behind the pointer.
 */
#include "foundation/app_services.h"

#include <atomic>

namespace quen {

namespace {
std::atomic<AppServices*> g_services{nullptr};
}

void InstallAppServices(AppServices* services) { g_services.store(services, std::memory_order_release); }

AppServices* GetAppServices() { return g_services.load(std::memory_order_acquire); }

bool AppHasMainWindow() {
  AppServices* s = GetAppServices();
  return s && s->HasMainWindow();
}

void AppFireOnQuenloError(LONG value) {
  AppServices* s = GetAppServices();
  if (!s) return;
  s->FireQuenEventsOnQuenloError(value);
  s->FireQuenEvents2OnQuenloError(value);
}

DWORD AppAppendComPortData(const BYTE* data, DWORD count) {
  AppServices* s = GetAppServices();
  return s ? s->AppendComPortData(data, count) : 0;
}

// The guard keeps the services it locked, so it unlocks that same object even if the installed
// pointer changes meanwhile.
RouteLockGuard::RouteLockGuard() : m_services(GetAppServices()) {
  if (m_services) m_services->EnterRouteLock();
}

RouteLockGuard::~RouteLockGuard() {
  if (m_services) m_services->LeaveRouteLock();
}

}  // namespace quen
