// Windows only: the conversion of wmain's arguments, and the manifest every executable of the
// Windows build carries (this one included).
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/os/wide_text.h"

namespace qm::test {
namespace {

TEST(WideText, BecomesUtf8) {
  EXPECT_EQ(utf8OfWide(L""), "");
  EXPECT_EQ(utf8OfWide(L"plain"), "plain");
  EXPECT_EQ(utf8OfWide(L"\u00c9l\u00e8ve \u6587\u4ef6 \U0001F600"),
            "\xC3\x89l\xC3\xA8ve \xE6\x96\x87\xE4\xBB\xB6 \xF0\x9F\x98\x80");
}

TEST(WideText, ALoneSurrogateIsRefused) {
  EXPECT_THROW(utf8OfWide(std::wstring(L"a") + wchar_t(0xD800) + L"b"), std::runtime_error);
  EXPECT_THROW(utf8OfWide(std::wstring(1, wchar_t(0xDC00))), std::runtime_error);
}

// The manifest makes UTF-8 the ANSI code page, so the C runtime's narrow text is the program's.
TEST(Manifest, MakesUtf8TheAnsiCodePage) { EXPECT_EQ(::GetACP(), static_cast<UINT>(CP_UTF8)); }

}  // namespace
}  // namespace qm::test
