// The two event proxies of the automation object: its connection points for
// _IQuenEvents (dispatch sinks, called through IDispatch::Invoke) and
// _IQuenEvents2 (custom sinks, called through their vtable). Each calls every
// sink of its point in advise order; results are ignored, so a failing sink
// does not keep the event from the next one.
//
// Every dispatch sink gets arguments of its own: what one sink changes, clears
// or frees cannot reach the next sink or the caller. A byte array is locked
// while a sink has it, so a sink cannot destroy it.
#pragma once

#include "app/interfaces/quendll.h"
#include "app/module/com_port_data_buffer.h"
#include "platform/com/connection_points.h"

class QuenEventsProxy {
 public:
  QuenEventsProxy(IUnknown* owner, quen::com::ConnectionPointContainer* container)
      : m_point(owner, container, DIID__IQuenEvents) {}

  quen::com::ConnectionPoint& point() { return m_point; }

  void FireOnGetDataFromCOMPort(const ComPortDataBuffer::Delivery& delivery);
  void FireOnCloseMainQuenloWindow();
  void FireOnQuenloError(LONG value);
  void FireOnYouHaveArrived();
  void FireOnCreateQuenloWindow(HWND window);
  void FireOnSwapMap(BSTR mapName);

 private:
  void FireWithoutArguments(DISPID id);
  void FireWithNumber(DISPID id, LONG value);

  quen::com::ConnectionPoint m_point;
};

class QuenEvents2Proxy {
 public:
  QuenEvents2Proxy(IUnknown* owner, quen::com::ConnectionPointContainer* container)
      : m_point(owner, container, IID__IQuenEvents2) {}

  quen::com::ConnectionPoint& point() { return m_point; }

  void FireOnGetDataFromCOMPort(const ComPortDataBuffer::Delivery& delivery);
  void FireOnCloseMainQuenloWindow();
  void FireOnQuenloError(LONG value);
  void FireOnYouHaveArrived();
  void FireOnCreateQuenloWindow(HWND window);
  void FireOnSwapMap(BSTR mapName);

 private:
  quen::com::ConnectionPoint m_point;
};
