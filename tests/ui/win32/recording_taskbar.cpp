// A task bar for the tests under Wine: a COM server of the shell's TaskbarList class that
// the test registers in its own Wine prefix in place of Wine's, so that the program under
// test makes it as it would make the shell's (CoCreateInstance), and that writes down each
// call it gets, one a line, to the file that RECORDING_TASKBAR_LOG names (Wine hands the
// test's environment on to the program): "init", "state N", "value DONE/TOTAL", or the
// name of any other method. Wine's own task bar takes the calls in silence, and its debug
// output tells only the first of each.
#include <windows.h>
#include <shobjidl.h>

#include <atomic>
#include <string>

namespace {

std::atomic<long> ObjectsAlive{0};

void Record(const std::string& Line)
{
    wchar_t Path[MAX_PATH];
    const DWORD Length = GetEnvironmentVariableW(L"RECORDING_TASKBAR_LOG", Path, MAX_PATH);
    if (Length == 0 || Length >= MAX_PATH)
        return;
    const HANDLE File =
        CreateFileW(Path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (File == INVALID_HANDLE_VALUE)
        return;
    const std::string Text = Line + "\n";
    DWORD Written = 0;
    WriteFile(File, Text.data(), DWORD(Text.size()), &Written, nullptr);
    CloseHandle(File);
}

class TRecordingTaskbar : public ITaskbarList3 {
public:
    TRecordingTaskbar() { ++ObjectsAlive; }
    virtual ~TRecordingTaskbar() { --ObjectsAlive; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Interface, void** Object) override
    {
        if (!Object)
            return E_POINTER;
        if (IsEqualIID(Interface, IID_IUnknown) || IsEqualIID(Interface, IID_ITaskbarList) ||
            IsEqualIID(Interface, IID_ITaskbarList2) || IsEqualIID(Interface, IID_ITaskbarList3)) {
            *Object = static_cast<ITaskbarList3*>(this);
            AddRef();
            return S_OK;
        }
        *Object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++References); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const long Left = --References;
        if (Left == 0)
            delete this;
        return ULONG(Left);
    }

    HRESULT STDMETHODCALLTYPE HrInit() override { return Note("init"); }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return Note("AddTab"); }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return Note("DeleteTab"); }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return Note("ActivateTab"); }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return Note("SetActiveAlt"); }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, BOOL) override { return Note("MarkFullscreenWindow"); }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG Done, ULONGLONG Total) override
    {
        return Note("value " + std::to_string(Done) + "/" + std::to_string(Total));
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG State) override
    {
        return Note("state " + std::to_string(int(State)));
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return Note("RegisterTab"); }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return Note("UnregisterTab"); }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return Note("SetTabOrder"); }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return Note("SetTabActive"); }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override
    {
        return Note("ThumbBarAddButtons");
    }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override
    {
        return Note("ThumbBarUpdateButtons");
    }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return Note("ThumbBarSetImageList"); }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return Note("SetOverlayIcon"); }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return Note("SetThumbnailTooltip"); }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return Note("SetThumbnailClip"); }

private:
    static HRESULT Note(const std::string& Line)
    {
        Record(Line);
        return S_OK;
    }

    std::atomic<long> References{1};
};

class TFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Interface, void** Object) override
    {
        if (!Object)
            return E_POINTER;
        if (IsEqualIID(Interface, IID_IUnknown) || IsEqualIID(Interface, IID_IClassFactory)) {
            *Object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *Object = nullptr;
        return E_NOINTERFACE;
    }
    // The one factory lives as long as the library.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* Outer, REFIID Interface, void** Object) override
    {
        if (!Object)
            return E_POINTER;
        *Object = nullptr;
        if (Outer)
            return CLASS_E_NOAGGREGATION;
        auto* Made = new TRecordingTaskbar;
        const HRESULT Result = Made->QueryInterface(Interface, Object);
        Made->Release();
        return Result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

TFactory Factory;

}  // namespace

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID Class, REFIID Interface, void** Object)
{
    if (!IsEqualCLSID(Class, CLSID_TaskbarList)) {
        *Object = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return Factory.QueryInterface(Interface, Object);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return ObjectsAlive == 0 ? S_OK : S_FALSE;
}
