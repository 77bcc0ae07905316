// The extended form of a name on Windows, which reaches a file of any
// length: made whole, with "\\?\" before it, or left as it is.
#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/unicode.h"

namespace kestro {
namespace {

#ifdef _WIN32
// The current directory, with no separator at its end but a drive's.
std::wstring current_directory() {
    std::wstring dir(GetCurrentDirectoryW(0, nullptr), L'\0');
    dir.resize(GetCurrentDirectoryW(static_cast<DWORD>(dir.size()), dir.data()));
    return dir;
}
#endif

TEST(ExtendedPath, NamesAreMadeWholeAndExtended) {
#ifndef _WIN32
    GTEST_SKIP() << "names have an extended form on Windows alone";
#else
    std::wstring here = current_directory();
    if (here.back() != L'\\') {
        here += L'\\';
    }
    const std::wstring drive = here.substr(0, 2);  // "Z:" under Wine
    const struct {
        const wchar_t* name;
        std::wstring extended;
    } cases[] = {
        {L"C:\\hosts\\MENU.DAT", L"\\\\?\\C:\\hosts\\MENU.DAT"},
        {L"C:/hosts/a/MENU.DAT", L"\\\\?\\C:\\hosts\\a\\MENU.DAT"},
        {L"C:\\hosts\\.\\a\\..\\b\\MENU.DAT", L"\\\\?\\C:\\hosts\\b\\MENU.DAT"},
        {L"C:/hosts/./a/../../MENU.DAT", L"\\\\?\\C:\\MENU.DAT"},
        {L"MENU.DAT", L"\\\\?\\" + here + L"MENU.DAT"},
        {L"a\\..\\b/MENU.DAT", L"\\\\?\\" + here + L"b\\MENU.DAT"},
        {L"\\hosts\\MENU.DAT", L"\\\\?\\" + drive + L"\\hosts\\MENU.DAT"},
        {L"\\\\server\\share\\hosts\\MENU.DAT", L"\\\\?\\UNC\\server\\share\\hosts\\MENU.DAT"},
        {L"//server/share/a/../MENU.DAT", L"\\\\?\\UNC\\server\\share\\MENU.DAT"},
        // Extended already, or a device: the system takes them as they are.
        {L"\\\\?\\C:\\hosts\\MENU.DAT", L"\\\\?\\C:\\hosts\\MENU.DAT"},
        {L"\\\\?\\C:\\a/./b", L"\\\\?\\C:\\a/./b"},
        {L"\\\\?\\UNC\\server\\share\\MENU.DAT", L"\\\\?\\UNC\\server\\share\\MENU.DAT"},
        {L"\\\\.\\COM1", L"\\\\.\\COM1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extended_path(c.name), c.extended) << c.name;
    }
#endif
}

TEST(ExtendedPath, OnlyLongNamesAreGivenTheExtendedForm) {
#ifndef _WIN32
    GTEST_SKIP() << "names have an extended form on Windows alone";
#else
    // 248 units and more: a directory's name must leave room for an 8.3
    // name in it below MAX_PATH.
    const std::string short_name = "C:/" + std::string(244, 'n');  // 247 units
    const std::string long_name = "C:/" + std::string(245, 'n');   // 248 units
    const std::wstring wide_short(short_name.begin(), short_name.end());
    const std::wstring extended_long =
        L"\\\\?\\C:\\" + std::wstring(245, L'n');
    EXPECT_EQ(wide_name(short_name.c_str()), wide_short);
    EXPECT_EQ(wide_ansi_name(short_name.c_str()), wide_short);
    EXPECT_EQ(wide_name(long_name.c_str()), extended_long);
    EXPECT_EQ(wide_ansi_name(long_name.c_str()), extended_long);
    const std::string long_share = "\\\\server\\share\\" + std::string(240, 'n');
    EXPECT_EQ(wide_ansi_name(long_share.c_str()),
              L"\\\\?\\UNC\\server\\share\\" + std::wstring(240, L'n'));
#endif
}

}  // namespace
}  // namespace kestro
