/*
 * Overrides the name or description that accessibility clients read for a control by annotating
 * its window through the system's property service; the two setters differ only in the property
 * they pass to one helper.
 */
#include "ui/win32/accessible_names.h"

#include <initguid.h>
#include <oleacc.h>

#include <string>

namespace {

void SetAccessibleText(HWND Control, MSAAPROPID Property, std::wstring_view Text)
{
    IAccPropServices* Services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&Services))))
        return;
    // SetHwndPropStr reads up to a terminating zero, which a view need not have.
    const std::wstring Value(Text);
    Services->SetHwndPropStr(Control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, Property, Value.c_str());
    Services->Release();
}

}  // namespace

void SetAccessibleName(HWND Control, std::wstring_view Name)
{
    SetAccessibleText(Control, PROPID_ACC_NAME, Name);
}

void SetAccessibleDescription(HWND Control, std::wstring_view Description)
{
    SetAccessibleText(Control, PROPID_ACC_DESCRIPTION, Description);
}
