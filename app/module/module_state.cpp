#include "app/module/module_state.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "app/interfaces/quen_proxies.h"
#include "app/module/quen.h"
#include "foundation/app_services.h"
#include "foundation/ini_settings.h"

namespace quen::app {

namespace {

thread_local CQuen* t_current = nullptr;
thread_local ModuleStateScope* t_scope = nullptr;  // the innermost

std::mutex g_liveLock;
std::vector<CQuen*> g_live;

// The services the lower layers reach: each goes to the current object.
class ModuleServices final : public quen::AppServices {
 public:
  bool HasMainWindow() override {
    CQuen* q = CurrentQuen();
    return q && q->HasMainWindow();
  }
  void FireQuenEventsOnQuenloError(LONG value) override {
    if (CQuen* q = CurrentQuen()) q->FireQuenEventsOnQuenloError(value);
  }
  void FireQuenEvents2OnQuenloError(LONG value) override {
    if (CQuen* q = CurrentQuen()) q->FireQuenEvents2OnQuenloError(value);
  }
  void EnterRouteLock() override {
    if (CQuen* q = CurrentQuen()) q->EnterRouteLock();
  }
  void LeaveRouteLock() override {
    if (CQuen* q = CurrentQuen()) q->LeaveRouteLock();
  }
  // The receiver hands its bytes to its own listener, the object of its window.
  DWORD AppendComPortData(const BYTE*, DWORD) override { return 0; }
};

ModuleServices g_services;

// The module's application object: installs the services and the proxies of
// the module's interfaces when the module is loaded, and takes them away when
// it is unloaded.
class CQuenDLLApp {
 public:
  CQuenDLLApp() { InitInstance(); }
  ~CQuenDLLApp() { ExitInstance(); }
  void InitInstance() {
    quen::InstallAppServices(&g_services);
    RegisterQuenProxies();
  }
  void ExitInstance() {
    RevokeQuenProxies();
    if (quen::GetAppServices() == &g_services) quen::InstallAppServices(nullptr);
    // The settings file stays open for the module's life; with the module it goes.
    quen::ReleaseSettingsFile();
  }
};

CQuenDLLApp theApp;

}  // namespace

ModuleStateScope::ModuleStateScope(CQuen* object, bool hold)
    : m_object(object), m_previous(t_current), m_outer(t_scope), m_hold(hold && object) {
  t_current = object;
  t_scope = this;
  if (m_hold) m_object->EnterCall();
}

ModuleStateScope::~ModuleStateScope() {
  // The object may go with its last call: nothing of it is touched afterwards.
  if (m_hold) m_object->LeaveCall();
  t_current = m_previous;
  t_scope = m_outer;
}

void ModuleStateScope::CountAsOneMessage() {
  if (t_scope && !t_scope->m_call) t_scope->m_call.emplace();
}

CQuen* CurrentQuen() {
  if (t_current) return t_current;
  std::lock_guard<std::mutex> guard(g_liveLock);
  return g_live.size() == 1 ? g_live.front() : nullptr;
}

void AddLiveObject(CQuen* object) {
  std::lock_guard<std::mutex> guard(g_liveLock);
  g_live.push_back(object);
}

void RemoveLiveObject(CQuen* object) {
  std::lock_guard<std::mutex> guard(g_liveLock);
  g_live.erase(std::remove(g_live.begin(), g_live.end(), object), g_live.end());
}

quen::com::ModuleCount& Module() {
  static quen::com::ModuleCount count;
  return count;
}

}  // namespace quen::app
