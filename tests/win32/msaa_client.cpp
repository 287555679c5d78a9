// Reads horote2's window through Microsoft Active Accessibility, as a screen
// reader does: one line for the window's object, one for its client area's
// and one for each control (the child windows, in order), each
// "kind<TAB>role<TAB>name<TAB>value" in UTF-8. A call that gives nothing
// shows as "(none: result)".

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text)
{
    if (!text)
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.pop_back();
    return result;
}

std::string none(HRESULT result)
{
    char text[32];
    std::snprintf(text, sizeof text, "(none: 0x%08lX)", static_cast<unsigned long>(result));
    return text;
}

// A text an accessible object gave, which the caller frees.
std::string given(HRESULT result, BSTR text)
{
    std::string shown = result == S_OK ? utf8(text) : none(result);
    SysFreeString(text);
    return shown;
}

void describe(const char* kind, HWND window, LONG object)
{
    IAccessible* accessible = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(
        window, static_cast<DWORD>(object), __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
    if (found != S_OK || !accessible) {
        std::printf("%s\t%s\n", kind, none(found).c_str());
        return;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    std::string roleText = none(accessible->get_accRole(self, &role));
    if (role.vt == VT_I4)
        roleText = std::to_string(role.lVal);
    BSTR name = nullptr;
    BSTR value = nullptr;
    const HRESULT named = accessible->get_accName(self, &name);
    const HRESULT valued = accessible->get_accValue(self, &value);
    std::printf("%s\t%s\t%s\t%s\n", kind, roleText.c_str(), given(named, name).c_str(),
                given(valued, value).c_str());
    VariantClear(&role);
    accessible->Release();
}

} // namespace

int main()
{
    HWND window = nullptr;
    for (int tries = 0; tries < 600 && !window; ++tries) {
        window = FindWindowW(L"horote2.Form", nullptr);
        if (!window)
            Sleep(100);
    }
    if (!window) {
        std::fputs("msaa_client: no horote2 window\n", stderr);
        return 1;
    }
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    describe("window", window, OBJID_WINDOW);
    describe("client", window, OBJID_CLIENT);
    EnumChildWindows(
        window,
        [](HWND child, LPARAM) -> BOOL {
            describe("control", child, OBJID_CLIENT);
            return TRUE;
        },
        0);
    CoUninitialize();
    std::fflush(stdout);
    return 0;
}
