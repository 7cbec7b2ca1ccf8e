// quenexample: the smallest C++ host of QuenDLL. It needs only the module's
// header and the automation runtime: it creates the object by its ProgID,
// listens to its events through _IQuenEvents2, calls a few operations through
// IQuen2 and lets the object go.
//
//   QUENLO_DEVICE_ROOT=DEVICE quenexample    (QuenDLL registered in DEVICE's registry)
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

int main() {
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
  quen::ui::PumpMessages();  // the window's start-up and its events run in the host's loop

  QUENAPIPOINT berlin{13.4050, 52.5200};
  QUENAPIADDRESS address{};
  quen->GetReverseGeoCoding(&berlin, &address, &result);
  std::cout << "GetReverseGeoCoding: " << result << "\n";
  SysFreeString(address.Zip);  // out records are the host's to free
  SysFreeString(address.City);
  SysFreeString(address.Street);
  SysFreeString(address.House);

  QUENAPIIMAGEREQUEST request{berlin, 240, 160, IMAGE_PNG, 2.0};
  QUENAPIIMAGEDATA image{};
  quen->GetMapImage(&request, &image, &result);
  std::cout << "GetMapImage: " << result << ", " << image.ImageSize << " bytes\n";
  SafeArrayDestroy(image.Image);

  point->Unadvise(cookie);
  point->Release();
  container->Release();
  quen->Release();
  CoUninitialize();
  return 0;
}
