// quenexample: the smallest C++ host of QuenDLL. It needs only the module's
// header and the automation runtime: it creates the object by its ProgID,
// listens to its events through _IQuenEvents2, creates the navigation window,
// asks for a route from the car (the map's centre) to a point and lets the
// object go.
//
//   QUENLO_DEVICE_ROOT=DEVICE quenexample LONGITUDE LATITUDE
//   (QuenDLL registered in DEVICE's registry)
#include <cstdlib>
#include <iostream>

#include "app/interfaces/quendll.h"
#include "platform/ui/message_loop.h"

namespace {

// Prints each event it receives. It lives on the stack of main, so its
// reference count only has to be right, not to free anything.
class Events final : public _IQuenEvents2 {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IUnknown && riid != IID__IQuenEvents2) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<_IQuenEvents2*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return --m_refs; }

  void OnGetDataFromCOMPort(LONG count, BYTE*) override { std::cout << "event: " << count << " GPS bytes\n"; }
  void OnCloseMainQuenloWindow() override { std::cout << "event: window closed\n"; }
  void OnQuenloError(LONG error) override { std::cout << "event: error " << error << "\n"; }
  void OnYouHaveArrived() override { std::cout << "event: arrived\n"; }
  void OnCreateQuenloWindow(HWND) override { std::cout << "event: window created\n"; }
  void OnSwapMap(BSTR) override { std::cout << "event: map swapped\n"; }

 private:
  ULONG m_refs = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quenexample LONGITUDE LATITUDE\n";
    return 2;
  }
  const double longitude = std::atof(argv[1]), latitude = std::atof(argv[2]);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  CLSID clsid;
  IQuen2* quen = nullptr;
  if (FAILED(CLSIDFromProgID(QUEN_PROGID, &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQuen2, reinterpret_cast<void**>(&quen)))) {
    std::cerr << "QuenDLL.Quen is not registered\n";
    CoUninitialize();
    return 1;
  }

  // Events: advise the sink on the object's _IQuenEvents2 connection point.
  Events events;
  IConnectionPointContainer* container = nullptr;
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
  quen->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  container->FindConnectionPoint(IID__IQuenEvents2, &point);
  point->Advise(&events, &cookie);

  LONG result = 0;
  quen->CreateQuenloWindow(0, &result);
  std::cout << "CreateQuenloWindow: " << result << "\n";
  quen::ui::PumpMessages();  // the window's timers and events run in the host's loop

  BSTR description = SysAllocString(u"Example");
  quen->CalculateRouteToCoordinates(longitude, latitude, description, &result);
  SysFreeString(description);
  std::cout << "CalculateRouteToCoordinates: " << result << "\n";
  // Only a request that answered 0 made a route: otherwise the window keeps
  // the one it had (the route saved by an earlier run, say).
  if (result == 0) {
    QUENAPIROUTEINFO route{};
    quen->GetRouteInfo(&route);
    std::cout << "route: " << route.DistanceInMeters << " m, " << route.TimeInSec << " s\n";
    for (BSTR text : {route.Name, route.Comment, route.DestinationAddress.Zip, route.DestinationAddress.City,
                      route.DestinationAddress.Street, route.DestinationAddress.House})
      SysFreeString(text);  // out records are the host's to free
  }
  quen::ui::PumpMessages();

  point->Unadvise(cookie);
  point->Release();
  container->Release();
  quen->Release();
  CoUninitialize();
  return 0;
}
