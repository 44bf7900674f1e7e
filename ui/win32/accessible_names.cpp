#include "ui/win32/accessible_names.h"

#include <initguid.h>
#include <oleacc.h>

#include <string>

void SetAccessibleName(HWND Control, std::wstring_view Name)
{
    IAccPropServices* Services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&Services))))
        return;
    const std::wstring Text(Name);
    Services->SetHwndPropStr(Control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, Text.c_str());
    Services->Release();
}
