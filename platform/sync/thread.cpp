#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/sync/sync.h"
#include "platform/sync/waitable.h"

namespace {

using quen::sync::Waits;

class ThreadObject : public quen::sync::Waitable {
 public:
  bool IsSignalled(uint64_t) const override { return finished; }

  DWORD id = 0;
  DWORD suspendCount = 0;
  int priority = THREAD_PRIORITY_NORMAL;
  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
};

// Thrown by ExitThread and caught at the bottom of the worker, so that the
// destructors of everything on the worker's stack run. Deliberately not a
// std::exception, so that handlers for those let it pass.
struct ThreadExit {
  DWORD exitCode;
};

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;
thread_local bool t_isWorker = false;

void RunWorker(const std::shared_ptr<ThreadObject>& self, LPTHREAD_START_ROUTINE start, void* parameter) {
  t_threadId = self->id;
  t_isWorker = true;
  {
    std::unique_lock<std::mutex> guard(Waits().lock);
    Waits().changed.wait(guard, [&] { return self->suspendCount == 0; });
  }
  DWORD exitCode;
  try {
    exitCode = start(parameter);
  } catch (const ThreadExit& exit) {
    exitCode = exit.exitCode;
  }
  std::lock_guard<std::mutex> guard(Waits().lock);
  self->exitCode = exitCode;
  self->finished = true;
  Waits().changed.notify_all();
}

std::shared_ptr<ThreadObject> ThreadOf(HANDLE h) {
  auto thread = quen::LookupHandleAs<ThreadObject>(h);
  if (!thread) SetLastError(ERROR_INVALID_HANDLE);
  return thread;
}

}  // namespace

HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags,
                    DWORD* threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto self = std::make_shared<ThreadObject>();
  self->id = g_nextThreadId.fetch_add(1);
  self->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
  // The worker holds its own reference: closing the handle of a running thread
  // leaves the thread to finish on its own.
  try {
    std::thread(RunWorker, self, start, parameter).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = self->id;
  return quen::RegisterHandle(self);
}

DWORD ResumeThread(HANDLE h) {
  auto thread = ThreadOf(h);
  if (!thread) return 0xFFFFFFFF;
  std::lock_guard<std::mutex> guard(Waits().lock);
  DWORD previous = thread->suspendCount;
  if (previous > 0 && --thread->suspendCount == 0) Waits().changed.notify_all();
  return previous;
}

BOOL GetExitCodeThread(HANDLE h, DWORD* exitCode) {
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto thread = ThreadOf(h);
  if (!thread) return FALSE;
  std::lock_guard<std::mutex> guard(Waits().lock);
  *exitCode = thread->exitCode;
  return TRUE;
}

BOOL SetThreadPriority(HANDLE h, int priority) {
  auto thread = ThreadOf(h);
  if (!thread) return FALSE;
  std::lock_guard<std::mutex> guard(Waits().lock);
  thread->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE h) {
  auto thread = ThreadOf(h);
  if (!thread) return THREAD_PRIORITY_ERROR_RETURN;
  std::lock_guard<std::mutex> guard(Waits().lock);
  return thread->priority;
}

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = g_nextThreadId.fetch_add(1);
  return t_threadId;
}

void ExitThread(DWORD exitCode) {
  if (!t_isWorker) {
    // Only a worker's stack has the handler that ends it cleanly.
    std::fputs("ExitThread called outside a thread made by CreateThread\n", stderr);
    std::abort();
  }
  throw ThreadExit{exitCode};
}
