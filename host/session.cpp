#include "host/session.h"

#include <memory>

#include "host/call_arg.h"
#include "platform/base/textconv.h"
#include "platform/com/dispatch.h"

namespace quen::host {

bool Session::Create(const std::string& progId) {
  Release();
  std::u16string name = Utf8ToUtf16(progId);
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid);
  if (FAILED(hr)) {
    m_err << "error: " << progId << " is not registered (" << com::HResultName(hr) << ")" << std::endl;
    return false;
  }
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&m_object));
  if (FAILED(hr)) {
    m_err << "error: cannot create " << progId << ": " << com::HResultName(hr);
    if (hr == CO_E_DLLNOTFOUND || hr == CO_E_ERRORINDLL) m_err << " (" << com::LastModuleLoadError() << ")";
    m_err << std::endl;
    m_object = nullptr;
    return false;
  }
  Advise();
  return true;
}

void Session::Advise() {
  IConnectionPointContainer* container = nullptr;
  if (FAILED(m_object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) return;
  IEnumConnectionPoints* points = nullptr;
  if (SUCCEEDED(container->EnumConnectionPoints(&points))) {
    IConnectionPoint* first = nullptr;
    ULONG fetched = 0;
    if (points->Next(1, &first, &fetched) == S_OK && first) {
      IID events;
      if (SUCCEEDED(first->GetConnectionInterface(&events))) {
        EventSink* sink = new EventSink(m_out, events);
        if (SUCCEEDED(first->Advise(sink, &m_cookie))) {
          m_point = first;
          first = nullptr;
        }
        sink->Release();
      }
      if (first) first->Release();
    }
    points->Release();
  }
  container->Release();
}

void Session::Release() {
  if (m_point) {
    m_point->Unadvise(m_cookie);
    m_point->Release();
    m_point = nullptr;
  }
  if (m_object) {
    m_object->Release();
    m_object = nullptr;
  }
}

bool Session::Call(const std::string& method, const std::vector<std::string>& args, WORD flags) {
  if (!m_object) {
    m_err << "error: no object: create one first" << std::endl;
    return false;
  }
  std::vector<std::unique_ptr<CallArg>> parsed;
  std::vector<VARIANT> variants;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string error;
    std::unique_ptr<CallArg> arg = CallArg::Parse(args[i], error);
    if (!arg) {
      m_err << "error: argument " << i + 1 << ": " << error << std::endl;
      return false;
    }
    variants.push_back(arg->Argument());
    parsed.push_back(std::move(arg));
  }
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  UINT argError = UINT(-1);
  HRESULT hr = com::InvokeByName(m_object, Utf8ToUtf16(method), variants, &result, &exception, &argError, flags);
  if (FAILED(hr)) {
    m_err << "error: " << method << ": " << com::HResultName(hr);
    if (hr == DISP_E_EXCEPTION) m_err << " (" << com::HResultName(exception.scode) << ")";
    if (argError < args.size()) m_err << " (argument " << argError + 1 << ")";
    m_err << std::endl;
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return false;
  }
  bool printed = false;
  if (result.vt != VT_EMPTY) {
    m_out << "result: " << FormatValue(result) << std::endl;
    printed = true;
  }
  VariantClear(&result);
  for (size_t i = 0; i < parsed.size(); ++i) {
    if (!parsed[i]->IsReference()) continue;
    m_out << "out " << i + 1 << ": " << FormatValue(parsed[i]->value()) << std::endl;
    printed = true;
  }
  if (!printed) m_out << "ok" << std::endl;
  return true;
}

}  // namespace quen::host
