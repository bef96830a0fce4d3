/*
 * Tests the UI session object on its own, inside the fixture that makes one session per test. The
 * tests cover the window class it registers, accelerator suspension, the single held object and
 * the recorded main window. Helpers read a session's class name and check that it is the class
 * prefix followed by a decimal number.
 */
#include "core/common/Object/Tracer.h"
#include "testing/TraceCapture.h"
#include "core/common/System/ProcessReferences.h"
#include "ui/Session/WinClass.h"
#include "ui/WinMain/WinMain.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string ClassNameOf(IZorUiWinSession* session)
{
    CZorPtr<IZorString> name;
    // GetClassName fills an out pointer, which View reads as UTF-16.
    session->GetClassName(name);
    return std::u16string(XZorString::View(name));
}

bool IsPrefixAndDigits(const std::u16string& name)
{
    const std::u16string prefix(XZorUiWinClass::kPrefix);
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::u16string digits = name.substr(prefix.size());
    // Needs 1 to 20 digits and no leading zero: prefix+"17" passes, prefix+"017" and the bare
    // prefix fail.
    if (digits.empty() || digits.size() > 20 || (digits.size() > 1 && digits[0] == u'0'))
        return false;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

using WinSessionTest = UiSessionTest;

TEST_F(WinSessionTest, RegistersAClassNamedByPrefixAndDecimalSuffixAndASecondSessionAnother)
{
    const std::u16string first = ClassNameOf(session_.Get());
    EXPECT_TRUE(IsPrefixAndDigits(first)) << std::string(first.begin(), first.end());
    EXPECT_EQ(ZorUiGetWinSession().Get(), session_.Get());

    // A second session registers a different class and replaces the first in the process slot.
    CZorPtr<IZorUiWinSession> second = ZorNew<CZorUiWinSession>(instance_);
    const std::u16string secondName = ClassNameOf(second.Get());
    EXPECT_TRUE(IsPrefixAndDigits(secondName));
    EXPECT_NE(first, secondName);
    EXPECT_EQ(ZorUiGetWinSession().Get(), second.Get()) << "the slot holds the newest session";
    EXPECT_NE(static_cast<CZorUiWinSession*>(second.Get())->GetClassAtom(), 0);
}

TEST_F(WinSessionTest, AcceleratorSuspensionFollowsEnable)
{
    EXPECT_FALSE(session_->AcceleratorsSuspended());
    // Disabling from the start returns true and enabling afterwards false: the answer is the
    // previous enabled state.
    EXPECT_TRUE(session_->EnableAccelerators(false));
    EXPECT_TRUE(session_->AcceleratorsSuspended());
    EXPECT_FALSE(session_->EnableAccelerators(true));
    EXPECT_FALSE(session_->AcceleratorsSuspended());
}

TEST_F(WinSessionTest, HoldingTheHeldObjectAgainKeepsOneReference)
{
    auto thing = ZorNew<CCountedThing>();
    session_->HoldObject(thing->AsBase());
    session_->HoldObject(thing->AsBase());
    // Holding the same object twice keeps one reference: the two counts are the test's and the
    // session's.
    EXPECT_EQ(thing->References(), 2);
    CZorPtr<IZorBase> held;
    session_->GetHeldObject(held);
    EXPECT_EQ(held.Get(), thing->AsBase());
    held.Reset();
    // Holding null lets go of the held object, bringing the count back to the test's one.
    session_->HoldObject(nullptr);
    EXPECT_EQ(thing->References(), 1);
}

TEST_F(WinSessionTest, MainWindowIsRecordedAndAMissingOneTraced)
{
    ZorTraceCapture traces;
    // Reading the main window before one is set gives null and makes one trace.
    EXPECT_EQ(session_->GetMainWindow(), nullptr);
    EXPECT_EQ(traces.Count(), 1u);
    // A handle value that is only stored and compared, never used as a window.
    const auto window = reinterpret_cast<zor::platform::ui::HWND>(std::uintptr_t{0x1234});
    session_->SetMainWindow(window);
    EXPECT_EQ(session_->GetMainWindow(), window);
    EXPECT_EQ(traces.Count(), 1u);
    // Setting a main window again, even the same handle, makes a trace.
    session_->SetMainWindow(window);
    EXPECT_EQ(traces.Count(), 2u) << "a second main window is traced";
}

} // namespace
